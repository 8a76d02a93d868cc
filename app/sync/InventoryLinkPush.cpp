/*
 * Sends each nonzero total in the state's quantities as a GET request and judges the outcome by
 * the text of the reply. The loop takes the head node, sends it, deletes its marked queue records
 * and only then removes the node, so after a stop or a failure the list still holds what has no
 * accepted reply. Test mode sends a single request and touches neither the list nor the queue.
 */
#include "app/sync/InventoryLinkPush.h"

#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <cfloat>

#include "app/records/LProfile.h"
#include "app/sync/InventoryLinkState.h"
#include "app/sync/InventoryLinkWire.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/net/LHttpClient.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr unsigned kQuantityTimeoutMs = 20000;
// The same size as the state's message, so a reply held here fits there whole.
constexpr size_t kReplySize = 260;
// Replies are compared whole, final newline included, except kInvalidItem, which is matched as a
// prefix so that more text may follow it.
constexpr const char* kSuccessful = "Quantity Change Successful\n";
constexpr const char* kNotSupported = "Quantity Change Not Supported\n";
constexpr const char* kInvalidItem = "Quantity change failed -- invalid item name:";
constexpr const char* kTestSuccessful = "Connection test successful.\n";

// The server reads its numbers the C way whatever the user's locale.
void FormatQuantity(char* out, size_t size, double qty) {
    // uselocale changes the calling thread alone, so other threads keep the user's format. Under a
    // decimal-comma locale 2.5 would print as "2,500000"; here it gives "2.500000".
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(0);
    snprintf(out, size, "%f", qty);
    if (c) {
        // The thread must leave the locale before it is freed.
        uselocale(previous);
        freelocale(c);
    }
}

// One request on its own connection. The connect obeys the caller's stop; once the
// request is out its reply is awaited, so the server's change and ours never differ.
int Exchange(LTaskMonitor* monitor, const InventoryLinkSettings& settings, const char* path, char* reply) {
    // Cleared before the connect, so a failed connect leaves an empty reply, which Failed reports
    // as no connection.
    reply[0] = 0;
    LStringLongTemplate<char> host;
    host.Format("%s:%d", settings.addressEncoded.GetText(), settings.port);
    int fd = -1;
    int r = LHttpConnect(*monitor, &fd, host.GetText(), kQuantityTimeoutMs);
    if (r != 0) return r;
    LPlainTaskMonitor plain;
    r = LHttpGetToBuffer(plain, &fd, host.GetText(), path, reply, kReplySize, kQuantityTimeoutMs);
    close(fd);
    return r;
}

// Passes the server's own words on when there are any. The constant result lets callers return it
// directly.
int Failed(InventoryLinkState* state, const InventoryLinkSettings& settings, const char* reply) {
    if (reply[0])
        InventoryLinkSetMessage(state->message, reply);
    else
        InventoryLinkSetNoConnect(state->message, settings.addressEncoded.GetText(), settings.port);
    return 2;
}

}  // namespace

// Works in two steps, first collecting the ids and then deleting, so the table does not change
// under its enumerator.
bool InventoryLinkDeleteMarked(const char* dataFolder, const char* name) {
    LRecordTable queue;
    queue.OpenFolder(dataFolder, "SyncItems");
    LStringListTemplate<char> ids;
    LRecord record;
    char text[260];
    // An unbound record marks the end. The enumerator is released there, so the loop must have no
    // other exit.
    for (LRecordEnumerator* walk = queue.EnumerateRecords(record);; walk->Next(record)) {
        if (!record.IsBound()) {
            walk->DeleteThis();
            break;
        }
        if (!record.GetBool("SafeToDelete", 0)) continue;
        record.GetString("Name", "", text);
        if (!name || strcmp(text, name) == 0) ids.Add(record.GetId());
    }
    bool all = true;
    // DeleteRecord stands left of the && so that one failure does not skip the remaining ids.
    for (uint64_t i = 0; i < ids.GetCount(); i++) all = queue.DeleteRecord(ids.Get(i)) && all;
    return all;
}

int InventoryLinkPushChanges(LTaskMonitor* monitor, InventoryLinkState* state) {
    InventoryLinkSettings settings;
    InventoryLinkReadSettings(*state->profile, settings);
    ProgressSetTextF(*monitor, 0, kInventoryLinkConnectingText, settings.address.GetText(), settings.port);
    char reply[kReplySize];
    LStringLongTemplate<char> path;

    if (state->test) {
        if (!InventoryLinkFormatRequest(path, state->message, "/link-quantitychange?auth=%s&loc=%s&test=1",
                                        settings.authEncoded.GetText(), settings.locationEncoded.GetText()))
            return 2;
        int r = Exchange(monitor, settings, path.GetText(), reply);
        if (r == 1) return 1;
        // A server that cannot take quantities still passes the test, since it was reached and
        // answered.
        if (strcmp(reply, kTestSuccessful) == 0 || strcmp(reply, kNotSupported) == 0) return 0;
        return Failed(state, settings, reply);
    }

    size_t n = state->quantities.Count();
    if (n == 0) return 0;
    ProgressSetTextF(*monitor, 0, "%s", "数量変更データを送信中...");
    bool first = true;
    double progress = 0;
    for (size_t i = 0; i < n; i++) {
        if (monitor->IsStopRequested()) return 1;
        // Each turn removes its node, so the head is the next item. A null head before n turns
        // means that the count and the list disagree.
        auto* node = state->quantities.GetHead();
        if (!node) {
            InventoryLinkSetMessage(state->message, "数量変更データが正しくありません。");
            return 2;
        }
        // Changes that cancel out, such as +3 and -3 for one item, need no request, but their
        // records and node are still removed below.
        if (fabs(node->value) > DBL_EPSILON) {
            LStringLongTemplate<char> item;
            InventoryLinkEncode(item, node->name.GetText());
            char qty[64];
            FormatQuantity(qty, sizeof qty, node->value);
            if (!InventoryLinkFormatRequest(path, state->message, "/link-quantitychange?auth=%s&item=%s&loc=%s&qty=%s",
                                            settings.authEncoded.GetText(), item.GetText(),
                                            settings.locationEncoded.GetText(), qty))
                return 2;
            int r = Exchange(monitor, settings, path.GetText(), reply);
            if (r == 1) return 1;
            // Only the first reply received may say this. The whole pass is then dropped as done,
            // because keeping it would resend it for ever; the same text after an earlier accepted
            // reply is a failure.
            if (first && strcmp(reply, kNotSupported) == 0) {
                InventoryLinkDeleteMarked(state->profile->dataFolder, nullptr);
                state->quantities.DeleteAll();
                return 0;
            }
            first = false;
            // An item unknown to the server counts as done, so one bad name cannot block the items
            // behind it.
            if (strcmp(reply, kSuccessful) != 0 && strncmp(reply, kInvalidItem, strlen(kInvalidItem)) != 0)
                return Failed(state, settings, reply);
        }
        InventoryLinkDeleteMarked(state->profile->dataFolder, node->name.GetText());
        delete state->quantities.Remove(node);
        // Skipped items count too: with 4 items each turn adds 0.25.
        progress += 1.0 / static_cast<double>(n);
        monitor->SetProgress(progress);
    }
    return 0;
}
