#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace httptest {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;

// The context carries both issuer and subject so that "hash" and "keyid:always" are computed from
// the right certificates; X509_add_ext keeps its own copy, so the local extension is freed whether
// or not adding succeeded.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) {
        return false;
    }
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// issuer/issuerKey null: self-signed.
Cert makeCert(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
              const char* altNames)
{
    Cert cert(X509_new());
    if (!cert) {
        return nullptr;
    }
    X509* x = cert.get();
    // The value 2 means X.509 v3, which the extensions below need.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Valid from one hour before now until seven days after it.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7L * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer, the certificate names itself as issuer and is signed with its own key
    // further down.
    X509* signer = issuer != nullptr ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    bool ok = addExtension(x, signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        ok = ok && addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // A leaf's authority key identifier is taken from the CA's subject key identifier;
        // altNames must not be null on this branch.
        ok = ok && addExtension(x, signer, NID_authority_key_identifier, "keyid:always") &&
             addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             addExtension(x, signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(x, signer, NID_subject_alt_name, altNames);
    }
    ok = ok && X509_sign(x, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0;
    // Any failed step returns null, and the partly built certificate is freed by its unique_ptr.
    return ok ? std::move(cert) : nullptr;
}

bool writeCert(const std::string& path, X509* cert)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    const bool ok = PEM_write_X509(f, cert) == 1;
    return std::fclose(f) == 0 && ok;
}

bool writeKey(const std::string& path, EVP_PKEY* key)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    // The permissions are narrowed before the key is written, and the key is stored unencrypted.
    chmod(path.c_str(), 0600);
    const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool makeTestCertificates(const std::string& dir, TestCertificates* out, std::string* error)
{
    auto fail = [error](const char* why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    // An existing folder is reused; the files in it are overwritten because they are opened with
    // "w".
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail("cannot make the certificate folder");
    }
    Pkey caKey(EVP_EC_gen("P-256"));
    Pkey serverKey(EVP_EC_gen("P-256"));
    Pkey otherKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey || !otherKey) {
        return fail("key generation failed");
    }
    Cert ca = makeCert(caKey.get(), "Loopback Test CA", 1, nullptr, nullptr, nullptr);
    if (!ca) {
        return fail("CA certificate failed");
    }
    Cert server = makeCert(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get(), "IP:127.0.0.1,DNS:localhost");
    Cert other = makeCert(otherKey.get(), "other.invalid", 3, ca.get(), caKey.get(), "DNS:other.invalid");
    if (!server || !other) {
        return fail("server certificate failed");
    }
    TestCertificates files;
    files.caFile = dir + "/ca.pem";
    files.serverCert = dir + "/server.pem";
    files.serverKey = dir + "/server.key";
    files.otherCert = dir + "/other.pem";
    files.otherKey = dir + "/other.key";
    if (!writeCert(files.caFile, ca.get()) || !writeCert(files.serverCert, server.get()) ||
        !writeKey(files.serverKey, serverKey.get()) || !writeCert(files.otherCert, other.get()) ||
        !writeKey(files.otherKey, otherKey.get())) {
        return fail("cannot write the certificate files");
    }
    // out is filled only after every file has been written.
    if (out != nullptr) {
        *out = files;
    }
    return true;
}

} // namespace httptest
