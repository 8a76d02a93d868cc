/*
 * Works out which addresses the web server announces, gets its port through a router, and
 * remembers the outcome in the "Routing" preferences. The address functions turn a mode number
 * into text from the host name, an interface or a stored setting. The wizard tries the stored
 * address, then a public interface, then UPnP, then instructions for manual set-up, while the
 * recheck compares the current address with the stored one. Both leave a problem text and article
 * number behind, which the error functions hand to the caller later. The address source and name
 * lookup are plain globals without a lock, so replace them while no other routing call runs.
 */
#include "framework/net/Routing.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/core/LSettings.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LNetAddress.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LNetReachability.h"
#include "framework/net/UpnpDevice.h"

// The index is the local address mode, so the order must match the branches of
// RoutingGetPublicAddressText and the length must match kLocalAddressModeCount.
const char* const kLocalAddressModes[] = {"自動", "スタティック（静的） IP", "コンピュータ　ホスト", "ホスト FQDN",
                                           "パブリック IPを使用する"};
// The index is the number stored as PublicAddressMode: 2 reads DomainName instead of
// StaticIPAddress, and 0 is what the wizard writes after detecting an address.
const char* const kPublicAddressModes[] = {"静的IP（自動検出）", "静的IP（指定）", "ドメイン名を使用する", "不使用"};

namespace {

constexpr char kSection[] = "Routing";
constexpr char kTitle[] = "ルーティングテスト　ウィザード";
// The problems with their ports and address run past 260 bytes: they are stored whole.
constexpr size_t kProblemSize = 1024;
// Stored as ErrorKB beside the problem text it belongs to.
constexpr int kChangedArticle = 10220, kFirewallArticle = 10221, kUpnpArticle = 10222, kManualArticle = 10046;

bool MachinePublic(unsigned char a[4]) { return LNetGetPublicInterfaceAddress(a); }
bool MachinePrivate(unsigned char a[4]) { return GetLocalIpv4Address(a); }
RoutingAddressSource g_source = {MachinePublic, MachinePrivate};
RoutingNameLookup g_lookup = LNetGetComputerName;
unsigned g_lookupBoundMs = kRoutingNameLookupMs;

void HostName(char* out260) {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) snprintf(host, sizeof host, "127.0.0.1");
    snprintf(out260, 260, "%s", host);
}

// The reverse lookup may wait on a silent name server for long: it runs on a thread of
// its own and the dialog filling its list takes the host name once the bound is past.
void BoundedComputerName(char* out260) {
    // Shared by the waiting caller and the lookup thread. Each holds a shared_ptr, so a lookup
    // that ends long after the caller gave up still writes to live memory.
    struct Lookup {
        std::mutex lock;  // guards done and name
        std::condition_variable doneChanged;
        bool done = false;
        char name[260] = {};
    };
    auto state = std::make_shared<Lookup>();
    // Copied before the thread starts, so a later RoutingSetNameLookup can't change the function
    // under a running lookup.
    RoutingNameLookup lookup = g_lookup;
    std::thread([state, lookup] {
        char name[260] = {};
        // Runs on a local buffer without the lock; holding it here would keep the caller from
        // waking at its time limit.
        lookup(name);
        std::lock_guard<std::mutex> guard(state->lock);
        memcpy(state->name, name, sizeof name);
        state->done = true;
        state->doneChanged.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(state->lock);
    // The predicate covers a lookup that finished before the wait began, as well as spurious
    // wake-ups.
    if (state->doneChanged.wait_for(guard, std::chrono::milliseconds(g_lookupBoundMs), [&] { return state->done; })) {
        snprintf(out260, 260, "%s", state->name);
        return;
    }
    // Releases the lock first, so a lookup finishing now needn't wait for the host name call.
    guard.unlock();
    HostName(out260);
}

void Get(const char* key, char* out260) { LUserSettingsGetString(kSection, key, "", out260); }
void Set(const char* key, const char* value) { LSettingsSetUserString(kSection, key, value); }
// Only an empty value and exactly "0" count as off; "00" or "no" would be on.
bool On(const char* key) {
    char v[260];
    Get(key, v);
    return v[0] && strcmp(v, "0") != 0;
}

void Quad(const unsigned char a[4], char* out260) { snprintf(out260, 260, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]); }

void PrivateText(char* out260) {
    unsigned char a[4] = {};
    if (!g_source.privateAddress(a)) memset(a, 0, sizeof a);
    Quad(a, out260);
}

// The public interface address, else this computer's private one; private tells which.
void InterfaceText(char* out260, bool* isPrivate) {
    unsigned char a[4] = {};
    if (!g_source.publicInterface(a)) {
        if (!g_source.privateAddress(a)) memset(a, 0, sizeof a);
    }
    *isPrivate = LNetIsPrivateIPv4(a);
    Quad(a, out260);
}

// Text that doesn't parse as IPv4, such as a domain name or an empty setting, counts as not
// private.
bool TextIsPrivate(const char* text) {
    uint8_t a[4] = {};
    return LNetParseIPv4(text, a, nullptr) && LNetIsPrivateIPv4(a);
}

// The search and mapping on a UDP socket of its own: 0, 1 or 2.
int MapPort(LTaskMonitor& monitor, const char* client, int port, int publicPort, char* external260, bool* refused) {
    *refused = false;
    // Cleared before the first early return, so external260 is a valid string on failure too.
    external260[0] = 0;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 2;
    sockaddr_in any = {};
    any.sin_family = AF_INET;
    int r = 2;
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0)
        r = UpnpDiscoverAndMapPort(monitor, &fd, client, port, external260, publicPort, refused, false);
    // The UPnP call gets the address of fd and may change it, so the current value is tested again
    // and closed, not the one opened above.
    if (fd >= 0) close(fd);
    return r;
}

// The outside test, with the service's silence told apart: -1 when it could not be asked.
int TestFromOutside(LTaskMonitor& monitor, int port, char* seen260) {
    int r = LNetTestPortReachable(monitor, uint16_t(port), seen260);
    // A result of 0 without a seen address means there was no real answer. Keeping it apart from 2
    // stops the wizard from blaming a firewall for a service that stayed silent.
    if (r == 0 && !seen260[0]) return -1;
    return r;
}

// Article 0 goes with this problem. "Tested" stays untouched, since no test took place.
int Unanswered() {
    RoutingStoreError(kRoutingServiceUnanswered, 0);
    return 2;
}

}  // namespace

// Null and 0 are replaced separately, so a test can shorten the bound and keep the machine's
// lookup.
void RoutingSetNameLookup(RoutingNameLookup lookup, unsigned boundMs) {
    g_lookup = lookup ? lookup : LNetGetComputerName;
    g_lookupBoundMs = boundMs ? boundMs : kRoutingNameLookupMs;
}

void RoutingSetAddressSource(const RoutingAddressSource& source) {
    g_source.publicInterface = source.publicInterface ? source.publicInterface : MachinePublic;
    g_source.privateAddress = source.privateAddress ? source.privateAddress : MachinePrivate;
}

// Modes 2 and 3 give the host name and the looked-up name. Mode 4 goes through the stored public
// mode: with PublicAddressMode "2" it gives DomainName, otherwise StaticIPAddress, which may be
// empty.
void RoutingGetPublicAddressText(int mode, char* out260) {
    if (mode == 2) {
        HostName(out260);
    } else if (mode == 3) {
        BoundedComputerName(out260);
    } else if (mode == 4) {
        char publicMode[260];
        Get("PublicAddressMode", publicMode);
        RoutingGetConfiguredAddress(atoi(publicMode), out260);
    } else {
        PrivateText(out260);
    }
}

void RoutingFormatAddress(int mode, char* out260) {
    // Keeps the label index within the array. Mode 7, for example, gives the first label with the
    // private address.
    if (mode < 0 || mode > 4) mode = 0;
    char address[260];
    RoutingGetPublicAddressText(mode, address);
    snprintf(out260, 260, "%s [%s]", kLocalAddressModes[mode], address);
}

// Only what is stored: the address dialog offers to detect a public address that is
// not there yet, which a fallback to an interface address would hide.
void RoutingGetConfiguredAddress(int mode, char* out260) { Get(mode == 2 ? "DomainName" : "StaticIPAddress", out260); }

void RoutingSaveAddress(int mode, const char* text) {
    if (mode == 0 || mode == 1) Set("StaticIPAddress", text);
    if (mode == 2) Set("DomainName", text);
}

// Only reads, whatever its name suggests: the stored text decides the result, and a missing
// article number comes back as 0.
bool RoutingSetError(char* out260, int* article) {
    Get("Error", out260);
    char number[260];
    Get("ErrorKB", number);
    *article = atoi(number);
    return out260[0] != 0;
}

bool RoutingShowPendingError(char* out260, int* article) {
    // Returns before the flag is touched, so asking while no problem is stored doesn't use up the
    // one showing.
    if (!RoutingSetError(out260, article)) return false;
    char shown[260];
    // The old flag is read before "1" is written; the result depends on that earlier value.
    Get("ErrorDisplayed", shown);
    Set("ErrorDisplayed", "1");
    return shown[0] == 0 || strcmp(shown, "0") == 0;
}

void RoutingStoreError(const char* text, int article) {
    char number[16];
    snprintf(number, sizeof number, "%d", article);
    Set("Error", text);
    Set("ErrorKB", number);
}

void RoutingClearError() {
    LSettingsDeleteWithShadow(kSection, "Error");
    LSettingsDeleteWithShadow(kSection, "ErrorKB");
}

int RoutingRecheck(LTaskMonitor& monitor, int port, int* publicPort) {
    monitor.SetStatusText(kTitle, 0);
    char mode[260];
    Get("PublicAddressMode", mode);
    char stored[260];
    Get("StaticIPAddress", stored);
    // A missing mode reads as 0, so automatic detection is the default. Without UPnP only the
    // interfaces are looked at: a private address says nothing about the public one and is passed
    // over, while a public one that differs from the stored text is saved and reported.
    if (atoi(mode) == 0 && !On("UpdateuPNP")) {
        char address[260];
        bool isPrivate = false;
        InterfaceText(address, &isPrivate);
        if (!isPrivate && strcmp(address, stored) != 0) {
            Set("StaticIPAddress", address);
            RoutingStoreError("パブリックIPアドレスが前回の実行時とは異なります。ISPから静的IPを入手できない場合は、動的IPを使う必要があります。",
                              kChangedArticle);
        }
    } else if (atoi(mode) == 0) {
        monitor.SetStatusText("UPnP NATを確認中", 1);
        char client[260], external[260];
        PrivateText(client);
        bool refused = false;
        int r = MapPort(monitor, client, port, *publicPort, external, &refused);
        // A stop leaves the stored address, the problem and "Tested" as they were.
        if (r == 1 || monitor.IsStopRequested()) return 1;
        if (r != 0) {
            RoutingStoreError(refused ? "uPnpがルーター上で使用不可能になっています。" : "uPnpルーターの設定が変更しました。",
                              kUpnpArticle);
        } else if (strcmp(external, stored) != 0) {
            // The new address is saved along with the notice, so the next recheck compares against
            // it and finds no change unless it moves again.
            Set("StaticIPAddress", external);
            RoutingStoreError("パブリックIPアドレスが前回の実行時とは異なります。ISPから静的IPを入手できない場合は、動的IPを使う必要があります。",
                              kChangedArticle);
        } else {
            RoutingClearError();
        }
    }
    // Also reached with public modes other than 0, where nothing is compared. Problems are left in
    // the preferences, and the result is still 0.
    Set("Tested", "1");
    return 0;
}

// Each stage returns once it settles the matter, and later stages run only when it couldn't.
// "Tested" is set on every finished path, but not after a stop or an unanswered service. Addresses
// saved before a test remain even if that test fails or is stopped.
int RoutingTestWizard(LTaskMonitor& monitor, int port, int* publicPort) {
    monitor.SetStatusText(kTitle, 0);
    monitor.SetProgress(0.1);
    monitor.SetStatusText("プライベートアドレスを調べています", 1);
    char client[260];
    PrivateText(client);
    Set("LocalAddressMode", TextIsPrivate(client) ? "0" : "1");

    monitor.SetProgress(0.2);
    monitor.SetStatusText("パブリックアドレスを調べています", 1);
    char mode[260], configured[260];
    Get("PublicAddressMode", mode);
    Get(atoi(mode) == 2 ? "DomainName" : "StaticIPAddress", configured);
    // A stored private address can't be reached from the Internet, so it is dropped and detection
    // starts afresh. A domain name is kept and tested.
    if (atoi(mode) != 2 && TextIsPrivate(configured)) configured[0] = 0;
    char seen[260] = "";
    if (configured[0]) {
        // Success ends the wizard without touching the router, and the address seen from outside
        // replaces StaticIPAddress. A failed test falls through to detection.
        int r = TestFromOutside(monitor, *publicPort, seen);
        if (r == -1) return Unanswered();
        if (r == 1) return 1;
        if (r == 0) {
            RoutingClearError();
            Set("Tested", "1");
            Set("StaticIPAddress", seen);
            return 0;
        }
    }

    char address[260];
    bool isPrivate = false;
    InterfaceText(address, &isPrivate);
    if (!isPrivate) {
        Set("PublicAddressMode", "0");
        Set("StaticIPAddress", address);
        // No forwarding is needed here, and "0" also makes RoutingRemoveMapping leave the router
        // alone.
        Set("UpdateuPNP", "0");
        *publicPort = port;
        int r = TestFromOutside(monitor, port, seen);
        if (r == -1) return Unanswered();
        if (r == 1) return 1;
        if (r == 0) {
            RoutingClearError();
        } else {
            char text[kProblemSize];
            snprintf(text, sizeof text,
                     "接続テストに失敗しました。ファイアウォールの設定がTCP/IPポート%dをブロックしてないことを確認してください。", port);
            RoutingStoreError(text, kFirewallArticle);
        }
        Set("Tested", "1");
        return r;
    }

    monitor.SetProgress(0.4);
    monitor.SetStatusText("UPnP NATを確認中", 1);
    char external[260];
    bool refused = false;
    // The router is asked to pass *publicPort on to port at the client address, for example 8080
    // outside to 80 on this computer.
    int mapped = MapPort(monitor, client, port, *publicPort, external, &refused);
    monitor.SetProgress(0.6);
    if (mapped == 1 || monitor.IsStopRequested()) return 1;
    if (mapped == 0) {
        monitor.SetStatusText("ルーティング情報を保存しています", 1);
        // Saved before the outside test: the forwarding already exists, and RoutingRemoveMapping
        // needs UpdateuPNP "1" to take it away even when the test fails.
        Set("PublicAddressMode", "0");
        Set("StaticIPAddress", external);
        Set("UpdateuPNP", "1");
        monitor.SetProgress(0.8);
        monitor.SetStatusText("接続を確認しています", 1);
        int r = TestFromOutside(monitor, *publicPort, seen);
        if (r == -1) return Unanswered();
        if (r == 1) return 1;
        if (r == 0) {
            RoutingClearError();
        } else {
            char text[kProblemSize];
            snprintf(text, sizeof text,
                     "接続テストに失敗しました。ルーターのファイアウォールがTCP/IPポート%dをブロックしていないこと、また、"
                     "コンピュータのファイアウォールがポート%dをブロックしていないことを確認してください。",
                     *publicPort, port);
            RoutingStoreError(text, kFirewallArticle);
        }
        Set("Tested", "1");
        monitor.SetProgress(1.0);
        monitor.SetStatusText("完了", 1);
        return r;
    }
    monitor.SetStatusText("手動構成の準備中です", 1);
    char outside[260];
    // UPnP gave no address, so it is asked for from outside. If that fails too, the stored
    // settings stay as they are and only the instructions follow.
    if (LNetGetExternalAddress(monitor, outside) == 0) {
        monitor.SetStatusText("ルーティング情報を保存しています", 1);
        Set("PublicAddressMode", "0");
        Set("StaticIPAddress", outside);
        Set("UpdateuPNP", "0");
    }
    char text[kProblemSize];
    if (refused)
        snprintf(text, sizeof text,
                 "uPNPルーターが無効です。ルーターにログインし、パブリックポート%dから%sポート%dへTCP/IPポート転送を追加するか、"
                 "uPNPを有効にしてからもう一度お試しください。",
                 *publicPort, client, port);
    else
        snprintf(text, sizeof text,
                 "ルーターの構成が必要です。ルーターにログインし、パブリックポート%dから%sポート%dへTCP/IPポート転送を追加してください。",
                 *publicPort, client, port);
    RoutingStoreError(text, kManualArticle);
    Set("Tested", "1");
    // Returns 2 even when an address was found, because the user still has to set up the router.
    return 2;
}

int RoutingRemoveMapping(LTaskMonitor& monitor, int publicPort) {
    if (!On("UpdateuPNP")) return 0;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 2;
    sockaddr_in any = {};
    any.sin_family = AF_INET;
    int r = 2;
    if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0)
        r = UpnpDiscoverAndDeletePortMapping(monitor, &fd, publicPort, false);
    if (fd >= 0) close(fd);
    // Cleared only on success, so after a failure a later call tries the removal again.
    if (r == 0) Set("UpdateuPNP", "0");
    return r;
}
