// Folder sharing requests of the provider's API: sharing a folder by e-mail, removing a
// member, listing and mounting folders shared with this account, listing a folder's
// members and making a shared link.
#include <cstdio>
#include <cstring>

#include "app/sync/DropboxProgressSlice.h"
#include "app/sync/LDropboxApi.h"
#include "app/sync/LDropboxClient.h"
#include "framework/core/LJson.h"
#include "framework/core/LPath.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LOAuthProviders.h"

namespace {

// Builds JSON arguments for the provider's sharing endpoints, sends them through ApiCall and reads
// ids, members, folders or a link out of the replies. Sharing with someone, unsharing and listing
// members first turn a folder path into its shared folder id, which the following request then
// names. Paged listings repeat with a cursor until a reply has none. Results are 0 for success, 1
// for a stop and 2 for failure; a nonzero result ends the work, except that ShareFolderWith takes
// a failed lookup as a folder still to be shared. Missing text reads as an empty string, so
// callers test its first character.
const char* NodeText(const LJsonNode& node, const char* name) {
    LJsonMember* member = node.FindMember(name);
    return member && member->node.type == kJsonString ? member->node.GetText() : "";
}

// The result points into the parsed tree, so it must not outlive the root it was found in.
const LJsonNode* NodeObject(const LJsonNode& node, const char* name) {
    LJsonMember* member = node.FindMember(name);
    return member && member->node.type == kJsonObject ? &member->node : nullptr;
}

// The ".tag" of an object member ("" when there is none).
const char* NodeTag(const LJsonNode& node, const char* name) {
    const LJsonNode* object = NodeObject(node, name);
    return object ? NodeText(*object, ".tag") : "";
}

// Void replies of the provider are "null" (or nothing at all).
bool IsVoidReply(const char* reply) {
    while (*reply == ' ' || *reply == '\t' || *reply == '\r' || *reply == '\n') reply++;
    // With the blanks skipped on both sides, " null\n" and "" count as void, while "nullx" leaves
    // an "x" behind and does not.
    if (strncmp(reply, "null", 4) == 0) reply += 4;
    while (*reply == ' ' || *reply == '\t' || *reply == '\r' || *reply == '\n') reply++;
    return *reply == 0;
}

// Text that fits a 260-byte field whole; longer text would be cut into another id.
bool CopyWhole(char out[260], const char* text) {
    // 259 characters and the terminator fill the field exactly; 260 are refused, and so is empty
    // text. On refusal out is left untouched, so callers that hand it on clear it first.
    if (!text[0] || strlen(text) > 259) return false;
    snprintf(out, 260, "%s", text);
    return true;
}

// The format must take two strings, the title first and the e-mail second; a null e-mail is passed
// as empty text because %s needs a valid pointer.
void StatusWithTitle(LTaskMonitor& monitor, const char* format, const char* path, const char* email) {
    LStringShortTemplate<char> title;
    LPathGetTitle(title, path);
    ProgressSetTextF(monitor, 0, format, title.GetText(), email ? email : "");
}

// {"shared_folder_id":I (left open for the members that follow)
bool FolderIdArgument(LLongString& out, const char* id) {
    // SetText drops what the argument held before. The caller must add the closing brace, after
    // any further members.
    out.SetText("{\"shared_folder_id\":");
    return DropboxJsonAppendString(out, id);
}

// {".tag":"email","email":E}
bool EmailSelector(LLongString& out, const char* email) {
    out.Append("{\".tag\":\"email\",\"email\":");
    if (!DropboxJsonAppendString(out, email ? email : "")) return false;
    out.AppendChar('}');
    return true;
}

// Puts member after every member whose access is not above its own, so owners, editors
// and viewers stay grouped in the order they arrived.
void InsertByAccess(LCloudMember** list, LCloudMember* member) {
    // Walks the links rather than the nodes, so inserting at the head needs no special case. With
    // access values 0, 1, 2 in the list, a new 1 passes the first two and lands before the 2.
    LCloudMember** at = list;
    while (*at && (*at)->access <= member->access) at = &(*at)->next;
    member->next = *at;
    *at = member;
}

// Lower codes mean more rights and sort first. Any tag that is neither a viewer nor an editor,
// such as "owner", gets 0.
int AccessCode(const char* tag) {
    if (strcmp(tag, "viewer") == 0 || strcmp(tag, "viewer_no_comment") == 0) return 2;
    if (strcmp(tag, "editor") == 0) return 1;
    return 0;
}

// Adds the elements of "users" or "invitees"; who names the object holding the e-mail.
void AddMembers(const LJsonNode& root, const char* group, const char* who, LCloudMember** list) {
    LJsonMember* array = root.FindMember(group);
    // A reply without this group adds nothing and is no error.
    if (!array || array->node.type != kJsonArray) return;
    for (uint64_t i = 0; i < array->node.GetElementCount(); i++) {
        const LJsonNode& element = *array->node.GetElement(i);
        const char* tag = NodeTag(element, "access_type");
        const LJsonNode* person = NodeObject(element, who);
        const char* email = person ? NodeText(*person, "email") : "";
        // An element without an access tag or an e-mail is left out, as is one whose address is
        // too long to be kept whole.
        if (!tag[0] || !email[0] || strlen(email) > 259) continue;
        LCloudMember* member = new LCloudMember;
        snprintf(member->email, sizeof member->email, "%s", email);
        member->access = AccessCode(tag);
        InsertByAccess(list, member);
    }
}

// The continuation of a paged reply: {"cursor":C}, or false when the reply was the last.
bool NextPage(const LJsonMember& root, LLongString& argument) {
    // The cursor replaces the whole argument, so the first request's limit is not sent again. The
    // caller must also switch to the endpoint's "/continue" form.
    const char* cursor = DropboxJsonText(root, "cursor");
    if (!cursor[0]) return false;
    argument.SetText("{\"cursor\":");
    DropboxJsonAppendString(argument, cursor);
    argument.AppendChar('}');
    return true;
}

}  // namespace

// Progress runs from "from" to "middle" during the request and on to "to" during parsing. A reply
// that parses but carries an error_summary counts as failure 2.
int LDropboxClient::SharingRequest(LTaskMonitor& monitor, const char* endpoint, const char* argument, double from,
                                   double middle, double to, LJsonMember& root) {
    LLongString reply;
    DropboxProgressSlice request(monitor, from, middle);
    int r = ApiCall(request, LOAuthGetProviders().cloudApiUrl, endpoint, argument, reply);
    if (r != 0) return r;
    // Returns with root still empty, so a caller that needs a field from the reply has to check
    // for it.
    if (IsVoidReply(reply.GetText())) return 0;
    DropboxProgressSlice parsing(monitor, middle, to);
    if ((r = DropboxParseReply(parsing, reply.GetText(), root)) != 0) return r;
    return DropboxJsonText(root, "error_summary")[0] ? 2 : 0;
}

// Gives 2 both for a failed lookup and for a folder without an id of its own; id is then an empty
// string.
int LDropboxClient::GetSharedFolderId(LTaskMonitor& monitor, const char* path, char id[260]) {
    id[0] = 0;
    LJsonMember root;
    int r = ReadMetadata(monitor, path, root);
    if (r != 0) return r;
    if (DropboxJsonText(root, "error_summary")[0]) return 2;
    // A folder inside a shared folder has sharing_info too, but only a parent's id.
    const LJsonNode* info = NodeObject(root.node, "sharing_info");
    return info && CopyWhole(id, NodeText(*info, "shared_folder_id")) ? 0 : 2;
}

// Only shares the folder and fetches its new id; the e-mail is used for the status text alone, and
// AddFolderMember does the inviting.
int LDropboxClient::ShareFolder(LTaskMonitor& monitor, const char* path, const char* email, char id[260]) {
    id[0] = 0;
    StatusWithTitle(monitor, "フォルダ「%s」から「%s」を共有中", path, email);
    LLongString argument;
    if (!DropboxPathArgument(argument, "path", path)) return 2;
    LJsonMember root;
    int r = SharingRequest(monitor, "/2/sharing/share_folder", argument.GetText(), 0, 0.3, 0.6, root);
    if (r != 0) return r;
    // A reply without a usable id is a failure, since the member could not be added without it.
    return CopyWhole(id, DropboxJsonText(root, "shared_folder_id")) ? 0 : 2;
}

int LDropboxClient::AddFolderMember(LTaskMonitor& monitor, const char* sharedFolderId, const char* email,
                                    const char* customMessage, bool viewOnly) {
    LLongString argument;
    if (!FolderIdArgument(argument, sharedFolderId)) return 2;
    argument.Append(",\"custom_message\":");
    if (!DropboxJsonAppendString(argument, customMessage ? customMessage : "")) return 2;
    argument.Append(",\"members\":[{\"member\":");
    if (!EmailSelector(argument, email)) return 2;
    // EmailSelector has closed its own object, so this tail closes the member entry, the array and
    // the whole argument.
    argument.Append(viewOnly ? ",\"access_level\":\"viewer\"}]}" : ",\"access_level\":\"editor\"}]}");
    LJsonMember root;
    return SharingRequest(monitor, "/2/sharing/add_folder_member", argument.GetText(), 0, 0.5, 1, root);
}

// Reuses the id of a folder that is shared already and shares the folder first only when there is
// none, then adds the member under that id.
int LDropboxClient::ShareFolderWith(LTaskMonitor& monitor, const char* folderPath, const char* email,
                                    const char* customMessage, bool viewOnly) {
    char id[260];
    int r;
    {
        DropboxProgressSlice step(monitor, 0, 0.1);
        // A folder that is not shared yet is no failure here: the metadata just lacks the id.
        DropboxQuietMonitor quiet(step);
        r = GetSharedFolderId(quiet, folderPath, id);
    }
    // A stop must end the work here; any other failure falls through to sharing the folder.
    if (r == 1) return 1;
    if (r != 0) id[0] = 0;
    if (!id[0]) {
        // ShareFolder reports up to 0.6 of its own range, so inside this slice it moves the bar to
        // about 0.06 of the whole.
        DropboxProgressSlice step(monitor, 0, 0.1);
        if ((r = ShareFolder(step, folderPath, email, id)) != 0) return r;
    }
    DropboxProgressSlice step(monitor, 0.6, 1);
    return AddFolderMember(step, id, email, customMessage, viewOnly);
}

// Unlike ShareFolderWith, the lookup uses a monitor that is not quiet, because a folder without an
// id is a real failure here.
int LDropboxClient::UnshareFolderWith(LTaskMonitor& monitor, const char* folderPath, const char* email) {
    StatusWithTitle(monitor, "フォルダ「%s」と%sの共有を解除中", folderPath, email);
    char id[260];
    int r;
    {
        DropboxProgressSlice step(monitor, 0, 0.33);
        r = GetSharedFolderId(step, folderPath, id);
    }
    if (r != 0) return r;
    LLongString argument;
    if (!FolderIdArgument(argument, id)) return 2;
    argument.Append(",\"member\":");
    if (!EmailSelector(argument, email)) return 2;
    argument.Append(",\"leave_a_copy\":false}");
    LJsonMember root;
    return SharingRequest(monitor, "/2/sharing/remove_folder_member", argument.GetText(), 0.33, 0.66, 1, root);
}

int LDropboxClient::MountFolder(LTaskMonitor& monitor, const char* sharedFolderId) {
    monitor.SetStatusText("フォルダとマウント中", 0);
    LLongString argument;
    if (!FolderIdArgument(argument, sharedFolderId)) return 2;
    argument.AppendChar('}');
    LJsonMember root;
    return SharingRequest(monitor, "/2/sharing/mount_folder", argument.GetText(), 0, 0.5, 1, root);
}

// Works in two steps: the folder is mounted under its own name at the root, then moved to the
// destination. If the move fails, its result is returned and the folder stays mounted at the root.
int LDropboxClient::MountSharedFolder(LTaskMonitor& monitor, const LCloudFileEntry& folder,
                                      const char* destinationPath) {
    // The provider mounts the folder at "/<name>"; a name that is not one plain component
    // would make the move below take some other folder of the account.
    if (!folder.sharedFolderId[0] || strchr(folder.name, '/') || !DropboxEntryPathIsSafe(folder.name)) return 2;
    int r;
    {
        DropboxProgressSlice step(monitor, 0, 0.5);
        r = MountFolder(step, folder.sharedFolderId);
    }
    if (r != 0) return r;
    char mounted[262];
    snprintf(mounted, sizeof mounted, "/%s", folder.name);
    return MoveFileForward(monitor, mounted, destinationPath);
}

// tail refers to the caller's pointer to the last empty link, so entries keep the order of the
// replies and the next page continues where this one ended. On a stop, the entries added so far
// remain in the caller's list for it to free.
int LDropboxClient::ParseSharedFolderEntries(LTaskMonitor& monitor, const LJsonMember* entries,
                                             LCloudFileEntry**& tail) {
    // An error reply has no entries array, so it ends up here as a failure and is not taken for an
    // empty page.
    if (!entries || entries->node.type != kJsonArray) return 2;
    for (uint64_t i = 0; i < entries->node.GetElementCount(); i++) {
        if (monitor.IsStopRequested()) return 1;
        const LJsonNode& element = *entries->node.GetElement(i);
        // Folders with viewer or owner access are passed over; only those this account can edit
        // are listed.
        if (strcmp(NodeTag(element, "access_type"), "editor") != 0) continue;
        if (NodeText(element, "path_lower")[0]) continue;  // mounted in this account already
        const char* name = NodeText(element, "name");
        const char* id = NodeText(element, "shared_folder_id");
        if (!name[0] || !id[0]) continue;
        // The same name test as in MountSharedFolder, so a listed folder is not refused there for
        // its name. An overlong id is skipped because a cut one would name another folder.
        if (strchr(name, '/') || !DropboxEntryPathIsSafe(name) || strlen(id) > 259) {
            DropboxLogSkippedEntry(name);
            continue;
        }
        LCloudFileEntry* entry = new LCloudFileEntry(name, "", true, 0, id);
        *tail = entry;
        tail = &entry->next;
    }
    return 0;
}

// The caller's old list is freed at the start, even if the listing fails later.
int LDropboxClient::ListSharedFolders(LTaskMonitor& monitor, LCloudFileEntry** list) {
    monitor.BeginIndeterminateProgress();
    LCloudFileEntryListFree(list);
    // Every page goes into one new list; the caller gets it only once the last page came.
    LCloudFileEntry* fresh = nullptr;
    // Starts at the head pointer, so the first entry becomes the head without a special case.
    LCloudFileEntry** tail = &fresh;
    LLongString argument("{\"limit\":100}"), reply;
    const char* endpoint = "/2/sharing/list_folders";
    int r;
    for (;;) {
        if ((r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, endpoint, argument.GetText(), reply)) != 0) break;
        LJsonMember root;
        if ((r = DropboxParseReply(monitor, reply.GetText(), root)) != 0) break;
        if ((r = ParseSharedFolderEntries(monitor, root.node.FindMember("entries"), tail)) != 0) break;
        if (!NextPage(root, argument)) {
            *list = fresh;
            // The caller owns the list now; clearing the pointer keeps the shared cleanup below
            // from freeing it.
            fresh = nullptr;
            break;
        }
        endpoint = "/2/sharing/list_folders/continue";
    }
    LCloudFileEntryListFree(&fresh);
    monitor.EndIndeterminateProgress();
    return r;
}

// Members are inserted straight into the caller's list as pages arrive, so it must be a valid
// list, or null, on entry, and members from earlier pages stay in it if a later page fails.
int LDropboxClient::ListFolderMembers(LTaskMonitor& monitor, const char* folderPath, LCloudMember** list) {
    monitor.BeginIndeterminateProgress();
    char id[260];
    LLongString argument, reply;
    int r = GetSharedFolderId(monitor, folderPath, id);
    if (r == 0 && !FolderIdArgument(argument, id)) r = 2;
    // Harmless after a failed lookup, as the loop below does not run then.
    argument.Append(",\"limit\":1000}");
    const char* endpoint = "/2/sharing/list_folder_members";
    while (r == 0) {
        if ((r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, endpoint, argument.GetText(), reply)) != 0) break;
        LJsonMember root;
        if ((r = DropboxParseReply(monitor, reply.GetText(), root)) != 0) break;
        // Users and invitees share one list, so someone invited but not yet joined is placed by
        // access among the members.
        AddMembers(root.node, "users", "user", list);
        AddMembers(root.node, "invitees", "invitee", list);
        if (!NextPage(root, argument)) break;
        endpoint = "/2/sharing/list_folder_members/continue";
    }
    monitor.EndIndeterminateProgress();
    return r;
}

// Each step runs only while r is 0, so a failure skips the rest but still reaches the end of the
// progress display. On failure url is an empty string.
int LDropboxClient::CreateSharedLink(LTaskMonitor& monitor, const char* cloudPath, char url[260]) {
    monitor.BeginIndeterminateProgress();
    url[0] = 0;
    LLongString argument, reply;
    int r = DropboxPathArgument(argument, "path", cloudPath) ? 0 : 2;
    if (r == 0) r = ApiCall(monitor, LOAuthGetProviders().cloudApiUrl, "/2/sharing/create_shared_link_with_settings",
                            argument.GetText(), reply);
    LJsonMember root;
    if (r == 0) r = DropboxParseReply(monitor, reply.GetText(), root);
    // A link cut short would lead somewhere else.
    if (r == 0 && !CopyWhole(url, DropboxJsonText(root, "url"))) r = 2;
    monitor.EndIndeterminateProgress();
    return r;
}
