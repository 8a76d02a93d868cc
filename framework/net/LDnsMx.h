#pragma once
// Where to deliver mail for a domain: its mail exchanger from the DNS (the one with the
// lowest preference), else the domain itself, on port 25. Any thread.
#include <netinet/in.h>

#include <cstddef>

// Asks the DNS for records of one type and class IN; the answer's length, or -1.
typedef int (*LDnsQueryFunction)(const char* domain, int type, unsigned char* answer, int size);

constexpr int kDnsAnswerSize = 512;
constexpr unsigned short kSmtpPort = 25;

// "domain" or "host:port". A spec naming a port is used as it is (no lookup); otherwise
// the exchanger (or the domain) resolved on port 25. An unresolvable host gives address 0.
void LDnsLookupMx(struct sockaddr_in* address, const char* domainSpec);
// The exchanger of lowest preference in an answer (the first listed among equals);
// false when the answer is malformed or holds no MX record.
bool LDnsBestMxHost(const unsigned char* answer, int length, char* host260);
// Test seam: the tests replace the resolver with canned answers (null restores the system's).
void LDnsSetQueryFunction(LDnsQueryFunction query);
