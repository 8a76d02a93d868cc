#pragma once
// The fixed numbers and outside programs of the mail transports, in one place. Tests
// replace them (as they set the CA bundle) so that nothing reaches a privileged port,
// an outside name or the system's own sendmail. Set before sending; any thread reads.
#include <netinet/in.h>

constexpr unsigned short kSmtpSubmissionPort = 587;
constexpr unsigned short kSmtpRelayPort = 25;
constexpr unsigned short kSmtpImplicitTlsPort = 465;

// Where mail for a domain is delivered directly: its exchanger's IPv4 address and port
// (address 0 when none resolves).
using LMailExchangerLookup = void (*)(struct sockaddr_in* address, const char* domain);

struct LMailConfig {
    unsigned short submissionPort = kSmtpSubmissionPort;
    unsigned short relayPort = kSmtpRelayPort;
    unsigned short implicitTlsPort = kSmtpImplicitTlsPort;
    LMailExchangerLookup exchangerLookup = nullptr;  // null: the DNS, on relayPort
    unsigned exchangerRetryPauseMs = 5000;  // between the two tries on an exchanger
    const char* sendmailProgram = "/usr/sbin/sendmail";
    // The name the client greets with; null asks the system (which may ask the DNS).
    const char* helloName = nullptr;
    // The recipient the settings check asks the server about (never sent to).
    const char* checkRecipient = "smtpcheck@solquen.com";
    // The second name of the X-Mailer line.
    const char* mailerHost = "www.solquen.com";
};

const LMailConfig& LMailGetConfig();
// Test seam: the tests point the mail services at fakes on loopback (null restores the
// defaults).
void LMailSetConfig(const LMailConfig* config);
