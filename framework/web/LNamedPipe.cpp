#include "framework/web/LNamedPipe.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/core/LStandardFolders.h"
#include "framework/web/LEngineProtocol.h"

namespace {

bool FillAddress(const char* path, sockaddr_un& address) {
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    size_t length = strlen(path);
    // A path cut to fit would name another file: refuse it instead. An empty one would
    // bind a name of the abstract space, which anyone may take.
    if (length == 0 || length >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, path, length + 1);
    return true;
}

}  // namespace

namespace LNamedPipe {

void GetPath(const char* name, LStringShortTemplate<char>& out) {
    LStringShortTemplate<char> folder;
    bool sound = strcmp(name, kEnginePipeName) == 0 ? LStandardFolderPath(LStandardFolder::Shared, folder)
                                                    : LStandardFolderPath(LStandardFolder::Caches, folder);
    // In a folder another user could change, the socket could be theirs: a program that
    // connected would hand its requests to them.
    if (!sound) {
        out.Set("");
        return;
    }
    snprintf(out.GetText(), out.Size(), "%s/.spipe.%s", folder.GetText(), name);
}

int Connect(const char* name) {
    LStringShortTemplate<char> path;
    GetPath(name, path);
    sockaddr_un address;
    if (access(path.GetText(), F_OK) != 0 || !FillAddress(path.GetText(), address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

int Listen(const char* path) {
    sockaddr_un address;
    if (!FillAddress(path, address)) return -1;
    unlink(path);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // The file is born private: no moment exists in which another user could connect.
    mode_t old = umask(0177);
    int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    umask(old);
    if (bound != 0 || chmod(path, 0600) != 0 || listen(fd, 5) != 0) {
        close(fd);
        if (bound == 0) unlink(path);
        return -1;
    }
    return fd;
}

bool PeerIsUser(int fd, uid_t expectedUid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) return false;
    return credentials.uid == expectedUid;
}

}  // namespace LNamedPipe
