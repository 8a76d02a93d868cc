/*
 * Builds two certificate authorities and one leaf per CertKind, and writes them as PEM files that
 * servers and clients load by path. The leaves share one key, so the cases differ only in the
 * certificate: its dates, names or signer. The constructor reports no error itself; Ok turns true
 * only when every certificate was made and written.
 */
#include "fakes/TestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdio.h>

namespace testfakes {
namespace {

// The stem is shared by the two files of a kind, for example valid.pem and valid.key.
const char* Name(CertKind kind) {
    switch (kind) {
        case CertKind::Valid: return "valid";
        case CertKind::Expired: return "expired";
        case CertKind::WrongHost: return "wronghost";
        case CertKind::SelfSigned: return "selfsigned";
        case CertKind::UntrustedCa: return "untrusted";
    }
    return "x";
}

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    // X509_add_ext stores a copy, so the local extension is freed whether or not it worked.
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// issuer/issuerKey null: self-signed.
X509* MakeCert(EVP_PKEY* key, const char* commonName, const char* altNames, bool isCa, long fromDays, long toDays,
               X509* issuer, EVP_PKEY* issuerKey) {
    // Gives each certificate its own serial, as two from one issuer must not share a number.
    static long serial = 1;
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // Days become seconds relative to now. The expired leaf passes -30 and -1, so its validity
    // ended 86400 seconds ago.
    X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    // The key identifier is a hash of the public key, so the key must be set before this. Signing
    // comes last because the signature covers the extensions.
    bool ok = AddExtension(cert, signer, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "CA:FALSE") &&
              AddExtension(cert, signer, NID_subject_key_identifier, "hash") &&
              (!isCa || AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign")) &&
              (!altNames || AddExtension(cert, signer, NID_subject_alt_name, altNames)) &&
              X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

bool WriteCert(const std::string& path, X509* cert) {
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = PEM_write_X509(f, cert) == 1;
    fclose(f);
    return ok;
}

bool WriteKey(const std::string& path, EVP_PKEY* key) {
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(f);
    return ok;
}

}  // namespace

std::string TestPki::CertFile(CertKind kind) const { return m_dir.Sub(std::string(Name(kind)) + ".pem"); }
std::string TestPki::KeyFile(CertKind kind) const { return m_dir.Sub(std::string(Name(kind)) + ".key"); }

TestPki::TestPki() {
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* otherCaKey = EVP_EC_gen("P-256");
    EVP_PKEY* leafKey = EVP_EC_gen("P-256");
    // Leaves m_ok false, so the caller sees the failure through Ok.
    if (!caKey || !otherCaKey || !leafKey) return;
    const char* local = "DNS:localhost,IP:127.0.0.1";
    X509* ca = MakeCert(caKey, "Orvanta Test CA", nullptr, true, -1, 30, nullptr, nullptr);
    X509* otherCa = MakeCert(otherCaKey, "Orvanta Other CA", nullptr, true, -1, 30, nullptr, nullptr);
    struct Leaf {
        CertKind kind;
        X509* cert;
    } leaves[] = {
        {CertKind::Valid, MakeCert(leafKey, "localhost", local, false, -1, 30, ca, caKey)},
        {CertKind::Expired, MakeCert(leafKey, "localhost", local, false, -30, -1, ca, caKey)},
        {CertKind::WrongHost, MakeCert(leafKey, "other.invalid", "DNS:other.invalid", false, -1, 30, ca, caKey)},
        {CertKind::SelfSigned, MakeCert(leafKey, "localhost", local, false, -1, 30, nullptr, nullptr)},
        {CertKind::UntrustedCa, MakeCert(leafKey, "localhost", local, false, -1, 30, otherCa, otherCaKey)},
    };
    // Only the first authority goes into the bundle. The second is never written, which is what
    // makes the UntrustedCa leaf fail to verify.
    bool ok = ca && otherCa && WriteCert(CaBundle(), ca);
    for (const Leaf& leaf : leaves) {
        // After one failure nothing more is written, but the loop still runs on to free each
        // certificate; X509_free accepts null.
        ok = ok && leaf.cert && WriteCert(CertFile(leaf.kind), leaf.cert) && WriteKey(KeyFile(leaf.kind), leafKey);
        X509_free(leaf.cert);
    }
    X509_free(ca);
    X509_free(otherCa);
    EVP_PKEY_free(caKey);
    EVP_PKEY_free(otherCaKey);
    EVP_PKEY_free(leafKey);
    m_ok = ok;
}

TestPki& SharedTestPki() {
    // A function-local static is built once, even when several threads make the first call
    // together.
    static TestPki pki;
    return pki;
}

}  // namespace testfakes
