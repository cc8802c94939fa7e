/*
 * Checks that CCHttpClient verifies server certificates and host names over HTTPS. SetUp writes a
 * file and generates test certificates. One server then presents the server certificate and
 * another presents the other certificate. Each case sets the client's CA file and fetches the
 * file. It expects "over tls" only when the test CA is given and the certificate matches the
 * server. Otherwise it expects a failure whose error text names the certificate.
 */
#include "ContentServer.h"
#include "HttpTestUtil.h"
#include "TestCertificates.h"

#include "TempRoots.h"

#include <gtest/gtest.h>

using namespace httptest;

namespace {

class HttpTlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        roots.write("files/secret.txt", "over tls");
        std::string error;
        // The certificates are written under the temporary base directory, and the test stops if
        // they cannot be made.
        ASSERT_TRUE(makeTestCertificates(roots.base() + "tls", &certs, &error)) << error;
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void.
    std::unique_ptr<ContentServer> serve(const std::string& cert, const std::string& key)
    {
        ContentServer::Options options;
        options.root = roots.res();
        options.certFile = cert;
        options.keyFile = key;
        auto server = std::make_unique<ContentServer>(options);
        EXPECT_TRUE(server->ok()) << server->error();
        return server;
    }

    testsupport::TempRoots roots;
    TestCertificates certs;
    CCHttpClient client;
};

TEST_F(HttpTlsTest, CertificateAndHostAreVerified)
{
    auto server = serve(certs.serverCert, certs.serverKey);
    auto other = serve(certs.otherCert, certs.otherKey);
    const std::string port = std::to_string(server->port());
    struct Case {
        const char* name;
        std::string url;
        std::string caFile;
        bool succeeded;
        const char* errorPart; // in libcurl's text when it fails
    } cases[] = {
        {"system store only", "https://127.0.0.1:" + port + "/files/secret.txt", "", false, "certificate"},
        {"own CA, by address", "https://127.0.0.1:" + port + "/files/secret.txt", certs.caFile, true, ""},
        {"own CA, by name", "https://localhost:" + port + "/files/secret.txt", certs.caFile, true, ""},
        {"other host's certificate", "https://127.0.0.1:" + std::to_string(other->port()) + "/files/secret.txt",
         certs.caFile, false, "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client persists across cases, so each case sets its CA file, including the empty
        // one.
        client.setSslCaFile(c.caFile);
        const HeardEvent e = fetch(client, makeRequest(c.url, c.name));
        EXPECT_EQ(e.succeeded, c.succeeded) << e.error;
        if (c.succeeded) {
            EXPECT_EQ(e.code, 200);
            EXPECT_EQ(e.body, "over tls");
        } else {
            EXPECT_EQ(e.code, -1);
            EXPECT_TRUE(e.body.empty());
            EXPECT_NE(e.error.find(c.errorPart), std::string::npos) << e.error;
        }
    }
    // Only the two successful cases reach a request, and the handshakes that fail must never
    // become one.
    EXPECT_EQ(server->requestCount(), 2u) << "rejected handshakes never reach a request";
    EXPECT_EQ(other->requestCount(), 0u);
}

} // namespace
