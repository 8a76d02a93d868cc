/*
 * Sets the mutex up as recursive through a temporary attribute object, which the mutex no longer
 * needs once initialised.
 */
#include "framework/core/LLockObject.h"

LLockObject::LLockObject() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

LLockObject::~LLockObject() { pthread_mutex_destroy(&m_mutex); }
