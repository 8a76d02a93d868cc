#pragma once
// The folders that hold the businesses' records, as the user keeps them: the data root,
// the Shared folder (the default business's data folder) and every folder below it (its
// tables, Images, Web, Templates, the other businesses of "MultiBus" and their tables),
// leaving out the program's own session and log folders. A folder another local user
// could change is never read or written as it stands; it is not repaired silently
// either: the records in it may be the user's, and whoever could write them may have
// changed them. Nor is a folder of records that another user moved away from its name
// (a rename in a folder they could write) taken for gone: the user's own folder that
// holds those records is looked for beside it. The engine serves no pages while one
// fails, and the desktop tells the user which folder, why and what lies in it, and
// offers to make it private. Any thread (reads and changes folders only).
#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/core/LKeptFolder.h"
#include "framework/core/LStringLongTemplate.h"

// One folder that failed the check, and what lies in it that is not the user's alone:
// entries of another user, symbolic links, files with a second name.
struct LBusinessFolderFinding {
    std::string path;
    // Missing: a folder of records that is not there while a folder of the user's that
    // may be it lies beside (ownBeside). None: a sound folder with entries found in it
    // (only when entries are looked at).
    LKeptFolderFault fault = LKeptFolderFault::None;
    struct stat info {};
    std::vector<std::string> found;
    // For a folder of records that is missing or not the user's: the user's own folders
    // beside it that hold such records (full paths). One is put back at the name; with
    // none or several nobody can tell which is the user's.
    std::vector<std::string> ownBeside;
    // The data root, the Shared folder or another business's folder: made anew empty
    // it would open as a new business (the quick start over the user's records), so it
    // is only ever put back, never made anew.
    bool business = false;
};

enum class LBusinessFoldersLook {
    // each folder, and what lies in those that fail; every entry too while making
    // private left some in a sound folder, until none is left
    Folders,
    Entries,  // also every entry of the sound folders (after making private)
};

// Every folder that fails, outer folders before those inside them (empty: all sound).
// A link is not followed; a folder of another user is listed only as far as it lets.
std::vector<LBusinessFolderFinding> BusinessFoldersFind(LBusinessFoldersLook look = LBusinessFoldersLook::Folders);

// What is wrong with the finding's folder, in one sentence ("フォルダ … は他のユーザーも
// 書き込めます（0777）"; for a sound folder, that something in it is not the user's alone).
void BusinessFolderSentence(const LBusinessFolderFinding& finding, LStringLongTemplate<char>& out);
// The findings for the log and the windows: one sentence per folder ("フォルダ … は他の
// ユーザーも書き込めます（0777）。"), with found what lies in it (the first few names),
// and for a folder of records not where it belongs where the user's records are.
void BusinessFoldersDescribe(const std::vector<LBusinessFolderFinding>& findings, bool found,
                             LStringLongTemplate<char>& out);

// Whether making private can settle the findings without a guess: false (and why, with
// where the user's records lie, in out) when a folder of records is not where it
// belongs and no single folder of the user's beside it can be put back, or a business's
// folder is another user's with none of the user's beside it.
bool BusinessFoldersCanMakePrivate(const std::vector<LBusinessFolderFinding>& findings, LStringLongTemplate<char>& out);
// Whether a business's own folder (the data root, Shared, a business of MultiBus) is
// among the findings: the business cannot be opened as it stands.
bool BusinessFoldersBusinessAmong(const std::vector<LBusinessFolderFinding>& findings);

// Makes the folders private, outer ones first, as the user agreed: a folder of the
// user's that others may write becomes 0700, and whatever in it is another user's, a
// symbolic link or a file with a second name is moved aside ("<name>.untrusted-<date>",
// which nothing reads); a link, another user's folder or a file at a folder's name is
// moved aside the same way, and the user's own folder that was moved away is put back
// at the name (or, for a table with none of the user's beside it, an empty folder
// made). Nothing is deleted, and nothing is done when BusinessFoldersCanMakePrivate
// says no. Then the whole tree is looked at again, every entry too. done receives what
// was done and what is still wrong, one line each. True when nothing is.
bool BusinessFoldersMakePrivate(const std::vector<LBusinessFolderFinding>& findings, LStringLongTemplate<char>& done);

// For the engine: true (and the log told which folders and why) when a folder fails, so
// the web server does not start.
bool BusinessFoldersRefuseWeb();
// The log's first line of that refusal.
extern const char* const kBusinessFoldersWebRefused;
