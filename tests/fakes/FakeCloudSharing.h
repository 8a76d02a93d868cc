#pragma once
// The sharing endpoints of the fake cloud provider, written from the provider's published
// HTTP contract: share a folder, add and remove members (by e-mail), mount a folder shared
// with the account, list shared folders and members in cursor pages, shared links, and
// "sharing_info" in the metadata of shared folders and of what they hold. Attaches itself
// to a FakeCloudServer (which must outlive it) for as long as it lives.
#include <mutex>
#include <string>
#include <vector>

#include "fakes/FakeCloudServer.h"

namespace testfakes {

class FakeCloudSharing {
public:
    // The signed-in account's own address, listed as owner of the folders it shares.
    static constexpr const char* kOwnerEmail = "owner@example.test";

    struct Member {
        std::string email;
        std::string access;  // "owner", "editor", "viewer", "viewer_no_comment"
        bool invitee = false;
        bool operator==(const Member&) const = default;
    };

    explicit FakeCloudSharing(FakeCloudServer& server);
    ~FakeCloudSharing();

    // The account shares the folder at path (already in the server's tree); its id.
    std::string ShareOwnFolder(const std::string& path);
    // Another account shares a folder named name with this one at access; mountedAt
    // non-empty means it is mounted there already (and put in the tree). Its id.
    std::string AddIncoming(const std::string& name, const std::string& access, const std::string& mountedAt = "");
    void AddMember(const std::string& id, const Member& member);
    std::vector<Member> Members(const std::string& id);
    // Where the folder is mounted in this account ("" when not).
    std::string MountedAt(const std::string& id);
    // Entries per page of both listings.
    void SetPageSize(size_t entries);

private:
    struct Folder {
        std::string id;
        std::string name;
        std::string path;  // display path in this account, "" when not mounted
        std::string access;
        std::vector<Member> members;
    };

    std::string Answer(const CloudRequest& request);
    std::string Metadata(const std::string& path);
    std::string Share(const std::string& arg);
    std::string AddMemberRequest(const std::string& arg);
    std::string Remove(const std::string& arg);
    std::string Mount(const std::string& arg);
    std::string ListFolders(size_t offset);
    std::string ListMembers(const std::string& id, size_t offset);
    std::string Link(const std::string& arg);
    Folder* Find(const std::string& id);
    std::string FolderJson(const Folder& folder);
    std::string NewId();

    FakeCloudServer& m_server;
    std::mutex m_lock;  // guards everything below
    std::vector<Folder> m_folders;
    std::vector<std::string> m_links;
    size_t m_pageSize = 100;
    int m_serial = 0;
};

}  // namespace testfakes
