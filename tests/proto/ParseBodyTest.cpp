// The body reader of the receivers: intact and incomplete bodies read as ParseFromString reads
// them; a damaged body keeps only the top-level fields that end before the fault.
#include "ProtoTestSupport.h"

#include "Equip.pb.h"
#include "pb/ParseBody.h"

#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <vector>

using google::protobuf::util::MessageDifferencer;
using prototest::hexToBytes;

namespace {

// Collects the library's log lines while it lives.
class LogCapture {
public:
    // Empties the shared buffer and installs handle in place of the current log handler, keeping
    // that handler so the destructor can put it back. Building one capture per loop iteration
    // therefore starts each iteration with no lines.
    LogCapture()
    {
        lines().clear();
        m_previous = google::protobuf::SetLogHandler(&LogCapture::handle);
    }
    ~LogCapture() { google::protobuf::SetLogHandler(m_previous); }
    // Copying is forbidden: each copy's destructor would reinstall the same saved handler again.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A function-local static, because handle is a static callback with no object to reach. Every
    // capture shares this one buffer.
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> captured;
        return captured;
    }

private:
    // File and line are ignored. Only ERROR and FATAL are kept, so the counts the test checks are
    // of error lines alone.
    static void handle(google::protobuf::LogLevel level, const char*, int, const std::string& message)
    {
        if (level >= google::protobuf::LOGLEVEL_ERROR)
            lines().push_back(message);
    }
    google::protobuf::LogHandler* m_previous = nullptr;
};

// One table row: a trace label, the message type name given to newMessage, the body in spaced hex,
// the expected status, and how many leading body bytes the kept fields span.
struct BodyCase {
    const char* what;
    const char* type;
    const char* hex;
    BodyParse status;
    size_t keptBytes;
    const char* kept; // the message afterwards, in short text form
};

// Bytes in hex, with spaces between fields for the reader.
std::string bytesOf(const char* spacedHex)
{
    std::string hex;
    for (const char* c = spacedHex; *c; c++)
        if (*c != ' ')
            hex.push_back(*c);
    return hexToBytes(hex);
}

// The arena rows are "0a0d 0801 1002 1a0161 2004 2805 3801": a complete row of 13 bytes.
const BodyCase kCases[] = {
    {"repeated number cut at the end", "SellEquip", "0805 08", BodyParse::Damaged, 2, "equipIds: 5"},
    {"singular number cut", "OPArenaInfo", "0885", BodyParse::Damaged, 0, ""},
    {"string runs past the end", "MailInfo", "0807 1205 6162", BodyParse::Damaged, 2, "mailId: 7"},
    {"length of a record runs past the end", "OPArenaInfoRet", "1803 0a0d 0801 1002 1a0161 2004 2805 3801 0a20 0801",
     BodyParse::Damaged, 17,
     "areanFightInfo { playerId: 1 level: 2 name: \"a\" rank: 4 fightValue: 5 type: 1 } myRank: 3"},
    {"fault inside a nested record", "OPArenaInfoRet", "1803 0a0d 0801 1002 1a0161 2004 2805 3801 0a02 0885 2001",
     BodyParse::Damaged, 17,
     "areanFightInfo { playerId: 1 level: 2 name: \"a\" rank: 4 fightValue: 5 type: 1 } myRank: 3"},
    {"field number 0", "OPKillMember", "08b960 00", BodyParse::Damaged, 3, "targetPplayerId: 12345"},
    {"end-group tag at the top", "OPKillMember", "08b960 0c", BodyParse::Damaged, 3, "targetPplayerId: 12345"},
    {"unknown group left open", "OPKillMember", "08b960 0b 0801", BodyParse::Damaged, 3, "targetPplayerId: 12345"},
    {"intact", "OPKillMember", "08b960", BodyParse::Complete, 3, "targetPplayerId: 12345"},
    {"intact with an unknown field", "MailRewardRet", "0801 1007 1805", BodyParse::Complete, 6,
     "result: 1 mailId: 7 3: 5"},
    {"empty body, nothing required", "MailList", "", BodyParse::Complete, 0, ""},
    {"lacks only a required field", "MailRewardRet", "0801", BodyParse::MissingRequired, 2, "result: 1"},
    {"sign-in days cut after the first", "OPSevenSignInfoRet", "0801 08", BodyParse::Damaged, 2, "hasSevenSignDate: 1"},
    {"festival entry cut inside its claimed ids", "OPFestivalInfoRet",
     "0a0e 0803 1080dddb01 18c413 2065 2066 0a08 0804 1001 1802", BodyParse::Damaged, 16,
     "festivalInfos { festivalId: 3 remainTime: 3600000 addAmount: 2500 rewardId: 101 rewardId: 102 }"},
    {"spin reply cut inside the activity time", "OPTurnTableLotteryRet", "1005 1807 20d804 2880a3", BodyParse::Damaged,
     7, "myRank: 5 turnTableBaseId: 7 nextFreeLotteryTime: 600"},
    {"lacks a required field of a record", "OPArenaInfoRet", "1803 2001 2805 0a02 0801", BodyParse::MissingRequired, 10,
     "areanFightInfo { playerId: 1 } myRank: 3 fightCount: 1 remainTime: 5"},
};

} // namespace

// For each case, parseBody must give the expected status and kept message. That message must equal
// a plain parse of its first keptBytes bytes, so nothing from the damaged tail survives. The error
// lines logged must also match the case.
TEST(ParseBody, KeepsOnlyWholeFieldsOfADamagedBody)
{
    for (const BodyCase& c : kCases) {
        // Every failure below is labelled with the case's what text.
        SCOPED_TRACE(c.what);
        const std::string body = bytesOf(c.hex);
        auto message = prototest::newMessage(c.type);
        // An ASSERT here returns from the whole test, so the remaining cases are skipped.
        ASSERT_NE(message, nullptr);

        // Installed inside the loop, so the lines read below come from this case's parse only.
        LogCapture capture;
        const BodyParseResult result = parseBody(*message, body);
        EXPECT_EQ(result.status, c.status);
        // ok() holds only for Complete; MissingRequired is not ok.
        EXPECT_EQ(result.ok(), c.status == BodyParse::Complete);
        EXPECT_EQ(result.keptBytes, c.keptBytes);
        EXPECT_EQ(message->ShortDebugString(), c.kept);
        // What the bytes of the kept fields alone parse to.
        auto prefix = prototest::newMessage(c.type);
        // ParsePartial is used because MissingRequired prefixes lack required fields. The parse
        // must still succeed, so keptBytes has to end on a field boundary. Example: "1803 2001
        // 2805 0a02 0801" keeps all 10 bytes.
        ASSERT_TRUE(prefix->ParsePartialFromString(body.substr(0, result.keptBytes)));
        EXPECT_TRUE(MessageDifferencer::Equals(*message, *prefix));

        // A copy, since the buffer is cleared before the second round and these lines are compared
        // with it afterwards.
        const std::vector<std::string> ours = LogCapture::lines();
        if (c.status == BodyParse::Complete) {
            EXPECT_TRUE(ours.empty());
        } else if (c.status == BodyParse::Damaged) {
            // A damaged body logs one line naming the type in quotes and the byte where the kept
            // fields end. For example, "field number 0" must mention "\"OPKillMember\" at byte 3".
            ASSERT_EQ(ours.size(), 1u);
            EXPECT_NE(ours[0].find(std::string("\"") + c.type + "\" at byte " + std::to_string(c.keptBytes)),
                      std::string::npos)
                << ours[0];
        }
        // Damaged bodies are not compared with ParseFromString, which keeps more than parseBody
        // does (see the next test).
        if (c.status == BodyParse::Damaged)
            continue;

        // Intact or only incomplete: exactly what ParseFromString gives, with the same line.
        LogCapture::lines().clear();
        auto library = prototest::newMessage(c.type);
        // Both messages get field 99 before parsing. Equals then passes only if both parses clear
        // the message first.
        library->GetReflection()->MutableUnknownFields(library.get())->AddVarint(99, 1); // cleared by the parse
        message->GetReflection()->MutableUnknownFields(message.get())->AddVarint(99, 1);
        // ParseFromString fails exactly when a required field is missing, which is when ok() is
        // false.
        EXPECT_EQ(library->ParseFromString(body), result.ok());
        EXPECT_EQ(parseBody(*message, body).status, c.status);
        EXPECT_TRUE(MessageDifferencer::Equals(*message, *library));
        // Each of the two parses logs as many lines as the first parseBody call did. The library's
        // line comes first, then parseBody's, and both must equal that earlier line.
        ASSERT_EQ(LogCapture::lines().size(), 2 * ours.size());
        if (!ours.empty()) {
            EXPECT_EQ(LogCapture::lines()[0], ours[0]);
            EXPECT_EQ(LogCapture::lines()[1], ours[0]);
        }
    }
}

TEST(ParseBody, LibraryKeepsHalfReadNumbersThatParseBodyDrops)
{
    // Why receivers do not call ParseFromString: on this runtime the number cut at the end
    // comes back as a value the server never sent.
    SellEquip library;
    // Field 1 is read as 5, then a tag with no value follows. The library reports failure, yet
    // leaves a second element of 0.
    EXPECT_FALSE(library.ParseFromString(hexToBytes("080508")));
    ASSERT_EQ(library.equipids_size(), 2);
    EXPECT_EQ(library.equipids(1), 0);

    SellEquip ours;
    // A stale 77 is added first, so the single element checked below shows that parseBody empties
    // the field before reading.
    ours.add_equipids(77); // cleared first, as ParseFromString clears
    LogCapture capture;
    EXPECT_EQ(parseBody(ours, hexToBytes("080508")).status, BodyParse::Damaged);
    // Only the whole value 5 remains; the cut tag adds nothing.
    ASSERT_EQ(ours.equipids_size(), 1);
    EXPECT_EQ(ours.equipids(0), 5);
}
