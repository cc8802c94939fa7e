// Every byte vector the message tables give, in both directions where both apply.
#include "ProtoTestSupport.h"

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

using google::protobuf::TextFormat;
using google::protobuf::util::MessageDifferencer;

TEST(ProtoGoldenVectors, EncodeAndDecode)
{
    // Each row holds a message type, its text form, the expected bytes in hex and a direction; the
    // minimum of 30 rows keeps an empty or cut-short table from passing.
    const auto rows = prototest::readTable("golden_vectors.tsv");
    ASSERT_GE(rows.size(), 30u);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        const std::string& type = row[0];
        const std::string& text = row[1];
        const std::string bytes = prototest::hexToBytes(row[2]);
        const std::string& direction = row[3];
        SCOPED_TRACE(type + " { " + text + " } " + row[2] + " " + direction);

        auto expected = prototest::newMessage(type);
        ASSERT_NE(expected, nullptr);
        TextFormat::Parser parser;
        parser.AllowPartialMessage(true); // some vectors show incomplete messages
        ASSERT_TRUE(parser.ParseFromString(text, expected.get()));

        if (direction == "encode" || direction == "both") {
            std::string out;
            // Partial serialization allows missing required fields, and the output is compared as
            // hex so a mismatch prints readably.
            ASSERT_TRUE(expected->SerializePartialToString(&out));
            EXPECT_EQ(prototest::bytesToHex(out), row[2]);
        }
        if (direction == "decode" || direction == "both") {
            auto parsed = prototest::newMessage(type);
            // Parsing must yield a message equal field by field to the one read from text; a
            // direction other than the three words runs neither branch.
            ASSERT_TRUE(parsed->ParsePartialFromString(bytes));
            EXPECT_TRUE(MessageDifferencer::Equals(*parsed, *expected)) << parsed->ShortDebugString();
        }
    }
}
