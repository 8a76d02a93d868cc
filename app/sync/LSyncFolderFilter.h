#pragma once
// Which top folders of the shared data folder the sync carries. Any thread.
#include <strings.h>

class LSyncFolderFilter {
public:
    virtual ~LSyncFolderFilter() = default;
    virtual bool Accept(const char* folderName) = 0;
};

// The application's filter: the web server's own folder stays on each device.
class LSyncWebFolderFilter : public LSyncFolderFilter {
public:
    bool Accept(const char* folderName) override { return strcasecmp(folderName, "Web") != 0; }
};
