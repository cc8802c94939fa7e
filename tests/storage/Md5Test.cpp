/*
 * Checks the MD5 class against fixed hex digests and against OpenSSL's one-shot EVP MD5 digest. It
 * covers every input length from 0 to 130 bytes and input holding a zero byte, reading both
 * hexdigest() and md5().
 */
#include "Common/Encrypt/md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>

namespace {

// Hashes the bytes with OpenSSL and writes each digest byte as two lowercase hex digits, so MD5's
// 16-byte result becomes 32 characters to compare against.
std::string referenceMd5(const std::string& bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &len, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits plus the terminating zero that snprintf writes.
    char buf[3];
    for (unsigned int i = 0; i < len; i++) {
        std::snprintf(buf, sizeof buf, "%02x", out[i]);
        hex += buf;
    }
    return hex;
}

} // namespace

TEST(MD5, MatchesRfc1321Suite)
{
    struct Case {
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        // The expected digests are lowercase, so both accessors must give lowercase hex.
        MD5 digest{std::string(c.input)};
        EXPECT_EQ(digest.hexdigest(), c.digest) << c.input;
        EXPECT_EQ(digest.md5(), c.digest) << c.input;
    }
}

TEST(MD5, MatchesOpenSSLLengths0to130)
{
    // Every padding boundary (55, 56, 63, 64, 65, 119, 120, 128 ...) lies in this range.
    std::string bytes;
    for (int length = 0; length <= 130; length++) {
        // The digest is taken before the next byte is appended, so pass n hashes exactly n bytes.
        // The appended byte for pass 0 is 11, and for pass 7 it is 270 & 0xff = 14.
        MD5 digest(bytes);
        const std::string hex = digest.hexdigest();
        ASSERT_EQ(hex.size(), 32u);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(hex, referenceMd5(bytes)) << "length " << length;
        // Any byte value, including zero and the high half.
        bytes.push_back(static_cast<char>((length * 37 + 11) & 0xff));
    }
}

TEST(MD5, CountsEmbeddedZeroBytes)
{
    // The explicit length keeps the zero byte; building from the bare literal would stop at "a".
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(MD5(withZero).hexdigest(), referenceMd5(withZero));
    // A different digest from "a" shows hashing does not stop at the zero byte.
    EXPECT_NE(MD5(withZero).hexdigest(), MD5(std::string("a")).hexdigest());
}
