#pragma once
// Downloads into a file and the multipart file upload. A download follows at most one
// redirect when asked, never from https to plain http, and leaves no partial file: on
// failure the file is deleted. Results 0 done, 1 stopped, 2 failed.
#include <cstddef>

class LTaskMonitor;
struct LSocket;

// On a connected plain descriptor / on a connected LSocket (plain or TLS).
int LHttpDownloadToFile(LTaskMonitor& monitor, int* descriptor, const char* url, const char* filePath,
                        bool followRedirects);
int LHttpsDownloadToFile(LTaskMonitor& monitor, LSocket* socket, const char* url, const char* filePath,
                         bool followRedirects);
// Sends "GET <path> HTTP/1.0\r\nHost: <host>\r\n\r\n" exactly as given (either may be
// empty, for peers that expect a bare second request on a connection they opened) and
// reads the reply as a download, without redirects. Line breaks in either are refused.
int LHttpDownloadRequestToFile(LTaskMonitor& monitor, int* descriptor, const char* path, const char* host,
                               const char* filePath);
// Connect (with the TLS handshake: connectTimeoutMs, a minute unless the caller says),
// download, close. HttpDownloadToFile hands an https URL to HttpsDownloadToFile rather
// than fetching it in the clear.
constexpr unsigned kHttpDownloadConnectMs = 60000;
int HttpDownloadToFile(LTaskMonitor& monitor, const char* url, const char* filePath, bool followRedirects);
int HttpsDownloadToFile(LTaskMonitor& monitor, const char* url, const char* filePath, bool followRedirects,
                        unsigned connectTimeoutMs = kHttpDownloadConnectMs);

// Connects with the time-out and stores the raw reply (at most size - 1 bytes, NUL
// ended); the buffer is empty when the connection failed. 0, 1 stopped, 2 failed.
int HttpGetToBuffer(LTaskMonitor& monitor, const char* url, char* buffer, size_t size, unsigned timeoutMs);

// Uploads one file as the form field "file"; status gets the reply's status (0 when
// the reply line matched, whatever the status; the caller judges it).
int LHttpMultipartUpload(LTaskMonitor& monitor, const char* url, const char* filePath, const char* fileName,
                         const char* contentType, int* status, unsigned timeoutMs);
