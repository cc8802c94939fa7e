/*
 * Tests the network frame layer. The client's frame builder is checked byte for byte against the
 * fake server codec. NetworkStreamParser is fed chunked streams through a small wrapper that
 * records each dispatched command id and plain body, together with the index of the chunk that
 * completed it. Further cases cover lengths the parser refuses, the length cap itself, and a sink
 * that halts parsing partway through a chunk.
 */
#include "FakeFrameCodec.h"
#include "NetworkFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Command id and plain (unscrambled) body as the sink receives them; pairs compare with ==, so a
// whole dispatch sequence can be checked in one expectation.
typedef std::pair<int, std::string> Dispatched;

// One parser state, fed chunk by chunk, recording dispatches with the chunk they completed in.
struct ParserUnderTest : NetworkStreamParser {
    std::vector<Dispatched> out;
    // Runs parallel to out: entry i is the chunkIndex passed to the feed call during which
    // dispatch i happened.
    std::vector<size_t> completedInChunk;

    // chunkIndex is only recorded, never interpreted, and defaults to 0 for single-chunk tests.
    // The sink always returns true, so parsing never stops early through this wrapper.
    ParseResult feed(const std::string& chunk, size_t chunkIndex = 0)
    {
        return NetworkStreamParser::feed(chunk.data(), static_cast<int>(chunk.size()),
                                         [&](int id, const std::string& plain) {
                                             out.emplace_back(id, plain);
                                             completedInChunk.push_back(chunkIndex);
                                             return true;
                                         });
    }
};

// Encodes with the fake server codec; magic and reserved keep their defaults except where a test
// overrides them to show the parser ignores them.
std::string frame(uint32_t id, const std::string& body, uint16_t magic = 0x5D6B, uint16_t reserved = 0)
{
    return fakenet::encodeFrame(id, body, magic, reserved);
}

} // namespace

TEST(NetFrame, HeartbeatIsBuiltByteExactAndParsesBack)
{
    NetworkPackagePtr built = buildNetworkFrame(20009, std::string("\x08\x00", 2));
    const std::string expectedHeader("\x5D\x6B\x00\x00\x4E\x29\x00\x00\x00\x00\x00\x02", 12);
    std::string expectedBody;
    // Each body byte is XORed with kBodyScrambleByte, so the 2-byte body stays 2 bytes and follows
    // the 12-byte header.
    expectedBody.push_back(static_cast<char>(0x08 ^ kBodyScrambleByte));
    expectedBody.push_back(static_cast<char>(0x00 ^ kBodyScrambleByte));
    EXPECT_EQ(built->data(), expectedHeader + expectedBody);
    // A zero scramble byte would make the XOR a no-op, and the byte-exact check above could not
    // tell a scrambled body from a plain one.
    EXPECT_NE(kBodyScrambleByte, 0);
    EXPECT_EQ(frameCommandId(*built), 20009);

    // The server's own codec agrees with the client's builder.
    EXPECT_EQ(built->data(), frame(20009, std::string("\x08\x00", 2)));

    ParserUnderTest p;
    // The parser undoes the scramble, so the sink sees the original two bytes.
    EXPECT_EQ(p.feed(built->data()), ParseResult::Consumed);
    ASSERT_EQ(p.out.size(), 1u);
    EXPECT_EQ(p.out[0], Dispatched(20009, std::string("\x08\x00", 2)));
}

TEST(NetFrame, ChunkingCases)
{
    const std::string a = frame(101, "alpha");
    const std::string b = frame(202, std::string("\0\x01\x02", 3));
    const std::string c = frame(303, "");
    const std::string d = frame(404, std::string(5000, 'd'));
    const std::string weird = frame(505, "odd", 0x1234, 0xBEEF);

    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<Dispatched> expected;
        std::vector<size_t> completedIn;
        PARSER_PACKAGE_STATUS endState;
    };
    std::vector<std::string> oneByte;
    for (char ch : a) {
        oneByte.emplace_back(1, ch);
    }
    // With one byte per chunk, a completes in the chunk that holds its final byte, whose index is
    // a.size() - 1.
    std::vector<size_t> lastByte = {a.size() - 1};
    const std::string abcd = a + b + c + d;
    const size_t cut1 = 7;                                   // inside a's header
    const size_t cut2 = a.size() + b.size() + c.size() + 20; // inside d's body
    // In the second case a's header is split at byte 7, so nothing completes in chunk 0. Chunk 1
    // finishes a, b and the empty c, then stops 20 bytes into d (its 12-byte header plus 8 body
    // bytes), so d completes in chunk 2, hence {1, 1, 1, 2}. An end state of PARSER_PACKAGE_HEADER
    // means the parser waits for a new header; PARSER_PACKAGE_BODY means a body is still owed.
    const std::vector<Case> cases = {
        {"one byte per chunk", oneByte, {{101, "alpha"}}, lastByte, PARSER_PACKAGE_HEADER},
        {"end of one, two whole, start of a fourth",
         {abcd.substr(0, cut1), abcd.substr(cut1, cut2 - cut1), abcd.substr(cut2)},
         {{101, "alpha"}, {202, std::string("\0\x01\x02", 3)}, {303, ""}, {404, std::string(5000, 'd')}},
         {1, 1, 1, 2},
         PARSER_PACKAGE_HEADER},
        {"chunk ends right after a header", {a.substr(0, 12)}, {}, {}, PARSER_PACKAGE_BODY},
        {"zero length at the end of a chunk, then a new header",
         {c, a},
         {{303, ""}, {101, "alpha"}},
         {0, 1},
         PARSER_PACKAGE_HEADER},
        {"magic and reserved bytes are not looked at", {weird}, {{505, "odd"}}, {0}, PARSER_PACKAGE_HEADER},
        {"partial fourth frame is kept",
         {a + b + c + d.substr(0, 30)},
         {{101, "alpha"}, {202, std::string("\0\x01\x02", 3)}, {303, ""}},
         {0, 0, 0},
         PARSER_PACKAGE_BODY},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A fresh parser per case, because parser state carries over between feed calls.
        ParserUnderTest p;
        for (size_t i = 0; i < tc.chunks.size(); ++i) {
            ASSERT_EQ(p.feed(tc.chunks[i], i), ParseResult::Consumed);
        }
        EXPECT_EQ(p.out, tc.expected);
        EXPECT_EQ(p.completedInChunk, tc.completedIn);
        EXPECT_EQ(p.status, tc.endState);
    }
}

TEST(NetFrame, ImpossibleLengthsStopTheStream)
{
    // 0x80000000 and 0xFFFFFFFF turn negative if read as a signed 32-bit int, and
    // kMaxFrameBodyLength + 1 is just past the cap; each must be refused.
    const uint32_t lengths[] = {0x80000000u, 0xFFFFFFFFu, kMaxFrameBodyLength + 1};
    for (uint32_t length : lengths) {
        SCOPED_TRACE(length);
        std::string header("\x5D\x6B\x00\x00\x00\x07\x00\x00", 8);
        unsigned char len[4];
        writeBigEndian32(len, length);
        header.append(reinterpret_cast<char*>(len), 4);
        ParserUnderTest p;
        EXPECT_EQ(p.feed(header + "tail"), ParseResult::BadLength);
        EXPECT_TRUE(p.out.empty());
        // The four trailing bytes must not be buffered as body once the length has been refused.
        EXPECT_EQ(p.body->getDataSize(), 0);
    }
    // The cap itself is allowed: only the header is consumed so far.
    std::string header("\x5D\x6B\x00\x00\x00\x07\x00\x00", 8);
    unsigned char len[4];
    writeBigEndian32(len, kMaxFrameBodyLength);
    header.append(reinterpret_cast<char*>(len), 4);
    ParserUnderTest p;
    EXPECT_EQ(p.feed(header), ParseResult::Consumed);
    // No body byte has arrived yet, so all kMaxFrameBodyLength bytes are still owed.
    EXPECT_EQ(p.bodyMissing, static_cast<int>(kMaxFrameBodyLength));
}

TEST(NetFrame, SinkCanStopTheParseMidChunk)
{
    const std::string bytes = frame(1, "x") + frame(2, "y") + frame(3, "z");
    ParserUnderTest p;
    int calls = 0;
    // Calls the base feed directly to supply a sink that returns true for the first frame and
    // false for the second; the third frame is never dispatched and the result is Stopped.
    ParseResult r =
        p.NetworkStreamParser::feed(bytes.data(), static_cast<int>(bytes.size()), [&](int, const std::string&) {
            ++calls;
            return calls < 2;
        });
    EXPECT_EQ(r, ParseResult::Stopped);
    EXPECT_EQ(calls, 2);
}
