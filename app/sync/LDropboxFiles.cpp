// Requests of the provider's file API: the request pattern, probing, copy, move, folder
// creation, listings, change polling and the cursor.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/sync/DropboxProgressSlice.h"
#include "app/sync/LDropboxApi.h"
#include "app/sync/LDropboxClient.h"
#include "framework/core/LJson.h"
#include "framework/core/LSettings.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LHttpClient.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/OAuthTokens.h"

namespace {

// ListChangesPage leaves a file of this name out of its results, in any folder and any letter
// case.
constexpr char kLockFileName[] = "orvanta.lock";


// The result points into path. "docs/a.txt" gives "a.txt", a path without a slash gives itself,
// and one ending in a slash gives an empty name.
const char* LastComponent(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Puts the newest entry first, so a list built this way runs in reverse order of the calls.
void Prepend(LCloudFileEntry** list, LCloudFileEntry* entry) {
    entry->next = *list;
    *list = entry;
}

// tail holds the address of the last next pointer, or of the list head while the list is empty, so
// appending needs no walk. The entry's own next is not written here and must already be null.
void AppendTo(LCloudFileEntry**& tail, LCloudFileEntry* entry) {
    *tail = entry;
    tail = &entry->next;
}

}  // namespace

// Repeats the post until it succeeds, fails for good or is stopped. Retries for a busy server and
// the single token renewal are counted apart, so there are at most five requests: the first, three
// retries and one after a renewal. reply may be used only when the result is 0.
int LDropboxClient::ApiCall(LTaskMonitor& monitor, const char* baseUrl, const char* path, const char* argument,
                            LLongString& reply, bool withAuthorization) {
    LLongString url(baseUrl);
    url.Append(path);
    bool refreshed = false;
    for (int retries = 0;;) {
        // Built anew on each round, because RefreshToken may have replaced the token since the
        // last one.
        LLongString header;
        if (withAuthorization) AuthorizationHeader(header);
        int status = 0;
        LHttpReplyInfo info;
        int r = LHttpPost(monitor, url.GetText(), argument, reply, kDropboxRequestTimeoutMs, "application/json",
                          header.GetText(), &status, &info);
        if (r != 0) return r;
        if ((status == 429 || status == 503) && retries < kDropboxRetries) {
            retries++;
            // A negative value means that no pause was named, which gives 5 seconds; 1000 is cut
            // to 300, and 0 retries without waiting.
            int seconds = info.retryAfterSeconds < 0 ? kDropboxDefaultRetryAfter : info.retryAfterSeconds;
            if (seconds > kDropboxMaxRetryAfter) seconds = kDropboxMaxRetryAfter;
            // A stop during the pause or just after it ends the call with 1, before another
            // request goes out.
            if (monitor.Sleep(static_cast<unsigned>(seconds) * 1000u) || monitor.IsStopRequested()) return 1;
            continue;
        }
        // The flag keeps a provider that answers 401 to a fresh token from causing endless
        // renewals. When the renewal is refused, the 401 falls through to the failure below.
        if (status == 401 && withAuthorization && !refreshed) {
            refreshed = true;
            int renewed = RefreshToken(monitor);
            if (renewed == 1) return 1;
            if (renewed == 0) continue;
        }
        // A 2xx status is not enough: a body that broke off or went over the limit fails too. The
        // reply is emptied so that no caller reads part of one.
        if (status < 200 || status > 299 || !info.complete || reply.GetLength() > kDropboxReplyLimit) {
            reply.Empty();
            return 2;
        }
        return 0;
    }
}

// Codes from ApiCall are passed on, so 1 still means stopped and 2 failed.
int LDropboxClient::DeleteFile(LTaskMonitor& monitor, const char* cloudPath) {
    monitor.SetStatusText("ファイル削除", 0);
    monitor.SetStatusText("リクエストの準備中...", 1);
    monitor.SetProgress(0);
    LLongString argument, reply;
    if (!DropboxPathArgument(argument, "path", cloudPath)) return 2;
    int r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, "/2/files/delete", argument.GetText(), reply);
    if (r != 0) return r;
    // Deleted only when the reply names what was deleted: an unreadable reply is no proof.
    DropboxQuietMonitor quiet(monitor);
    LJsonMember root;
    if (DropboxParseReply(quiet, reply.GetText(), root) != 0 || !DropboxJsonText(root, "name")[0]) return 2;
    monitor.SetStatusText("リクエストが完了しました", 1);
    monitor.SetProgress(1);
    return 0;
}

int LDropboxClient::RequestMetadata(LTaskMonitor& monitor, const char* cloudPath, LLongString& reply) {
    reply.Empty();
    monitor.SetStatusText("ファイル/ディレクトリ情報をリクエスト", 0);
    monitor.SetStatusText("リクエストの準備中...", 1);
    monitor.SetProgress(0);
    LLongString argument;
    // include_deleted makes the provider describe a deleted path instead of refusing it; IsDeleted
    // depends on that to see the "deleted" tag.
    if (!DropboxPathArgument(argument, "path", cloudPath, ",\"include_deleted\":true")) return 2;
    int r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, "/2/files/get_metadata", argument.GetText(), reply);
    if (r != 0) return r;
    monitor.SetStatusText("リクエストが完了しました", 1);
    monitor.SetProgress(1);
    return 0;
}

// The shared first step of IsDeleted, GetServerModified and GetRevision. root is filled only after
// the request succeeded, and the parser's code is returned as it is.
int LDropboxClient::ReadMetadata(LTaskMonitor& monitor, const char* cloudPath, LJsonMember& root) {
    LLongString reply;
    int r = RequestMetadata(monitor, cloudPath, reply);
    if (r != 0) return r;
    DropboxProgressSlice parsing(monitor, 0.5, 1);
    return DropboxParseReply(parsing, reply.GetText(), root);
}

// 0 means that the path is there. 2 stands for a deleted path and also for a request that failed,
// as the codes of ReadMetadata pass through. A reply without a tag counts as not deleted.
int LDropboxClient::IsDeleted(LTaskMonitor& monitor, const char* cloudPath) {
    LJsonMember root;
    int r = ReadMetadata(monitor, cloudPath, root);
    if (r != 0) return r;
    return strcasecmp(DropboxJsonText(root, ".tag"), "deleted") == 0 ? 2 : 0;
}

int LDropboxClient::GetServerModified(LTaskMonitor& monitor, time_t* out, const char* cloudPath) {
    LJsonMember root;
    int r = ReadMetadata(monitor, cloudPath, root);
    if (r != 0) return r;
    time_t when = 0;
    // A reply without the stamp, as for a folder, gives an empty text, which the parser refuses.
    // out is written only on success, so the caller's value survives a failure.
    if (!DropboxParseUtcStamp(DropboxJsonText(root, "server_modified"), &when)) return 2;
    *out = when;
    return 0;
}

int LDropboxClient::GetRevision(LTaskMonitor& monitor, const char* cloudPath, char revision[260]) {
    // Emptied before the request, so every failure leaves an empty text and not an older revision.
    revision[0] = 0;
    LJsonMember root;
    int r = ReadMetadata(monitor, cloudPath, root);
    if (r != 0) return r;
    const char* rev = DropboxJsonText(root, "rev");
    // A revision that does not fit is refused, since a shortened one would name a different
    // revision or none.
    if (!rev[0] || strlen(rev) > 259) return 2;
    snprintf(revision, 260, "%s", rev);
    return 0;
}

namespace {

// Copy, move and folder creation: a reply carrying "error_summary" is shown and fails.
int SummaryCheck(LTaskMonitor& monitor, const LLongString& reply) {
    LJsonMember root;
    // Runs only on replies that ApiCall accepted, so this finds failures reported inside a
    // successful HTTP answer. The caller's own monitor is used, so that messages about an
    // unreadable reply can reach the user.
    int r = DropboxParseReply(monitor, reply.GetText(), root);
    if (r != 0) return r;
    const char* summary = DropboxJsonText(root, "error_summary");
    if (summary[0]) {
        monitor.ShowMessage(summary);
        return 2;
    }
    return 0;
}

}  // namespace

// Shared by CopyFile and MoveFile, which differ only in status text and endpoint. Both paths are
// brought into the provider's form before anything is sent, so an overlong one costs no request.
int LDropboxClient::TransferFile(LTaskMonitor& monitor, const char* status, const char* endpoint,
                                 const char* fromPath, const char* toPath) {
    monitor.SetStatusText(status, 0);
    monitor.SetProgress(0);
    char to[260];
    LLongString argument, reply;
    if (!DropboxPathArgument(argument, "from_path", fromPath) || !DropboxApiPath(toPath, to)) return 2;
    // Cuts the closing brace off the finished object to add a second member. {"from_path":"/a"}
    // loses its last character and becomes {"from_path":"/a","to_path":"/b"}.
    argument.Resize(argument.GetLength() - 1);
    argument.Append(",\"to_path\":");
    if (!DropboxJsonAppendString(argument, to)) return 2;
    argument.AppendChar('}');
    int r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, endpoint, argument.GetText(), reply);
    return r != 0 ? r : SummaryCheck(monitor, reply);
}

int LDropboxClient::CopyFile(LTaskMonitor& monitor, const char* fromPath, const char* toPath) {
    return TransferFile(monitor, "ファイルをコピー", "/2/files/copy_v2", fromPath, toPath);
}

int LDropboxClient::MoveFile(LTaskMonitor& monitor, const char* fromPath, const char* toPath) {
    return TransferFile(monitor, "ファイルを移動中", "/2/files/move_v2", fromPath, toPath);
}

// Follows the pattern of TransferFile with one path: build the argument, send it, then let
// SummaryCheck look for a failure in the reply.
int LDropboxClient::CreateFolder(LTaskMonitor& monitor, const char* folderPath) {
    monitor.SetStatusText("フォルダを作成中", 0);
    monitor.SetProgress(0);
    LLongString argument, reply;
    if (!DropboxPathArgument(argument, "path", folderPath)) return 2;
    int r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, "/2/files/create_folder_v2", argument.GetText(), reply);
    return r != 0 ? r : SummaryCheck(monitor, reply);
}

namespace {

// The "entries" of a folder listing appended at tail: files with a size and folders,
// each with a name and a usable path; others are skipped.
int ParseFolderEntries(LTaskMonitor& monitor, const LJsonMember* entries, LCloudFileEntry**& tail) {
    // A listing without an entries array is a failed one, not an empty folder.
    if (!entries || entries->node.type != kJsonArray) return 2;
    for (uint64_t i = 0; i < entries->node.GetElementCount(); i++) {
        if (monitor.IsStopRequested()) return 1;
        // Wraps the array element in a member so that DropboxJsonText can search it. The members
        // still belong to the parsed tree, so each pass must reach the line that lets go of them;
        // an entry is therefore skipped through the usable flag and not with continue.
        LJsonMember element;
        element.node.members = entries->node.GetElement(i)->members;
        const char* tag = DropboxJsonText(element, ".tag");
        const char* name = DropboxJsonText(element, "name");
        const char* path = DropboxJsonText(element, "path_display");
        LJsonMember* size = element.node.FindMember("size");
        bool folder = strcmp(tag, "folder") == 0;
        // A file needs a numeric size, a folder does not. Other tags, "deleted" among them, are
        // dropped without a log line.
        bool usable = (folder || strcmp(tag, "file") == 0) && name[0] && path[0] &&
                      (folder || (size && size->node.type == kJsonNumber));
        // Both texts are checked, because the path and the name are separate fields of the reply
        // and need not agree.
        if (usable && (!DropboxEntryPathIsSafe(path) || !DropboxEntryPathIsSafe(name))) {
            DropboxLogSkippedEntry(path);
            usable = false;
        }
        if (usable) {
            uint64_t bytes = folder ? 0 : static_cast<uint64_t>(size->node.GetInt64());
            AppendTo(tail, new LCloudFileEntry(name, path, folder, bytes, ""));
        }
        element.node.members = nullptr;  // borrowed
    }
    return 0;
}

}  // namespace

// Gathers all pages before handing anything over: list is freed at the start and gets the entries
// only after the last page, so a failure halfway never looks like a shorter folder. list must
// point to null or to a list that may be freed.
int LDropboxClient::ListFolder(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list) {
    monitor.BeginIndeterminateProgress();
    LCloudFileEntryListFree(list);
    LCloudFileEntry* fresh = nullptr;
    LCloudFileEntry** tail = &fresh;
    LLongString argument, reply;
    // A path that cannot be used skips the loop and leaves through the common cleanup, which also
    // ends the progress display.
    int r = DropboxPathArgument(argument, "path", folderPath) ? 0 : 2;
    const char* endpoint = "/2/files/list_folder";
    while (r == 0) {
        r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, endpoint, argument.GetText(), reply);
        if (r != 0) break;
        LJsonMember root;
        if ((r = DropboxParseReply(monitor, reply.GetText(), root)) != 0) break;
        if ((r = ParseFolderEntries(monitor, root.node.FindMember("entries"), tail)) != 0) break;
        LJsonMember* more = root.node.FindMember("has_more");
        // A missing or non-boolean has_more counts as the last page. Clearing fresh hands the
        // entries to the caller, so the cleanup below finds nothing to free.
        if (!more || more->node.type != kJsonBoolean || !more->node.GetBool()) {
            *list = fresh;
            fresh = nullptr;
            break;
        }
        const char* cursor = DropboxJsonText(root, "cursor");
        // More pages were promised but cannot be asked for, so the entries gathered so far are
        // given up.
        if (!cursor[0]) {
            r = 2;
            break;
        }
        // The cursor points into root, which dies at the end of this pass, so it is copied into
        // the next argument here. From now on the cursor takes the place of the path.
        argument.SetText("{\"cursor\":");
        DropboxJsonAppendString(argument, cursor);
        argument.AppendChar('}');
        endpoint = "/2/files/list_folder/continue";
    }
    LCloudFileEntryListFree(&fresh);
    monitor.EndIndeterminateProgress();
    return r;
}

// Without cursorOut the new cursor is saved at once, so the next call carries on after this page
// whether or not the entries were used.
int LDropboxClient::ListChanges(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list) {
    return ListChangesPage(monitor, folderPath, list, nullptr, nullptr);
}

// Reads a single page of changes since the stored cursor. list is emptied first and is filled only
// when the whole page was read; the cursor moves on only then, so a failed call can be repeated
// from the same place.
int LDropboxClient::ListChangesPage(LTaskMonitor& monitor, const char* folderPath, LCloudFileEntry** list,
                                    LLongString* cursorOut, bool* hasMore) {
    LCloudFileEntryListFree(list);
    if (hasMore) *hasMore = false;
    LLongString stored, argument, reply;
    LSettingsGetLongString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "", stored);
    // With a stored cursor folderPath is not used, because the cursor already stands for the
    // listing it came from. Without one, the first page of a recursive listing of folderPath is
    // asked for.
    if (!stored.IsEmpty()) {
        argument.SetText("{\"cursor\":");
        if (!DropboxJsonAppendString(argument, stored.GetText())) return 2;
        argument.AppendChar('}');
    } else if (!DropboxPathArgument(argument, "path", folderPath, ",\"recursive\":true")) {
        return 2;
    }
    int r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl,
                    stored.IsEmpty() ? "/2/files/list_folder" : "/2/files/list_folder/continue", argument.GetText(),
                    reply);
    if (r != 0) return r;
    LJsonMember root;
    if ((r = DropboxParseReply(monitor, reply.GetText(), root)) != 0) return r;
    const char* cursor = DropboxJsonText(root, "cursor");
    LJsonMember* more = root.node.FindMember("has_more");
    bool moreToCome = more && more->node.type == kJsonBoolean && more->node.GetBool();
    // A page that promises more but gives no way to get it cannot be applied.
    if (moreToCome && !cursor[0]) return 2;
    LJsonMember* entries = root.node.FindMember("entries");
    LCloudFileEntry* fresh = nullptr;
    // Unlike in ListFolder, a missing entries array counts as a page without changes, and its
    // cursor is still taken.
    uint64_t count = entries && entries->node.type == kJsonArray ? entries->node.GetElementCount() : 0;
    for (uint64_t i = 0; i < count; i++) {
        LJsonMember element;
        element.node.members = entries->node.GetElement(i)->members;
        const char* display = DropboxJsonText(element, "path_display");
        const char* name = LastComponent(display);
        // lower holds the name as it stands; strcasecmp is what ignores case. sizeof counts the
        // terminating zero, so the length compared is 12.
        std::string_view lower(name);
        bool lock = lower.size() == sizeof kLockFileName - 1 && strcasecmp(name, kLockFileName) == 0;
        // The lock file is sorted out first so that it leaves no line in the log. An entry without
        // path_display has an empty path, which fails the check and is logged.
        if (!lock && !DropboxEntryPathIsSafe(display)) {
            DropboxLogSkippedEntry(display);
        } else if (!lock) {
            const char* tag = DropboxJsonText(element, ".tag");
            // Entries carry their path without the leading slash here, "/docs/a.txt" as
            // "docs/a.txt", whereas ListFolder keeps the path as it came.
            const char* path = display[0] == '/' ? display + 1 : display;
            LCloudFileEntry* entry;
            if (strcmp(tag, "deleted") == 0) {
                // A deleted entry is never marked as a folder, even if it was one, and its size is
                // 0.
                entry = new LCloudFileEntry(name, path, false, 0, "");
                entry->deleted = true;
            } else {
                LJsonMember* size = element.node.FindMember("size");
                uint64_t bytes = size && size->node.type == kJsonNumber ? static_cast<uint64_t>(size->node.GetInt64()) : 0;
                entry = new LCloudFileEntry(name, path, strcmp(tag, "folder") == 0, bytes, "");
            }
            // The list runs backwards: entries A, B, C of the page come out as C, B, A.
            Prepend(&fresh, entry);
        }
        element.node.members = nullptr;  // borrowed
    }
    *list = fresh;
    if (hasMore) *hasMore = moreToCome;
    // With cursorOut the caller can apply the page before storing the cursor; a break in between
    // then repeats the page and does not lose it. A last page without a cursor stores an empty
    // one, and the next call lists from folderPath again.
    if (cursorOut) {
        cursorOut->SetText(cursor);
    } else {
        SaveCursor(cursor);
    }
    return 0;
}

// 0 means that there are changes to fetch, 1 that there are none yet or the wait was stopped, 2
// that it failed or no cursor is stored. ListChangesPage or GetLatestCursor has to store a cursor
// first.
int LDropboxClient::WaitForChanges(LTaskMonitor& monitor, int* backoffMs) {
    LLongString stored, argument, reply;
    LSettingsGetLongString(kSettingsCurrentUser, kDropboxSection, kDropboxCursorName, "", stored);
    if (stored.IsEmpty()) return 2;
    argument.SetText("{\"cursor\":");
    if (!DropboxJsonAppendString(argument, stored.GetText())) return 2;
    argument.AppendChar('}');
    // Sent to the notify host without the token, so the renewal after a 401 in ApiCall does not
    // apply to it.
    int r = ApiCall(monitor, LOAuthGetProviders().cloudNotifyUrl, "/2/files/list_folder/longpoll", argument.GetText(),
                    reply, false);
    if (r != 0) return r;
    if (reply.IsEmpty()) return 1;
    LJsonMember root;
    if ((r = DropboxParseReply(monitor, reply.GetText(), root)) != 0) return r;
    LJsonMember* backoff = root.node.FindMember("backoff");
    if (backoff && backoff->node.type == kJsonNumber) {
        int64_t seconds = backoff->node.numberKind == kJsonInteger ? backoff->node.GetInt64()
                                                                   : static_cast<int64_t>(backoff->node.GetDouble());
        // Only 1 to 86399 seconds are taken, and 86,399,000 milliseconds still fit an int.
        // Otherwise backoffMs stays as it was, so the caller sets it beforehand.
        if (seconds > 0 && seconds < 86400) *backoffMs = static_cast<int>(seconds * 1000);
    }
    LJsonMember* changes = root.node.FindMember("changes");
    return changes && changes->node.type == kJsonBoolean && changes->node.GetBool() ? 0 : 1;
}

// Marks the present state of the whole account, root and below, as known: later change pages hold
// only what happens afterwards. An empty reply leaves the stored cursor alone and gives 0.
int LDropboxClient::GetLatestCursor(LTaskMonitor& monitor) {
    LLongString reply;
    int r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, "/2/files/list_folder/get_latest_cursor",
                    "{\"path\":\"\",\"recursive\":true}", reply);
    if (r != 0 || reply.IsEmpty()) return r;
    LJsonMember root;
    if ((r = DropboxParseReply(monitor, reply.GetText(), root)) != 0) return r;
    SaveCursor(DropboxJsonText(root, "cursor"));
    return 0;
}

// Null or an empty text clears the cursor: ListChangesPage then starts a full listing, and
// WaitForChanges gives 2.
int LDropboxClient::SaveCursor(const char* cursor) {
    return LSettingsSetUserString(kDropboxSection, kDropboxCursorName, cursor ? cursor : "") ? 0 : 2;
}

namespace {

// Carries the monitor into AcceptDownload through its untyped context pointer, and the fetched
// revision back out.
struct DownloadCheck {
    LTaskMonitor* monitor;
    char revision[260];
};

// The body is taken only when it is as long as the metadata sent with it says.
bool AcceptDownload(void* context, const char* metadata, uint64_t bytes) {
    DownloadCheck& check = *static_cast<DownloadCheck*>(context);
    // Metadata that does not parse is a refused body, not a message for the user.
    DropboxQuietMonitor quiet(*check.monitor);
    LJsonMember root;
    if (DropboxParseReply(quiet, metadata, root) != 0) return false;
    LJsonMember* size = root.node.FindMember("size");
    // A negative size is refused before the cast, which would turn -1 into a huge unsigned number.
    if (!size || size->node.type != kJsonNumber || size->node.GetInt64() < 0 ||
        static_cast<uint64_t>(size->node.GetInt64()) != bytes)
        return false;
    snprintf(check.revision, sizeof check.revision, "%s", DropboxJsonText(root, "rev"));
    return true;
}

// The provider's 409 names the cause; "path/not_found/..." is a missing path or revision.
bool RefusalIsNotFound(LTaskMonitor& monitor, const char* reply) {
    DropboxQuietMonitor quiet(monitor);
    LJsonMember root;
    // Without a readable body the cause is unknown, so the path is not reported as missing.
    if (reply[0] == 0 || DropboxParseReply(quiet, reply, root) != 0) return false;
    // 15 is the length of the prefix with its last slash; whatever follows it does not matter.
    return strncmp(DropboxJsonText(root, "error_summary"), "path/not_found/", 15) == 0;
}

}  // namespace

int LDropboxClient::DownloadFile(LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                                 const char* revision) {
    return DownloadFileRevision(monitor, cloudPath, localPath, revision, nullptr);
}

int LDropboxClient::DownloadFileRevision(LTaskMonitor& monitor, const char* cloudPath, const char* localPath,
                                         const char* revision, char fetchedRevision[260], bool* pathNotFound) {
    // Both outputs are reset first, so they hold plain values on every early return.
    if (fetchedRevision) fetchedRevision[0] = 0;
    if (pathNotFound) *pathNotFound = false;
    monitor.SetStatusText("ダウンロードするファイル", 0);
    monitor.SetStatusText("リクエストの準備中...", 1);
    monitor.SetProgress(0);
    LLongString argument, headers, metadata;
    if (revision && revision[0]) {
        // A revision replaces the path: "a1" is asked for as {"path":"rev:a1"} and cloudPath is
        // not sent. DropboxPathArgument cannot build this, as it would put a slash in front of
        // rev:.
        LLongString rev("rev:");
        rev.Append(revision);
        argument.SetText("{\"path\":");
        if (!DropboxJsonAppendString(argument, rev.GetText())) return 2;
        argument.AppendChar('}');
    } else if (!DropboxPathArgument(argument, "path", cloudPath)) {
        return 2;
    }
    // Two header lines in one text, joined by CRLF. The argument has to be the escaped ASCII form,
    // since a raw line break in it would end the header early.
    AuthorizationHeader(headers);
    headers.Append("\r\nDropbox-API-Arg: ");
    headers.AppendString(argument);
    LLongString url(LOAuthGetProviders().cloudContentUrl);
    url.Append("/2/files/download");
    // LHttpGet gets only pointers to context, metadata and refusal, so they live in this scope
    // until it returns.
    DownloadCheck context{&monitor, {}};
    LHttpGetCheck check;
    check.headerName = "Dropbox-API-Result";
    check.headerValue = &metadata;
    check.accept = &AcceptDownload;
    check.context = &context;
    LLongString refusal;
    check.errorBody = &refusal;
    int status = 0;
    // Goes to LHttpGet directly and not through ApiCall, because the body belongs in localPath and
    // not in a string; the retry loop there takes no part.
    int r = LHttpGet(monitor, url.GetText(), nullptr, headers.GetText(), localPath, nullptr, &status, false, nullptr,
                     &check);
    if (r != 0) {
        // Only a 409 has its body examined. The code in r is returned unchanged; pathNotFound
        // merely adds the reason.
        if (pathNotFound && status == 409) *pathNotFound = RefusalIsNotFound(monitor, refusal.GetText());
        return r;
    }
    // AcceptDownload filled this from the metadata that came with the body, so it names the
    // revision fetched even when none was asked for.
    if (fetchedRevision) snprintf(fetchedRevision, 260, "%s", context.revision);
    monitor.SetStatusText("ダウンロードが完了しました", 1);
    monitor.SetProgress(1);
    return 0;
}
