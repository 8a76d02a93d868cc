/*
 * Builds the rows of the server list by joining a fixed table of names with host addresses. A host
 * is either written in the table or looked up in the provider table at run time. The finished
 * texts are kept in static strings and rebuilt only when a provider host differs from the last
 * call, so callers receive borrowed pointers and must not free them.
 */
#include "app/settings/EmailServerList.h"

#include <cstdio>
#include <string>

#include "framework/net/LOAuthProviders.h"

namespace {

// Says where an entry's host comes from: its own field, one of three provider table fields, or
// nowhere for the separator.
enum class Host { Literal, MailApi, Consumer, Business, Separator };

struct Entry {
    const char* name;
    Host kind;
    const char* host;  // Literal only
};

// The heading first, then the popular entries, the separator and the full list (nearly
// alphabetical). Hosts ending in ":25" take no TLS: picking them unticks the TLS box.
const Entry kEntries[] = {
    {"Gmail", Host::MailApi, nullptr},
    {"Hotmail / Live", Host::Consumer, nullptr},
    {"outlook.com", Host::Consumer, nullptr},
    {"Office 365", Host::Business, nullptr},
    {"Yahoo Mail", Host::Literal, "smtp.mail.yahoo.com"},
    {"Yahoo Japan", Host::Literal, "smtp.mail.yahoo.co.jp"},
    {nullptr, Host::Separator, nullptr},
    {"1&1 (1and1)", Host::Literal, "smtp.1and1.com"},
    {"1&1 Deutschland", Host::Literal, "smtp.1und1.de"},
    {"163", Host::Literal, "smtp.163.com"},
    {"AOL", Host::Literal, "smtp.aol.com"},
    {"AT&T", Host::Literal, "smtp.att.yahoo.com"},
    {"BT Connect", Host::Literal, "mail.btconnect.com:25"},
    {"BT Openworld", Host::Literal, "mail.btopenworld.com:25"},
    {"BT Internet", Host::Literal, "mail.btinternet.com:25"},
    {"Comcast", Host::Literal, "smtp.comcast.net"},
    {"Daum", Host::Literal, "smtp.daum.net"},
    {"earthlink.net", Host::Literal, "smtpauth.earthlink.net"},
    {"freenet", Host::Literal, "mx.freenet.de"},
    {"Gmail", Host::MailApi, nullptr},
    {"GMX (international)", Host::Literal, "mail.gmx.com"},
    {"GMX (German)", Host::Literal, "mail.gmx.net"},
    {"Hanmail", Host::Literal, "smtp.hanmail.net"},
    {"Hotmail", Host::Literal, "smtp.live.com"},
    {"Laposte", Host::Literal, "smtp.laposte.net"},
    {"Live", Host::Literal, "smtp.live.com"},
    {"mail.com", Host::Literal, "smtp.mail.com"},
    {"mail.ru", Host::Literal, "smtp.mail.ru"},
    {"Naver", Host::Literal, "smtp.naver.com"},
    {"NTL", Host::Literal, "smtp.ntlworld.com"},
    {"O2 (United Kingdom)", Host::Literal, "smtp.o2.co.uk:25"},
    {"O2 Online Deutschland", Host::Literal, "mail.o2online.de:25"},
    {"Office 365", Host::Business, nullptr},
    {"Orange", Host::Literal, "smtp.orange.fr"},
    {"outlook.com", Host::Consumer, nullptr},
    {"QQ", Host::Literal, "smtp.qq.com"},
    {"Rackspace", Host::Literal, "secure.emailsrvr.com"},
    {"Rambler", Host::Literal, "smtp.rambler.ru"},
    {"Sina", Host::Literal, "smtp.sina.com:25"},
    {"T-Online Deutschland", Host::Literal, "securesmtp.t-online.de"},
    {"Verizon", Host::Literal, "outgoing.verizon.net"},
    {"Verizon (Yahoo)", Host::Literal, "outgoing.yahoo.verizon.net"},
    {"web.de", Host::Literal, "smtp.web.de"},
    {"Yahoo AU/NZ", Host::Literal, "smtp.mail.yahoo.com.au"},
    {"Yahoo Mail", Host::Literal, "smtp.mail.yahoo.com"},
    {"Yahoo Mail Plus", Host::Literal, "plus.smtp.mail.yahoo.com"},
    {"Yahoo UK", Host::Literal, "smtp.mail.yahoo.co.uk"},
    {"Yahoo Japan", Host::Literal, "smtp.mail.yahoo.co.jp"},
    {"Yandex", Host::Literal, "smtp.yandex.com"},
    {"zoho Mail", Host::Literal, "smtp.zoho.com"},
};
// 50 entries with the separator; with the heading they make 51 of the 64 rows a caller provides.
// Entries beyond 63 would be cut off without notice.
constexpr size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];

// The texts live as long as the process; rebuilt when the provider hosts change.
std::string g_texts[kEntryCount];
// Empty at the start, while the joined hosts hold at least two line breaks, so the first call
// always builds the texts.
std::string g_hostsSeen;

// Gives null for the separator, which must therefore be skipped before its result is added to a
// string.
const char* HostOf(const Entry& entry) {
    const LOAuthProviders& providers = LOAuthGetProviders();
    switch (entry.kind) {
    case Host::MailApi: return providers.mailApiSmtpHost;
    case Host::Consumer: return providers.consumerSmtpHost;
    case Host::Business: return providers.businessSmtpHost;
    default: return entry.host;
    }
}

}  // namespace

void EmailServerListTexts(const char* (&rows)[64], size_t& count) {
    const LOAuthProviders& providers = LOAuthGetProviders();
    // The line breaks keep the parts apart: without them "a" + "bc" and "ab" + "c" would look the
    // same and a change would be missed.
    std::string hosts = std::string(providers.mailApiSmtpHost) + "\n" + providers.consumerSmtpHost + "\n" +
                        providers.businessSmtpHost;
    // Rebuilding assigns to the strings that earlier rows point into, so rows from a previous call
    // must be fetched again afterwards.
    if (hosts != g_hostsSeen) {
        g_hostsSeen = hosts;
        // A text reads like "AOL [smtp.aol.com]". The separator's string stays empty and is not
        // handed out.
        for (size_t i = 0; i < kEntryCount; i++)
            if (kEntries[i].kind != Host::Separator)
                g_texts[i] = std::string(kEntries[i].name) + " [" + HostOf(kEntries[i]) + "]";
    }
    count = 0;
    rows[count++] = kEmailServerHeading;
    // Text i lands in row i + 1, after the heading. The null row is the separator, not the end of
    // the list, so readers must go by count.
    for (size_t i = 0; i < kEntryCount && count < 64; i++)
        rows[count++] = kEntries[i].kind == Host::Separator ? nullptr : g_texts[i].c_str();
}
