#pragma once
// Records planted as raw bytes in a data folder, and what a read changed there: every
// file's bytes, inode and modification time before and after, so that a rewrite with the
// same bytes shows too. For the tests that show records and must store nothing.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct PlantedRecord {
    const char* table;
    const char* id;
    std::string bytes;
};

// Sound records without the customer's address caches, and in every table records with
// a value that does not read ("1%E"), with NUL bytes and empty: any rewrite changes them.
// The recurring order "RCR2" refreshes its prices from the items, and its price is not
// the item's; the quote "Q1" has a line discount.
const std::vector<PlantedRecord>& ReadTestRecords();
// Writes them into folder's tables (made when missing); false when one could not be.
bool PlantRecords(const std::string& folder, const std::vector<PlantedRecord>& records);

struct FileState {
    std::string bytes;
    ino_t inode = 0;
    long long modified = 0;
    bool operator==(const FileState&) const = default;
};
// Every file below a folder by its path there ("Customers/Q.dat"); the bytes of regular
// files only.
using FolderSnapshot = std::map<std::string, FileState>;
FolderSnapshot TakeFolderSnapshot(const std::string& folder);
// The files that changed, were added or removed: "<path> changed", "<path> added",
// "<path> removed", "<path> rewritten with the same bytes".
std::vector<std::string> FolderChanges(const FolderSnapshot& before, const FolderSnapshot& after);

}  // namespace testsupport
