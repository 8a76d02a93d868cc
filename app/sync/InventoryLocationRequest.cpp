/*
 * Asks for the locations over one connection: connect, send, read one line, close, then interpret
 * the line. The result code carries the first failure past the later steps to a single close, and
 * a stop is looked for between steps.
 */
#include "app/sync/InventoryLocationRequest.h"

#include <string.h>
#include <unistd.h>

#include "app/records/LProfile.h"
#include "app/sync/InventoryLinkWire.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/LSocketReadLine.h"

namespace {
constexpr int kSendMs = 20000;
constexpr unsigned kReplyMs = 10000;
}  // namespace

// Appends to names without clearing it, so a list used again must be emptied by the caller.
void InventoryLocationSplit(const char* line, LStringListTemplate<char>& names) {
    LCommaTokenizer tokens;
    for (tokens.Begin(line); !tokens.IsEnd(); tokens.Next()) names.Add(tokens.GetField());
}

int InventoryLinkRequestLocations(LTaskMonitor* monitor, InventoryLocationRequest* request) {
    ProgressSetTextF(*monitor, 0, "%s", "倉庫情報のリクエストを送信中...");
    InventoryLinkSettings settings;
    InventoryLinkReadSettings(*request->profile, settings);
    // Emptied before the first return, so no failure leaves the names of an earlier reply.
    request->locations.Empty();

    int fd = -1;
    int r = InventoryLinkConnect(*monitor, settings, &fd, request->message);
    // A failed connect has already closed the descriptor and set the message.
    if (r != 0) return r;
    LStringLongTemplate<char> line;
    LStringLongTemplate<char> head;
    // From here on failures set r instead of returning, since the descriptor is open and must
    // reach the close below.
    if (!InventoryLinkFormatRequest(head, request->message, "GET /link-locreq?auth=%s HTTP/1.0\r\nHost: %s\r\n\r\n",
                                    settings.authEncoded.GetText(), settings.addressEncoded.GetText()))
        r = 2;
    else if (monitor->IsStopRequested())
        r = 1;
    else {
        monitor->SetProgress(0.33);
        r = LSocketFdSendAll(*monitor, &fd, head.GetText(), head.GetLength(), kSendMs);
        if (r != 0) InventoryLinkSetMessage(request->message, "サーバーが受信に失敗しました。");
    }
    if (r == 0) {
        if (monitor->IsStopRequested()) {
            r = 1;
        } else {
            monitor->SetProgress(0.66);
            // The first line received is taken as the answer itself; no status line or headers are
            // skipped.
            r = LSocketReadLine(*monitor, &fd, &line, kReplyMs);
            if (r != 0) InventoryLinkSetMessage(request->message, "サーバーが接続要求への応答に失敗しました。");
        }
    }
    close(fd);
    if (r != 0) return r;
    // Matched as a prefix, so whatever follows on the line reaches the user with it.
    if (strncmp(line.GetText(), "Connection rejected", 19) == 0) {
        InventoryLinkSetMessage(request->message, line.GetText());
        return 2;
    }
    // This is a success with empty locations, not an error.
    if (strncmp(line.GetText(), "Locations Not Supported", 23) == 0) return 0;
    if (monitor->IsStopRequested()) return 1;
    monitor->SetProgress(1.0);
    request->locations.SetText(line.GetText());
    return 0;
}
