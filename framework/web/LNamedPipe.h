#pragma once
// The local stream socket of the engine link: where its file lives, the client's
// connect, and the check that a connecting peer is the same user. The socket file
// sits in a folder only its user can enter and is itself 0600. Any thread.
#include <sys/types.h>

#include "framework/core/LStringShortTemplate.h"

namespace LNamedPipe {

// ".spipe.<name>" in the Shared folder for the engine pipe, in the caches folder for
// any other name; "" (no socket is made or reached) when that folder fails the check of
// a folder the program keeps.
void GetPath(const char* name, LStringShortTemplate<char>& out);
// A non-blocking, close-on-exec stream socket connected to the pipe; -1 when the
// socket file is missing or the connect fails.
int Connect(const char* name);
// Creates, binds (file mode 0600) and listens on the socket at path, removing a stale
// file first; the descriptor is non-blocking and close-on-exec. -1 on failure.
int Listen(const char* path);
// True when the peer of a connected local socket runs as expectedUid.
bool PeerIsUser(int fd, uid_t expectedUid);

}  // namespace LNamedPipe
