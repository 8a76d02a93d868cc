/*
 * Answers the sharing requests of a fake cloud server from its own list of shared folders, members
 * and links, kept apart from the server's file tree. Construction hooks one handler onto each path
 * in kPaths; a request then goes through Answer to the method for its path, which builds a whole
 * HTTP reply. Tests seed and inspect the same list through the public methods while requests
 * arrive on serving threads, so m_lock guards it. Calls into the server are made without m_lock
 * held. ListFolders, ListMembers, Find and NewId take no lock themselves and rely on the caller
 * holding it.
 */
#include "fakes/FakeCloudSharing.h"

#include <algorithm>
#include <cctype>

namespace testfakes {
namespace {

// Each path here needs a branch in Answer: one without a branch would fall through to the
// invalid_cursor refusal, and a branch whose path is not listed would never be reached.
const char* const kPaths[] = {
    "/2/files/get_metadata",
    "/2/sharing/share_folder",
    "/2/sharing/add_folder_member",
    "/2/sharing/remove_folder_member",
    "/2/sharing/mount_folder",
    "/2/sharing/list_folders",
    "/2/sharing/list_folders/continue",
    "/2/sharing/list_folder_members",
    "/2/sharing/list_folder_members/continue",
    "/2/sharing/create_shared_link_with_settings",
};

// The cast to unsigned char matters because tolower is undefined for negative values, which plain
// char can hold for non-ASCII bytes. Such bytes normally pass unchanged in the C locale, so paths
// compare without case for ASCII letters.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// Quotes and escapes text as a JSON string literal, outer quotes included, so callers concatenate
// the result without adding their own.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Refusals by an endpoint travel as 409 with a JSON summary, unlike the 400 plain text of
// BadRequest; a client has to tell the two apart.
std::string Refusal(const std::string& summary) {
    return CloudJsonReply(409, "{\"error_summary\":" + Json(summary) + "}");
}

// The provider answers a malformed argument with 400 and plain text.
std::string BadRequest(const std::string& why) {
    return "HTTP/1.1 400 X\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(why.size()) +
           "\r\n\r\n" + why;
}

// The access level of an add-member argument, in either of the contract's forms:
// "access_level":"viewer" or "access_level":{".tag":"viewer"}.
std::string AccessLevel(const std::string& arg) {
    size_t at = arg.find("\"access_level\":");
    if (at == std::string::npos) return "";
    // 15 is the length of the searched key with its quotes and colon, so rest starts exactly at
    // the value. An opening brace there means the tagged form, and .tag is read from that point on
    // so that an earlier .tag in the argument, such as the member's, is not taken instead.
    std::string rest = arg.substr(at + 15);
    if (rest.rfind("{", 0) == 0) return JsonArgument(rest, ".tag");
    return JsonArgument(arg, "access_level");
}

// The offset in a cursor "<kind>|<id>|<offset>", or false when it is not one of ours.
bool ParseCursor(const std::string& cursor, const std::string& kind, std::string* id, size_t* offset) {
    // Two separate bars are required, so a == b (a single bar) is refused. For example
    // "sm|84528193|2" with kind "sm" gives id "84528193" and offset 2.
    size_t a = cursor.find('|'), b = cursor.rfind('|');
    if (a == std::string::npos || a == b || cursor.substr(0, a) != kind) return false;
    *id = cursor.substr(a + 1, b - a - 1);
    std::string digits = cursor.substr(b + 1);
    // The digit check comes before stoul, which would throw on text without a number and would
    // accept a sign or trailing characters.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return false;
    *offset = std::stoul(digits);
    return true;
}

}  // namespace

// The handlers capture this, so the server must outlive this object and the object must stay at
// its address while they are installed.
FakeCloudSharing::FakeCloudSharing(FakeCloudServer& server) : m_server(server) {
    for (const char* path : kPaths)
        m_server.SetHandler(path, [this](const CloudRequest& request) { return Answer(request); });
}

// Replaces the handlers with empty ones, since the installed ones point at this object.
FakeCloudSharing::~FakeCloudSharing() {
    for (const char* path : kPaths) m_server.SetHandler(path, nullptr);
}

// Call with m_lock held. The counter also numbers removal jobs and link URLs, so ids can have
// gaps: a counter raised to 1 gives "84528193", and if a link takes 2, the next folder gets
// "84528195".
std::string FakeCloudSharing::NewId() { return std::to_string(84528192 + ++m_serial); }

// Seeds a folder owned by the user without the existence and overlap checks of Share. It does not
// create the path in the server's tree, so Metadata leaves the request to the server until the
// path exists there.
std::string FakeCloudSharing::ShareOwnFolder(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    Folder folder{NewId(), path.substr(path.rfind('/') + 1), path, "owner", {{kOwnerEmail, "owner", false}}};
    m_folders.push_back(folder);
    return folder.id;
}

// Seeds a folder shared by somebody else, where access is the user's own level. An empty mountedAt
// means not yet mounted, the state Mount expects.
std::string FakeCloudSharing::AddIncoming(const std::string& name, const std::string& access,
                                          const std::string& mountedAt) {
    if (!mountedAt.empty()) m_server.PutFolder(mountedAt);
    std::lock_guard<std::mutex> guard(m_lock);
    Folder folder{NewId(), name, mountedAt, access, {{"sharer@example.test", "owner", false}}};
    m_folders.push_back(folder);
    return folder.id;
}

// An unknown id is ignored. Unlike AddMemberRequest, this makes no check for duplicates and keeps
// the invitee flag as given, so a test can seed a member who has already joined.
void FakeCloudSharing::AddMember(const std::string& id, const Member& member) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Folder* folder = Find(id)) folder->members.push_back(member);
}

std::vector<FakeCloudSharing::Member> FakeCloudSharing::Members(const std::string& id) {
    std::lock_guard<std::mutex> guard(m_lock);
    Folder* folder = Find(id);
    return folder ? folder->members : std::vector<Member>{};
}

// An empty result means either an unknown id or a folder that is not mounted.
std::string FakeCloudSharing::MountedAt(const std::string& id) {
    std::lock_guard<std::mutex> guard(m_lock);
    Folder* folder = Find(id);
    return folder ? folder->path : "";
}

void FakeCloudSharing::SetPageSize(size_t entries) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pageSize = entries;
}

// Call with m_lock held, and do not keep the pointer after releasing it, because other threads can
// change the list.
FakeCloudSharing::Folder* FakeCloudSharing::Find(const std::string& id) {
    for (Folder& folder : m_folders)
        if (folder.id == id) return &folder;
    return nullptr;
}

std::string FakeCloudSharing::FolderJson(const Folder& folder) {
    std::string out = "{\"access_type\":{\".tag\":" + Json(folder.access) +
                      "},\"is_inside_team_folder\":false,\"is_team_folder\":false,\"name\":" + Json(folder.name) +
                      ",\"policy\":{\"acl_update_policy\":{\".tag\":\"editors\"},\"shared_link_policy\":{\".tag\":"
                      "\"anyone\"}},\"preview_url\":\"https://www.example.test/scl/fo/" +
                      folder.id + "\",\"shared_folder_id\":" + Json(folder.id) +
                      ",\"time_invited\":\"2016-01-20T00:00:00Z\"";
    // An unmounted folder has no path_lower at all, which is how a client recognises one that can
    // still be mounted.
    if (!folder.path.empty()) out += ",\"path_lower\":" + Json(Lower(folder.path));
    return out + "}";
}

std::string FakeCloudSharing::Answer(const CloudRequest& request) {
    const std::string& op = request.path;
    const std::string& arg = request.body;
    // The methods called from here to the link request lock m_lock themselves, so they must be
    // dispatched before the guard below; the mutex is not recursive.
    if (op == "/2/files/get_metadata") return Metadata(JsonArgument(arg, "path"));
    if (op == "/2/sharing/share_folder") return Share(arg);
    if (op == "/2/sharing/add_folder_member") return AddMemberRequest(arg);
    if (op == "/2/sharing/remove_folder_member") return Remove(arg);
    if (op == "/2/sharing/mount_folder") return Mount(arg);
    if (op == "/2/sharing/create_shared_link_with_settings") return Link(arg);
    std::lock_guard<std::mutex> guard(m_lock);
    if (op == "/2/sharing/list_folders") return ListFolders(0);
    if (op == "/2/sharing/list_folder_members") {
        // ListMembers dereferences the result of Find, so the id is checked first, here and in the
        // continue branch.
        if (!Find(JsonArgument(arg, "shared_folder_id"))) return Refusal("access_error/invalid_id/");
        return ListMembers(JsonArgument(arg, "shared_folder_id"), 0);
    }
    std::string id;
    size_t offset = 0;
    std::string cursor = JsonArgument(arg, "cursor");
    if (op == "/2/sharing/list_folders/continue" && ParseCursor(cursor, "sf", &id, &offset))
        return ListFolders(offset);
    if (op == "/2/sharing/list_folder_members/continue" && ParseCursor(cursor, "sm", &id, &offset) && Find(id))
        return ListMembers(id, offset);
    // Reached by a malformed cursor, one of the other listing's kind, or a member cursor with an
    // unknown id.
    return Refusal("invalid_cursor/");
}

std::string FakeCloudSharing::Metadata(const std::string& path) {
    // An empty answer hands the request back to the server's built-in handling, which then reports
    // the missing path.
    if (!m_server.Exists(path)) return "";
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Folder& folder : m_folders) {
        // Unmounted folders have an empty path and are skipped, so they cannot match a request.
        if (folder.path.empty() || Lower(folder.path) != Lower(path)) continue;
        // The prefix test on access makes both "viewer" and "viewer_no_comment" read-only.
        return CloudJsonReply(200, "{\".tag\":\"folder\",\"name\":" + Json(folder.name) + ",\"path_display\":" +
                                       Json(folder.path) + ",\"path_lower\":" + Json(Lower(folder.path)) +
                                       ",\"id\":\"id:" + folder.id + "\",\"shared_folder_id\":" + Json(folder.id) +
                                       ",\"sharing_info\":{\"read_only\":" +
                                       (folder.access.rfind("viewer", 0) == 0 ? "true" : "false") +
                                       ",\"shared_folder_id\":" + Json(folder.id) + "}}");
    }
    return "";  // not a shared folder: the plain metadata
}

std::string FakeCloudSharing::Share(const std::string& arg) {
    std::string path = JsonArgument(arg, "path");
    if (path.empty() || !m_server.Exists(path)) return Refusal("bad_path/not_found/..");
    std::lock_guard<std::mutex> guard(m_lock);
    std::string lower = Lower(path);
    for (const Folder& folder : m_folders) {
        if (folder.path.empty()) continue;
        std::string root = Lower(folder.path);
        if (root == lower) return Refusal("bad_path/already_shared/..");
        // Shared folders may not nest in either direction. The added slash keeps siblings apart:
        // with "/docs" shared, "/docs/x" is inside it but "/docs2" is not.
        if (lower.rfind(root + "/", 0) == 0) return Refusal("bad_path/inside_shared_folder/..");
        if (root.rfind(lower + "/", 0) == 0) return Refusal("bad_path/contains_shared_folder/..");
    }
    Folder folder{NewId(), path.substr(path.rfind('/') + 1), path, "owner", {{kOwnerEmail, "owner", false}}};
    m_folders.push_back(folder);
    // substr(1) drops the opening brace of the folder's JSON, so its members continue the object
    // begun with the .tag.
    return CloudJsonReply(200, "{\".tag\":\"complete\"," + FolderJson(folder).substr(1));
}

std::string FakeCloudSharing::AddMemberRequest(const std::string& arg) {
    std::string email = JsonArgument(arg, "email");
    std::string level = AccessLevel(arg);
    // Malformed arguments are turned down with 400 before any folder is looked up. "owner" is no
    // accepted level, so ownership cannot be granted this way.
    if (arg.find("\"members\":[") == std::string::npos || (level != "editor" && level != "viewer" &&
                                                          level != "viewer_no_comment"))
        return BadRequest("Error in call to API function \"sharing/add_folder_member\"");
    std::lock_guard<std::mutex> guard(m_lock);
    Folder* folder = Find(JsonArgument(arg, "shared_folder_id"));
    if (!folder) return Refusal("access_error/invalid_id/");
    if (folder->access != "owner" && folder->access != "editor") return Refusal("access_error/no_permission/");
    if (email.find('@') == std::string::npos) return Refusal("bad_member/invalid_email/");
    // Adding an address already present, in whatever case, succeeds but changes nothing, and the
    // old level stays. A new address starts as an invitee.
    bool known = std::any_of(folder->members.begin(), folder->members.end(),
                             [&](const Member& m) { return Lower(m.email) == Lower(email); });
    if (!known) folder->members.push_back({email, level, true});
    return CloudJsonReply(200, "null");
}

std::string FakeCloudSharing::Remove(const std::string& arg) {
    if (arg.find("\"leave_a_copy\":") == std::string::npos)
        return BadRequest("Error in call to API function \"sharing/remove_folder_member\"");
    std::string email = Lower(JsonArgument(arg, "email"));
    std::lock_guard<std::mutex> guard(m_lock);
    Folder* folder = Find(JsonArgument(arg, "shared_folder_id"));
    if (!folder) return Refusal("access_error/invalid_id/");
    // Owners are left out of the match, so an attempt to remove one is answered as not_a_member.
    auto it = std::find_if(folder->members.begin(), folder->members.end(),
                           [&](const Member& m) { return Lower(m.email) == email && m.access != "owner"; });
    if (it == folder->members.end()) return Refusal("member_error/not_a_member/");
    folder->members.erase(it);
    // The member is already gone when the job id is returned; the reply merely has the shape of an
    // asynchronous job.
    return CloudJsonReply(200, "{\".tag\":\"async_job_id\",\"async_job_id\":\"job-" + std::to_string(++m_serial) +
                                   "\"}");
}

std::string FakeCloudSharing::Mount(const std::string& arg) {
    std::string path;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Folder* folder = Find(JsonArgument(arg, "shared_folder_id"));
        if (!folder) return Refusal("access_error/invalid_id/");
        if (!folder->path.empty()) return Refusal("already_mounted/");
        // The path is set under the lock before the server is called, so a second mount arriving
        // in between gets already_mounted.
        folder->path = path = "/" + folder->name;
    }
    m_server.PutFolder(path);
    std::lock_guard<std::mutex> guard(m_lock);
    // The folder is looked up again because the lock was released in between. Nothing here removes
    // folders, so the lookup succeeds.
    return CloudJsonReply(200, FolderJson(*Find(JsonArgument(arg, "shared_folder_id"))));
}

// With a page size of 2 and three folders, the first page holds entries 0 and 1 and the cursor
// "sf|-|2"; the next holds entry 2 and no cursor, which ends the listing. The dash fills the id
// place that ParseCursor requires. An offset past the end gives an empty last page.
std::string FakeCloudSharing::ListFolders(size_t offset) {
    size_t end = std::min(m_folders.size(), offset + m_pageSize);
    std::string body = "{\"entries\":[";
    for (size_t i = offset; i < end; i++) body += (i > offset ? "," : "") + FolderJson(m_folders[i]);
    body += "]";
    if (end < m_folders.size()) body += ",\"cursor\":\"sf|-|" + std::to_string(end) + "\"";
    return CloudJsonReply(200, body + "}");
}

std::string FakeCloudSharing::ListMembers(const std::string& id, size_t offset) {
    std::vector<Member> all = Find(id)->members;
    // Joined members go before invitees, each group in its own order, and offsets count in this
    // combined order. With a page size of 2 and owner, invitee A, member B, page one has owner and
    // B as users, and page two has A as invitee.
    std::stable_partition(all.begin(), all.end(), [](const Member& m) { return !m.invitee; });
    size_t end = std::min(all.size(), offset + m_pageSize);
    std::string users, invitees;
    for (size_t i = offset; i < end; i++) {
        const Member& m = all[i];
        std::string access = "{\"access_type\":{\".tag\":" + Json(m.access) + "},";
        if (m.invitee) {
            invitees += (invitees.empty() ? "" : ",") + access + "\"invitee\":{\".tag\":\"email\",\"email\":" +
                        Json(m.email) + "},\"permissions\":[],\"is_inherited\":false}";
        } else {
            users += (users.empty() ? "" : ",") + access + "\"user\":{\"account_id\":\"dbid:" + std::to_string(i) +
                     "\",\"email\":" + Json(m.email) + ",\"display_name\":\"x\",\"same_team\":false}," +
                     "\"permissions\":[],\"is_inherited\":false}";
        }
    }
    std::string body = "{\"users\":[" + users + "],\"groups\":[],\"invitees\":[" + invitees + "]";
    if (end < all.size()) body += ",\"cursor\":\"sm|" + id + "|" + std::to_string(end) + "\"";
    return CloudJsonReply(200, body + "}");
}

std::string FakeCloudSharing::Link(const std::string& arg) {
    std::string path = JsonArgument(arg, "path");
    if (path.empty() || !m_server.Exists(path)) return Refusal("path/not_found/..");
    std::lock_guard<std::mutex> guard(m_lock);
    // One link per path, compared without case; a repeated request is refused instead of getting
    // the earlier URL.
    if (std::find(m_links.begin(), m_links.end(), Lower(path)) != m_links.end())
        return Refusal("shared_link_already_exists/..");
    m_links.push_back(Lower(path));
    std::string name = path.substr(path.rfind('/') + 1);
    std::string url = "https://www.example.test/s/" + std::to_string(++m_serial) + "?dl=0";
    return CloudJsonReply(200, "{\".tag\":\"file\",\"url\":" + Json(url) + ",\"name\":" + Json(name) +
                                   ",\"path_lower\":" + Json(Lower(path)) +
                                   ",\"link_permissions\":{\"can_revoke\":true}}");
}

}  // namespace testfakes
