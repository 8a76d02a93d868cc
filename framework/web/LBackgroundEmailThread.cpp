/*
 * Passes mails from a pending list, filled by any thread, to the transport on one sender thread.
 * Run empties that list first and turns to the retry list only when nothing is pending; SendOne
 * then deletes the item or puts it among the retries. The wake signal ends the sender's waits,
 * while idle tells a flushing caller that no untried mail is left or that the thread has ended.
 * Where both locks are held, retryLock is taken before queueLock; the reverse order could
 * deadlock.
 */
#include "framework/web/LBackgroundEmailThread.h"

#include <pthread.h>
#include <time.h>

#include "framework/core/LLog.h"
#include "framework/core/LThreadNames.h"
#include "framework/core/LProgramEnd.h"
#include "framework/net/LEmailDefaults.h"
#include "framework/net/LEmailMessage.h"
#include "framework/web/LBackgroundEmailItem.h"

namespace {

uint64_t MonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

void DropList(LBackgroundEmailItem* item) {
    while (item) {
        LBackgroundEmailItem* next = item->next;
        delete item;
        item = next;
    }
}

// The waits take an int. A longer one is cut to about 24.8 days, after which Run works out the
// rest anew.
int ClampMs(int64_t ms) { return ms > 0x7fffffff ? 0x7fffffff : int(ms); }

}  // namespace

// Starts out idle, so a flush before the first mail does not wait.
LBackgroundEmailThread::LBackgroundEmailThread() { idle.Signal(); }

LBackgroundEmailThread::~LBackgroundEmailThread() {
    // The thread works on both lists without expecting them to vanish, so it must have ended
    // before they are freed.
    Stop();
    DropList(pendingHead);
    DropList(retryHead);
}

uint64_t LBackgroundEmailThread::Now() {
    queueLock.Lock();
    // The function is copied under the lock and called after it, so a clock never runs with
    // queueLock held.
    uint64_t (*now)() = timing.nowMs;
    queueLock.Unlock();
    return now ? now() : MonotonicMs();
}

void LBackgroundEmailThread::Install(LBackgroundEmailSend newSend, const LBackgroundEmailTiming* newTiming) {
    LLockGuard guard(queueLock);
    send = newSend;
    timing = newTiming ? *newTiming : LBackgroundEmailTiming();
}

void LBackgroundEmailThread::Enqueue(LBackgroundEmailItem* item) {
    item->next = nullptr;
    queueLock.Lock();
    if (pendingTail) pendingTail->next = item;
    else pendingHead = item;
    pendingTail = item;
    // Cleared under the lock the sender sets it under: it never reads "idle" with a
    // message waiting.
    idle.Drain();
    // Read under the lock, but Start comes after the unlock, as the new thread takes queueLock
    // right away.
    bool installed = send != nullptr;
    queueLock.Unlock();
    wake.Signal();
    if (installed && !IsRunning()) Start(kPriority);
}

LBackgroundEmailItem* LBackgroundEmailThread::TakePending() {
    LLockGuard guard(queueLock);
    LBackgroundEmailItem* head = pendingHead;
    pendingHead = pendingTail = nullptr;
    return head;
}

uint64_t LBackgroundEmailThread::PendingCount() {
    LLockGuard guard(queueLock);
    uint64_t n = 0;
    for (LBackgroundEmailItem* item = pendingHead; item; item = item->next) n++;
    return n;
}

int LBackgroundEmailThread::RetryCount() {
    LLockGuard guard(retryLock);
    int n = 0;
    for (LBackgroundEmailItem* item = retryHead; item; item = item->next) n++;
    return n;
}

void LBackgroundEmailThread::DropAll() {
    // A running sender may hold an item of either list, so nothing is dropped then.
    if (IsRunning()) return;
    DropList(TakePending());
    LLockGuard guard(retryLock);
    DropList(retryHead);
    retryHead = retryTail = nullptr;
}

void LBackgroundEmailThread::Boost() {
    // Retries alone do not count as work: idle stays signalled while they wait or are sent.
    if (!IsIdle()) SetPriority(kBoostPriority);
}

void LBackgroundEmailThread::FlushAndStop() {
    if (!IsIdle()) {
        SetPriority(kBoostPriority);
        queueLock.Lock();
        unsigned flushMs = timing.flushMs;
        queueLock.Unlock();
        // Returns early once Run signals idle. Mails still pending when the time is up stay in the
        // list after the stop.
        idle.Wait(int(flushMs));
    }
    // Waits for a send under way to end; its own time-outs bound it.
    Stop();
}

void LBackgroundEmailThread::ShowMessage(const char* text) { LLogFormatError("電子メールを送信中: %s", text); }

void LBackgroundEmailThread::SetStatusText(const char* text, int) { LLogFormat("電子メールを送信中: %s", text); }

LBackgroundEmailItem* LBackgroundEmailThread::TakeDueRetry(uint64_t now) {
    LLockGuard guard(retryLock);
    queueLock.Lock();
    uint64_t step = timing.retryStepMs;
    queueLock.Unlock();
    LBackgroundEmailItem* previous = nullptr;
    for (LBackgroundEmailItem* item = retryHead; item; previous = item, item = item->next) {
        // With a step of 600000, a mail that failed for the second time at 1000000 is passed over
        // at 2200000 and taken from 2200001 on. The unsigned subtraction relies on now not lying
        // before lastFailureTime.
        if (now - item->lastFailureTime <= uint64_t(item->failedAttempts) * step) continue;
        if (previous) previous->next = item->next;
        else retryHead = item->next;
        // If the last item is taken, the tail moves back to its predecessor, or to null when the
        // list is empty. Otherwise the next failure would be linked to an item that may be
        // deleted.
        if (retryTail == item) retryTail = previous;
        item->next = nullptr;
        return item;
    }
    return nullptr;
}

int64_t LBackgroundEmailThread::NextRetryInMs(uint64_t now) {
    LLockGuard guard(retryLock);
    queueLock.Lock();
    uint64_t step = timing.retryStepMs;
    queueLock.Unlock();
    int64_t soonest = -1;
    for (LBackgroundEmailItem* item = retryHead; item; item = item->next) {
        // The extra millisecond matches the strict test in TakeDueRetry. Without it this would
        // report 0 at the exact boundary, where nothing is due yet, and Run would spin until the
        // clock moved on.
        uint64_t due = item->lastFailureTime + uint64_t(item->failedAttempts) * step + 1;
        int64_t in = due > now ? int64_t(due - now) : 0;
        if (soonest < 0 || in < soonest) soonest = in;
    }
    return soonest;
}

void LBackgroundEmailThread::SendOne(LBackgroundEmailItem* item) {
    LEmailInitDefaults();
    const char* const* attachments = item->attachments;
    LEmailMessage message;
    message.to = item->recipients;
    message.subject = item->subject.GetText();
    message.body = item->body.GetText();
    message.htmlBody = item->htmlBody.GetText();
    message.attachments = item->attachmentCount ? attachments : nullptr;
    message.attachmentCount = item->attachmentCount;
    if (item->attachmentCount) message.attachment = item->attachments[0];
    snprintf(message.from, sizeof message.from, "%s", item->senderAddress);
    queueLock.Lock();
    // Copied so that Install can change it at any time; a send under way keeps the transport it
    // began with.
    LBackgroundEmailSend transport = send;
    unsigned holdMs = timing.retryHoldMs;
    queueLock.Unlock();
    // A retry gives way to news first: a new message or a stop cuts the wait short.
    if (item->failedAttempts != 0 && holdMs) WaitForDescriptor(wake, int(holdMs));
    if (IsStopRequested()) {
        // Not tried: it keeps its place and its count for the next start.
        LLockGuard guard(retryLock);
        // A mail never tried can land here too. With zero failures and lastFailureTime 0 it has no
        // pause to sit out, so the next start takes it once the pending list is empty.
        item->next = retryHead;
        retryHead = item;
        if (!retryTail) retryTail = item;
        return;
    }
    int result = transport ? transport(*this, message) : kWaitTimeout;
    // Only a time-out is worth another try. Any other result, success or error, ends the mail.
    if (result != kWaitTimeout) {
        delete item;
        return;
    }
    // The pauses before the 16th and last try add up to 1 + 2 + ... + 15 = 120 steps, which is 20
    // hours at the default step.
    if (++item->failedAttempts >= kMaxAttempts) {
        LLogFormatError("電子メールを送信中: %d回失敗したため、メッセージを破棄しました", kMaxAttempts);
        delete item;
        return;
    }
    // Taken after the send, so the pause counts from the end of the failed try and not from its
    // start.
    item->lastFailureTime = Now();
    LLockGuard guard(retryLock);
    if (retryTail) retryTail->next = item;
    else retryHead = item;
    retryTail = item;
}

void LBackgroundEmailThread::Run() {
    LThreadRegisterName("BGEmail");
    // The system's name too, for ps and debuggers.
    pthread_setname_np(pthread_self(), "BGEmail");
    while (!IsStopRequested()) {
        // Drained before the list is read: a mail queued after that read leaves wake signalled and
        // the wait below returns at once. Drained later, the signal could be lost and the mail
        // left lying for up to idleWaitMs.
        wake.Drain();
        queueLock.Lock();
        LBackgroundEmailItem* item = pendingHead;
        if (item) {
            pendingHead = item->next;
            if (!pendingHead) pendingTail = nullptr;
            queueLock.Unlock();
            SendOne(item);
            // Back to the top after each mail, so a stop request and newer mails are seen before
            // any retry.
            continue;
        }
        idle.Signal();
        unsigned idleWaitMs = timing.idleWaitMs;
        queueLock.Unlock();
        if (LBackgroundEmailItem* due = TakeDueRetry(Now())) {
            SendOne(due);
            continue;
        }
        int64_t in = NextRetryInMs(Now());
        // A retry fell due since TakeDueRetry looked, so the next round takes it. A negative value
        // means that none waits, and the long idle wait applies.
        if (in == 0) continue;
        WaitForDescriptor(wake, in < 0 ? ClampMs(idleWaitMs) : ClampMs(in));
    }
    // A stop can end the loop with mails still pending; without this signal a flush on another
    // thread would wait out its full time.
    idle.Signal();
}

LBackgroundEmailThread& BackgroundEmailSender() {
    static LBackgroundEmailThread sender;
    // Stopped before the program's end is checked, not only by this object's release
    // after main: a send must not run beside the exit steps.
    static const bool stopsAtEnd = (LProgramEndAddStop([] { BackgroundEmailSender().Stop(); }), true);
    (void)stopsAtEnd;
    return sender;
}

void BackgroundEmailInstall(LBackgroundEmailSend send, const LBackgroundEmailTiming* timing) {
    BackgroundEmailSender().Install(send, timing);
}

void BackgroundEmailBoost() { BackgroundEmailSender().Boost(); }

void BackgroundEmailFlushAndStop() { BackgroundEmailSender().FlushAndStop(); }

void BackgroundEmailEnqueue(const char* recipients, const char* subject, const char* body, const char* senderAddress,
                            const char* const* attachmentPaths, uint64_t attachmentCount, bool deleteAttachments) {
    BackgroundEmailSender().Enqueue(new LBackgroundEmailItem(recipients, subject, body, senderAddress,
                                                             attachmentPaths, attachmentCount, deleteAttachments));
}


uint64_t BackgroundEmailQueueCount() { return BackgroundEmailSender().PendingCount(); }
