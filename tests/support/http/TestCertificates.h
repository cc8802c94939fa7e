#ifndef TESTS_SUPPORT_HTTP_TESTCERTIFICATES_H
#define TESTS_SUPPORT_HTTP_TESTCERTIFICATES_H

#include <string>

namespace httptest {

// PEM files made fresh for one test run; nothing here is trusted outside the test that made it.
struct TestCertificates {
    std::string caFile;     // the CA that signed both server certificates
    std::string serverCert; // for 127.0.0.1 and localhost
    std::string serverKey;
    std::string otherCert; // for another host only
    std::string otherKey;
};

// Writes ca.pem, server.pem, server.key, other.pem and other.key into dir (made if missing).
// False with a reason when OpenSSL or a file fails.
bool makeTestCertificates(const std::string& dir, TestCertificates* out, std::string* error);

} // namespace httptest

#endif
