/*
 * Plants records as raw files in a data folder and tells which files a later step touched. Walk
 * goes down the folder and gives each file its contents, inode and modification time, and
 * FolderChanges compares two such maps. Since inode and time stand beside the bytes, writing equal
 * content again still shows. Plant the records before the first snapshot, or they are reported as
 * added.
 */
#include "support/DataFolderSnapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/LMD5.h"
#include "support/TempDir.h"

namespace testsupport {

using namespace std::string_literals;

// The sound records agree with each other: invoice 1001 is 11 × 100 = 1100, payment P1 pays 300 of
// it, and customer Q's balance is the remaining 800. Quote Q1 is 2 × 100 less 10 %, so 180. Change
// one and the others must follow.
const std::vector<PlantedRecord>& ReadTestRecords() {
    // Records with a NUL inside need the s suffix, which keeps the literal's whole length; a plain
    // literal would end at the NUL when it becomes a std::string.
    static const std::vector<PlantedRecord> records = {
        {"Customers", "Q",
         "Contact=Q&Address=1-2-3%20Chiyoda&City=Tokyo&ZIPCode=100-0001&Country=Japan&ShipCity=Osaka&Balance=800"
         "&OpeningBalance=0&Active=1&Email=q%40example.jp&SalesPerson=S1&Group=G1"},
        {"Customers", "D", "Address=Kyoto&Balance=1%E"},
        {"Customers", "N", "Address=Nara\0&Balance=500"s},
        {"Customers", "E", ""},
        {"Items", "PEN", "Description=Pen&Value=100&Quantity=5&TaxRate=10&ManageInventory=1"},
        {"Items", "BAD", "Description=Bad&Value=1%E&Quantity=2"},
        {"Items", "NUL", "Description=Nul\0&Value=3"s},
        {"Items", "EMPTY", ""},
        {"SalesPerson", "S1", "Commission=5"},
        {"CustomerGroups", "G1", ""},
        {"Invoices", "1001",
         "Customer=Q&Date=2025-01-10&DueDate=2025-02-09&Total=1100&AmountPaid=300&ItemCount=1&Item1Code=PEN"
         "&Item1Qty=11&Item1UnitValue=100&Item1Description=Pen&Notes=n"},
        {"Invoices", "1002", "Customer=D&Date=2025-01-11&Total=1%E&ItemCount=0"},
        {"Invoices", "1003", "Customer=N\0&Total=5&ItemCount=0"s},
        {"Invoices", "1004", ""},
        {"InvoicesDrafts", "DFT1",
         "Customer=Q&Date=2025-01-12&ItemCount=1&Item1Code=PEN&Item1Qty=1&Item1UnitValue=100"},
        {"InvoicesRecurring", "RCR1",
         "Customer=Q&Date=2025-01-01&RecurStart=2025-02-01&RecurInterval=2&ItemCount=1&Item1Code=PEN&Item1Qty=1"
         "&Item1UnitValue=100&Total=100"},
        {"OrdersRecurring", "RCR2",
         "Customer=Q&Date=2025-01-01&RecurStart=2025-02-01&RecurInterval=2&RecurUpdatePrices=1&ItemCount=1"
         "&Item1Code=PEN&Item1Qty=1&Item1UnitValue=90&Total=90"},
        {"Quotes", "Q1",
         "Customer=Q&Date=2025-01-05&Status=0&Total=180&ItemCount=1&Item1Code=PEN&Item1Qty=2&Item1UnitValue=100"
         "&Item1Discount=10"},
        {"Quotes", "Q2", "Customer=D&Total=1%E"},
        {"Orders", "O1",
         "Customer=Q&Date=2025-01-06&Status=0&Total=300&ItemCount=1&Item1Code=PEN&Item1Qty=3&Item1UnitValue=100"},
        {"Orders", "O2", ""},
        {"CreditNotes", "C1",
         "Customer=Q&Date=2025-01-07&IsDraft=0&Total=100&ItemCount=1&Item1Code=PEN&Item1Qty=1&Item1UnitValue=100"},
        {"CreditNotes", "C2", "Customer=N\0&Total=1"s},
        {"Payments", "P1", "Customer=Q&Date=2025-01-12&InvoiceNumber=1001&Invoices=1001&Amount=300"},
        {"Payments", "P2", "Customer=D&Amount=1%E"},
        {"Payments", "P3", ""},
    };
    return records;
}

// Stops at the first record that cannot be written and leaves the earlier ones in place.
bool PlantRecords(const std::string& folder, const std::vector<PlantedRecord>& records) {
    for (const PlantedRecord& record : records) {
        // The result is ignored because records share tables, so the folder often exists already;
        // one that could not be made shows when WriteFile fails. Only one level is made, so folder
        // itself must exist.
        mkdir((folder + "/" + record.table).c_str(), 0700);
        if (!WriteFile(folder + "/" + record.table + "/" + record.id + ".dat", record.bytes)) return false;
    }
    return true;
}

namespace {

// Files up to this size are kept whole; a larger one (a planted file of 120 MB in each
// of seven tables) by its size and a digest of its bytes, read through one buffer: kept
// whole, three snapshots of them held gigabytes and took minutes on a loaded machine.
constexpr off_t kWholeBytesMax = 1 << 20;  // also the read buffer's size

std::string Contents(const std::string& path, off_t size) {
    if (size <= kWholeBytesMax) return ReadFile(path);
    // The path was a regular file at lstat but may have been replaced since: O_NOFOLLOW refuses a
    // link, and O_NONBLOCK keeps the open from waiting on a pipe.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return "unreadable";
    LMd5Context digest;
    unsigned long long total = 0;
    std::vector<unsigned char> buffer(kWholeBytesMax);
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) {
        total += size_t(n);
        LMd5Update(digest, buffer.data(), uint64_t(n));
    }
    close(fd);
    char hex[33];
    LMd5FinalHex(digest, hex);
    // The count is of bytes really read, not the size from lstat, so a file cut short in between
    // gives a different text.
    return std::to_string(total) + " bytes, MD5 " + hex;
}

// relative is "" at the top and grows by one name a level, so root "/t" gives keys like
// "Customers/Q.dat". Folders get no entry of their own: making or removing an empty one does not
// show. A folder that cannot be opened adds nothing.
void Walk(const std::string& root, const std::string& relative, FolderSnapshot& out) {
    DIR* dir = opendir((relative.empty() ? root : root + "/" + relative).c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string child = relative.empty() ? name : relative + "/" + name;
        struct stat st {};
        // lstat looks at a link itself, so a link to a folder is not entered and cannot lead the
        // walk in a circle. An entry gone since readdir is skipped.
        if (lstat((root + "/" + child).c_str(), &st) != 0) continue;
        // Whole nanoseconds, so that two writes within one second can differ: 2 s and 5 ns give
        // 2000000005.
        long long modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        if (S_ISDIR(st.st_mode))
            Walk(root, child, out);
        else if (S_ISREG(st.st_mode))
            out[child] = {Contents(root + "/" + child, st.st_size), st.st_ino, modified};
        else  // a pipe or a link to a device is never opened (it could wait, or never end)
            out[child] = {"", st.st_ino, modified};
    }
    closedir(dir);
}

}  // namespace

// A missing folder gives an empty map, not an error.
FolderSnapshot TakeFolderSnapshot(const std::string& folder) {
    FolderSnapshot out;
    Walk(folder, "", out);
    return out;
}

std::vector<std::string> FolderChanges(const FolderSnapshot& before, const FolderSnapshot& after) {
    std::vector<std::string> out;
    for (const auto& [path, state] : before) {
        auto found = after.find(path);
        if (found == after.end()) out.push_back(path + " removed");
        else if (found->second.bytes != state.bytes) out.push_back(path + " changed");
        else if (!(found->second == state)) out.push_back(path + " rewritten with the same bytes");
    }
    // The first loop cannot see paths that exist only in after, so they are found here and come
    // last, after the other changes.
    for (const auto& [path, state] : after)
        if (!before.count(path)) out.push_back(path + " added");
    return out;
}

}  // namespace testsupport
