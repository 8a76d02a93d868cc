/*
 * Sweeps the folders directly inside each business folder and adds up the record files set aside
 * in them. FoldersIn only lists candidates; each must pass LKeptFolderCheck before its files are
 * touched.
 */
#include "app/records/BusinessRecordFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/records/BusinessList.h"
#include "framework/core/LKeptFolder.h"
#include "framework/store/LRecordSecondNames.h"

namespace {

// The folders in a business's folder, never through a link at its name.
std::vector<std::string> FoldersIn(const char* business) {
    std::vector<std::string> folders;
    int fd = LKeptFolderOpen(business);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        // After a successful fdopendir the descriptor belongs to dir and closedir releases it;
        // only when that call fails must it be closed here.
        if (fd >= 0) close(fd);
        return folders;
    }
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' || LKeptFolderIsSetAsideName(name)) continue;
        // Some file systems report no entry type, so unknown ones are kept and left to the
        // caller's check; known links and plain files drop out.
        if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) folders.push_back(std::string(business) + "/" + name);
    }
    closedir(dir);
    return folders;
}

}  // namespace

unsigned BusinessRecordFilesSetAside() {
    LBusinessList businesses;
    BusinessCollectList(businesses, LBusinessKinds::WithCurrencies);
    unsigned setAside = 0;
    for (uint64_t i = 0; i < businesses.GetCount(); i++)
        for (const std::string& table : FoldersIn(businesses.folders.Get(i)))
            if (LKeptFolderCheck(table.c_str()) == LKeptFolderFault::None)
                setAside += RecordFolderSetAsideSecondNames(table.c_str());
    return setAside;
}
