#pragma once
// The web server's routing model: the address texts it announces on the local network
// and to the Internet, the routing test wizard (UPnP forwarding and a test from
// outside), the silent recheck at each web-server start, and the last routing problem
// with its knowledge-base article, all kept in the user's "Routing" preferences.
// Results: 0 done, 1 stopped, 2 failed. The caller's thread.
class LTaskMonitor;

// The labels of the local address modes (5) and the public address modes (4).
extern const char* const kLocalAddressModes[];
extern const char* const kPublicAddressModes[];
constexpr int kLocalAddressModeCount = 5;
constexpr int kPublicAddressModeCount = 4;

// Told when the reachability service could not be asked: nothing was tested.
constexpr char kRoutingServiceUnanswered[] =
    "接続テストを実行できませんでした。インターネット接続を確認してください。";

// The address text of a local address mode; a mode outside 2 to 4 gives this
// computer's private IPv4 address.
void RoutingGetPublicAddressText(int mode, char* out260);
// "<label> [<address text>]"; a mode above 4 counts as 0.
// Interface: the label and address text of a local address mode.
void RoutingFormatAddress(int mode, char* out260);
// "DomainName" for mode 2, else "StaticIPAddress" (empty when none is stored).
void RoutingGetConfiguredAddress(int mode, char* out260);
// Modes 0 and 1 store the static address, 2 the domain name, others nothing.
void RoutingSaveAddress(int mode, const char* text);
// "Error" and "ErrorKB"; true when a problem is stored.
bool RoutingSetError(char* out260, int* article);
// True once per stored problem ("ErrorDisplayed").
bool RoutingShowPendingError(char* out260, int* article);
void RoutingStoreError(const char* text, int article);
void RoutingClearError();

// At a web-server start with automatic routing on: the UPnP forwarding renewed, a
// changed public address noticed. 0 or 1.
int RoutingRecheck(LTaskMonitor& monitor, int port, int* publicPort);
// Works out the addresses, forwards the public port by UPnP behind a router and tests
// it from outside. A computer with a public address serves on its own port: publicPort
// becomes port.
int RoutingTestWizard(LTaskMonitor& monitor, int port, int* publicPort);
// Removes the forwarding of publicPort this program made ("UpdateuPNP" "1"), when
// Internet access goes off or the public port changes; then "UpdateuPNP" is "0".
int RoutingRemoveMapping(LTaskMonitor& monitor, int publicPort);

// Where the interface addresses come from. Null members stand for the machine's.
struct RoutingAddressSource {
    bool (*publicInterface)(unsigned char address[4]);
    bool (*privateAddress)(unsigned char address[4]);
};
// Test seam: the tests stand in for the machine's interface addresses.
void RoutingSetAddressSource(const RoutingAddressSource& source);

// Mode 3's reverse lookup and how long its text is waited for before the host name
// stands in. Null and 0 restore the machine's lookup and the bound.
constexpr unsigned kRoutingNameLookupMs = 3000;
using RoutingNameLookup = void (*)(char* name260);
// Test seam: the tests stand in a quick or a silent name server for the lookup.
void RoutingSetNameLookup(RoutingNameLookup lookup, unsigned boundMs);
