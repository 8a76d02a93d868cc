// A stand-alone web server for load and speed checks (tools/web_load_check.sh): serves
// a folder on 127.0.0.1, answers "/hello" with a short page from a handler and serves
// the account pages ("/logon").
// Usage: web_serve <folder> <port>. Runs until SIGINT or SIGTERM. The rate limits are
// lifted (one loopback address makes every connection of a load test).
#include <arpa/inet.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "framework/web/LWebListener.h"
#include "framework/web/LWebLogonPages.h"
#include "framework/web/LWebRateTable.h"
#include "framework/web/LWebRegistry.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void Hello(LWebRequest& request) {
    static const char kPage[] = "<html><body><p>Hello</p></body></html>";
    LWebPrintf(request, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %zu\r\n\r\n%s", sizeof kPage - 1,
               kPage);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s <folder> <port>\n", argv[0]);
        return 2;
    }
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    LWebRateSetLimitFactor(1000000);
    LWebRegisterHandler("hello", Hello, false);
    LWebRegisterAccountPages();
    LWebListener listener;
    snprintf(listener.webRoot, sizeof listener.webRoot, "%s", argv[1]);
    listener.port = (uint16_t)atoi(argv[2]);
    listener.bindAddress = htonl(INADDR_LOOPBACK);
    listener.Start(20);
    while (!g_stop) pause();
    listener.Shutdown();
    return 0;
}
