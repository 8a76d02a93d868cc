/*
 * Hands out one shared table, built empty on first use.
 */
#include "app/lists/DocumentListHooks.h"

LDocumentListHooks& DocumentListHooks() {
    static LDocumentListHooks hooks;
    return hooks;
}
