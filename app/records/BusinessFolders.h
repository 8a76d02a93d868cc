#pragma once
// The folders that hold the businesses' records, as the user keeps them: the data root,
// the Shared folder (the default business's data folder) and every folder below it (its
// tables, Images, Web, Templates, the other businesses of "MultiBus" and their tables),
// leaving out the program's own session and log folders. A folder another local user
// could change is never read or written as it stands; it is not repaired silently
// either: the records in it may be the user's, and whoever could write them may have
// changed them. The engine serves no pages while one fails, and the desktop tells the
// user which folder, why and what lies in it, and offers to make it private. Any thread
// (reads and changes folders only).
#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/core/LKeptFolder.h"
#include "framework/core/LStringLongTemplate.h"

// One folder that failed the check, and what lies in it that is not the user's alone:
// entries of another user, symbolic links, files with a second name.
struct LBusinessFolderFinding {
    std::string path;
    LKeptFolderFault fault = LKeptFolderFault::None;
    struct stat info {};
    std::vector<std::string> found;
};

// Every folder that fails, outer folders before those inside them (empty: all sound).
// A link is not followed; a folder of another user is listed only as far as it lets.
std::vector<LBusinessFolderFinding> BusinessFoldersFind();

// The findings for the log and the windows: one sentence per folder ("フォルダ … は他の
// ユーザーも書き込めます（0777）。"), and with found, what lies in it (the first few names).
void BusinessFoldersDescribe(const std::vector<LBusinessFolderFinding>& findings, bool found,
                             LStringLongTemplate<char>& out);

// Makes the folders private, outer ones first, as the user agreed: a folder of the
// user's that others may write becomes 0700 and whatever in it is another user's or a
// symbolic link is moved aside ("<name>.untrusted-<date>", which nothing reads); a link,
// another user's folder or a file at a folder's name is moved aside the same way and an
// empty folder made in its place. Nothing is deleted. done receives what was done, one
// line each. True when every folder passes the check afterwards.
bool BusinessFoldersMakePrivate(const std::vector<LBusinessFolderFinding>& findings, LStringLongTemplate<char>& done);

// For the engine: true (and the log told which folders and why) when a folder fails, so
// the web server does not start.
bool BusinessFoldersRefuseWeb();
// The log's first line of that refusal.
extern const char* const kBusinessFoldersWebRefused;
