/*
 * Pulls inventory items from a server over one connection and writes them into the profile's Items
 * table. InventoryLinkPullItems chooses between a full list and the changes since the last pull,
 * sends the request, reads one status line and downloads the list into a temporary file.
 * InventoryLinkApplyItemFile then turns its lines into record updates and, after a full list,
 * deletes synced records the list does not name. The times kept in state steer that choice and
 * move on only after a successful download.
 */
#include "app/sync/InventoryLinkPull.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "app/records/LProfile.h"
#include "app/sync/InventoryLinkState.h"
#include "app/sync/InventoryLinkWire.h"
#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LBufferedFileReader.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringIntList.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LTextEscape.h"
#include "framework/net/LHttpDownload.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/LSocketReadLine.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr int kSendMs = 20000;
constexpr unsigned kFirstLineMs = 60000;
// In seconds: a full list is due after more than a day, and changes are asked for at least 15
// minutes after the last pull.
constexpr int64_t kFullEverySeconds = 86400;
constexpr int64_t kPullEverySeconds = 900;
constexpr int kFileLockMs = 2000;

struct ItemLine {
    LStringLongTemplate<char> fields[8];
    int count = 0;
};

void SplitLine(const LBufferedFileReader& reader, ItemLine& out) {
    LCommaTokenizer tokens;
    reader.BeginFields(tokens);
    // There is no separate Next call: the loop relies on SwapField to move to the next field.
    // Fields past the eighth are ignored.
    for (out.count = 0; !tokens.IsEnd() && out.count < 8; out.count++) tokens.SwapField(out.fields[out.count]);
}

void WriteItem(const LProfile& profile, LRecord& item, const ItemLine& line, bool created) {
    // Only records this import creates get the mark. DeleteUnlisted removes marked records alone,
    // so an item that already existed without the mark is updated here but never deleted there.
    if (created) item.SetString("Sync", "1");
    item.SetString("ManageInventory", "1");
    item.SetInt64("Value", profile.currencyFormat.ParseAmount(line.fields[2].GetText()));
    LStringLongTemplate<char> description;
    LUrlDecodeAppend(description, line.fields[3].GetText());
    item.SetString("Description", description.GetText());
    item.SetDouble("Quantity", LNumberParseDouble(profile.currencyFormat.decimalSeparator, line.fields[4].GetText()));
    if (strcmp(line.fields[5].GetText(), "1") == 0) item.SetInt("TaxRate", 1);
    // An empty field leaves the stored quantity as it is instead of setting it to zero.
    if (!line.fields[6].IsEmpty())
        item.SetDouble("IdealQuantity",
                       LNumberParseDouble(profile.currencyFormat.decimalSeparator, line.fields[6].GetText()));
    if (!line.fields[7].IsEmpty())
        item.SetDouble("WarnQuantity",
                       LNumberParseDouble(profile.currencyFormat.decimalSeparator, line.fields[7].GetText()));
}

// Ids are collected first and deleted after the walk, so the table does not change under the
// enumerator. received must come from a complete list: whatever marked record it lacks is deleted.
void DeleteUnlisted(const LRecordTable& items, const LStringIntList& received) {
    LStringListTemplate<char> gone;
    LRecord record;
    for (LRecordEnumerator* walk = items.EnumerateRecords(record);; walk->Next(record)) {
        if (!record.IsBound()) {
            walk->DeleteThis();
            break;
        }
        if (record.GetBool("Sync", 0) && !received.Find(record.GetId())) gone.Add(record.GetId());
    }
    for (uint64_t i = 0; i < gone.GetCount(); i++) items.DeleteRecord(gone.Get(i));
}

// Hands r back so that a caller can set the message and return in one statement.
int Fail(InventoryLinkState* state, const char* text, int r) {
    InventoryLinkSetMessage(state->message, text);
    return r;
}

}  // namespace

void InventoryLinkApplyItemFile(LTaskMonitor* monitor, InventoryLinkState* state, const char* path, bool full) {
    const LProfile& profile = *state->profile;
    LBufferedFileReader reader;
    size_t n = 0;
    // A first pass only counts the lines, to size the progress steps: 4 lines give 0.25 each. The
    // check for zero avoids a division by zero on an empty file.
    for (reader.Open(path, kFileLockMs); reader.HasLine(); reader.NextNonEmptyLine()) n++;
    reader.Close();
    double step = n ? 1.0 / static_cast<double>(n) : 1.0, progress = 0;

    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LStringIntList received;
    ItemLine fields;
    for (reader.Open(path, kFileLockMs); reader.HasLine(); reader.NextNonEmptyLine()) {
        SplitLine(reader, fields);
        // fields is reused from line to line, so a short line would otherwise inherit the tail of
        // the one before.
        for (int i = fields.count; i < 8; i++) fields.fields[i].Empty();
        const char* code = fields.fields[0].GetText();
        char id[260];
        snprintf(id, sizeof id, "%s", code);
        char recordPath[4096];
        // A code the store cannot hold as an id skips its line; a cut one could name
        // another item.
        if (!id[0] || strlen(code) > 259 || !items.GetRecordPath(recordPath, id)) continue;
        // Under the record's lock, so a concurrent save of the item is merged, not lost.
        items.UpdateRecordWith(id, [&](LRecord& item) {
            // A record without values did not exist before this update, which is how WriteItem
            // learns that it is new.
            WriteItem(profile, item, fields, item.GetValues() == nullptr);
            return true;
        });
        if (full) received.SetOrAppend(id, 1);
        progress += step;
        monitor->SetProgress(progress);
    }
    reader.Close();
    if (full) DeleteUnlisted(items, received);
}

int InventoryLinkPullItems(LTaskMonitor* monitor, InventoryLinkState* state) {
    InventoryLinkSettings settings;
    InventoryLinkReadSettings(*state->profile, settings);
    ProgressSetTextF(*monitor, 0, kInventoryLinkConnectingText, settings.address.GetText(), settings.port);

    int fd = -1;
    int r = InventoryLinkConnect(*monitor, settings, &fd, state->message);
    if (r != 0) return r;
    // Holds fd by reference, so each return path closes the socket as it stands then, and a
    // negative value is skipped.
    struct Closer {
        int& fd;
        ~Closer() {
            if (fd >= 0) close(fd);
        }
    } closer{fd};

    int64_t now = InventoryLinkNow(*state);
    bool full = now - state->lastFullTime > kFullEverySeconds;
    char since[40] = "";
    if (!full) {
        int64_t d = now - state->lastPullTime;
        if (d < kPullEverySeconds) return 0;
        // With a last pull 1000 seconds ago this asks for 1001, so the span overlaps the last pull
        // by one second. At 600 seconds the function has already returned 0, and a full pull sends
        // no span at all.
        snprintf(since, sizeof since, "&sinceseconds=%lld", static_cast<long long>(d + 1));
    }
    LStringLongTemplate<char> request;
    if (!InventoryLinkFormatRequest(request, state->message, "GET /link-sync?auth=%s%s%s&loc=%s HTTP/1.0\r\nHost: %s\r\n\r\n",
                                    settings.authEncoded.GetText(), since, state->test ? "&test=1" : "",
                                    settings.locationEncoded.GetText(), settings.addressEncoded.GetText()))
        return 2;
    r = LSocketFdSendAll(*monitor, &fd, request.GetText(), request.GetLength(), kSendMs);
    if (r != 0) return Fail(state, "サーバーが受信に失敗しました。", r);
    if (monitor->IsStopRequested()) return 1;

    char first[260];
    LBoundedTextBuffer text(first, sizeof first);
    r = LSocketFdReadLine(*monitor, &fd, &text, kFirstLineMs);
    // Must run before first is compared or shown as text.
    text.Terminate();
    if (r != 0) return Fail(state, "サーバーが接続要求への応答に失敗しました。", r);
    if (monitor->IsStopRequested()) return 1;
    // Both replies end the pull as a success without touching the stored times, so the next
    // request still reaches back to the last real download.
    if (strcmp(first, "Connection test successful.") == 0 || strcmp(first, "No New Items") == 0) return 0;
    if (strcmp(first, "Connection Accepted") != 0) return Fail(state, first, 2);

    ProgressSetTextF(*monitor, 0, "%s", "接続完了 -- 項目データをダウンロード中...");
    // Each download gets a file of its own: two at once never mix their lists.
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    char path[4096];
    // mkstemp replaces the six X characters in place, so path must be a writable buffer;
    // afterwards it names the file actually created.
    snprintf(path, sizeof path, "%s/itemsyncXXXXXX", caches.GetText());
    int file = mkstemp(path);
    if (file < 0) return Fail(state, "ファイルのダウンロードに失敗しました。", 2);
    close(file);
    r = LHttpDownloadRequestToFile(*monitor, &fd, "", "", path);
    if (r != 0) {
        unlink(path);
        return Fail(state, "ファイルのダウンロードに失敗しました。", r);
    }
    ProgressSetTextF(*monitor, 0, "%s", "項目データのダウンロード完了 -- ファイルの処理中...");
    // now was taken before the request, so changes made on the server during the transfer fall
    // into the next span. A full pull moves both times.
    if (full) state->lastFullTime = now;
    state->lastPullTime = now;
    InventoryLinkApplyItemFile(monitor, state, path, full);
    unlink(path);
    return 0;
}
