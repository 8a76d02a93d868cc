#pragma once
// A throw-away certificate authority and leaf certificates for TLS tests, made with the
// OpenSSL library at test time in a temporary folder. Valid leaves name "localhost" and
// 127.0.0.1. Expensive enough (key generation) that a test suite makes one and shares it.
#include <string>

#include "support/TempDir.h"

namespace testfakes {

enum class CertKind {
    Valid,        // signed by the test CA, names localhost and 127.0.0.1
    Expired,      // signed by the test CA, valid until yesterday
    WrongHost,    // signed by the test CA, names other.invalid only
    SelfSigned,   // names localhost, signed by its own key
    UntrustedCa,  // names localhost, signed by a CA that is not in the bundle
};

class TestPki {
public:
    TestPki();
    bool Ok() const { return m_ok; }
    // The PEM bundle holding the test CA only.
    std::string CaBundle() const { return m_dir.Sub("ca.pem"); }
    std::string CertFile(CertKind kind) const;
    std::string KeyFile(CertKind kind) const;

private:
    testsupport::TempDir m_dir;
    bool m_ok = false;
};

// The test program's one TestPki, made on first use and kept to the program's end.
TestPki& SharedTestPki();

}  // namespace testfakes
