// Frames and unframes game-server messages, reads and writes bodies as text by command id,
// lists the compiled schema files, and exchanges one frame with a local server.
#include "pb/CommandCatalogue.h"
#include "pb/MessageText.h"
#include "NetworkFrame.h"
#include "Socket.h"
#include "pb/ParseBody.h"
#include "ToolNumbers.h"
#include "pb/ProtocolSchemas.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Printed for any malformed command line; the caller then returns 2, except main, which returns 0
// when the word was --help or -h.
void usage()
{
    std::printf("usage:\n"
                "  wire_tool frame CMD HEXBODY       print the header, scrambler byte, scrambled body and frame\n"
                "  wire_tool unframe HEXFRAMES       print every frame in the bytes: cmd, length, plain body\n"
                "  wire_tool encode CMD TYPE TEXT    the message TYPE written in text format, framed as CMD\n"
                "  wire_tool decode HEXFRAMES        every frame's body as text, by the command's message type\n"
                "  wire_tool files                   every schema file: messages, enums, descriptor size, imports\n"
                "  wire_tool send [--host H] --port P [--wait MS] CMD HEXBODY\n"
                "                                    send one frame, print the frames that come back\n"
                "A body of \"-\" is empty. Bodies of commands the catalogue does not know print as hex.\n");
}

// Writes two lowercase digits per byte, high nibble first, so the byte 0xA5 gives "a5" and the
// output is always twice size characters long.
std::string toHex(const char* data, size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        // The cast through unsigned char keeps bytes above 0x7F from becoming negative, so both
        // shifts index 0..15.
        unsigned char c = static_cast<unsigned char>(data[i]);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Clears out first. "-" gives an empty body and success. An odd length, or any pair that is not
// two hex digits, fails and may leave out partly filled.
bool fromHex(const std::string& hex, std::string& out)
{
    out.clear();
    if (hex == "-") {
        return true;
    }
    if (hex.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < hex.size(); i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        // The end check rejects a bad second digit, as in "1g". The isxdigit check on the first
        // digit rejects what strtol would otherwise accept there, a leading space or sign, as in "
        // f" or "-f".
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0]))) {
            return false;
        }
        out.push_back(static_cast<char>(v));
    }
    return true;
}

// readable is false both for an unknown command, where text is empty, and for a damaged body,
// where text names the fault.
struct NamedBody {
    std::string text; // "Type { fields }" with the required fields it lacks, or "Type unreadable body"
    bool readable = false;
};

// A body as text by the command's message type; empty text when the catalogue does not know
// the command.
NamedBody namedBody(int cmd, const std::string& plain)
{
    std::string typeName = messageTypeForCommand(cmd);
    const google::protobuf::Descriptor* type = findMessageType(typeName);
    std::unique_ptr<google::protobuf::Message> message = newMessageOf(type);
    // When no message object comes back for the command, the result has empty text and readable
    // false, so callers print only hex.
    if (!message) {
        return NamedBody();
    }
    // Read as the client reads it: a damaged body keeps the fields before the fault.
    const BodyParseResult read = parseBody(*message, plain);
    std::string text = messageTextLine(*message);
    // An empty field list prints as "Type { }" rather than with a doubled space.
    std::string fields = text.empty() ? " { }" : " { " + text + " }";
    // A damaged body is reported as unreadable, so feedAndPrint puts this text in front of the
    // hex. For example: "Foo damaged at byte 7, kept { a: 1 }".
    if (read.status == BodyParse::Damaged) {
        return NamedBody{typeName + " damaged at byte " + std::to_string(read.keptBytes) + ", kept" + fields, false};
    }
    NamedBody named{typeName + fields, true};
    // A body that lacks required fields still counts as readable; the names of the missing fields
    // are appended to the text.
    if (read.status == BodyParse::MissingRequired) {
        named.text += " missing " + message->InitializationErrorString();
    }
    return named;
}

enum class BodyStyle {
    Hex,      // cmd, length, plain body in hex
    Named,    // cmd and the message as text; hex when the type is unknown or the body unreadable
    HexNamed, // the hex line, then the message as text on a line of its own
};

// Prints each completed frame; false when the stream is unusable.
bool feedAndPrint(NetworkStreamParser& parser, const char* data, int size, const char* prefix, BodyStyle style)
{
    // The callback runs once per completed frame with its plain body. The Hex style skips
    // namedBody, so no message parsing happens for unframe.
    ParseResult r = parser.feed(data, size, [prefix, style](int cmd, const std::string& plain) {
        const NamedBody named = style == BodyStyle::Hex ? NamedBody() : namedBody(cmd, plain);
        const std::string& text = named.text;
        const bool readable = named.readable;
        // Only the Named style with a readable body gets a single text line without hex.
        if (style == BodyStyle::Named && readable) {
            std::printf("%scmd %d %s\n", prefix, cmd, text.c_str());
            return true;
        }
        // An unreadable body prints as "cmd 5 Foo damaged ... len 3 body 0a0b0c". An unknown type
        // has empty text and no extra space, giving "cmd 5 len 3 body 0a0b0c". A readable body
        // under HexNamed gets this hex line, then the text on an indented line.
        std::printf("%scmd %d %s%slen %zu body %s\n", prefix, cmd, readable ? "" : text.c_str(),
                    readable || text.empty() ? "" : " ", plain.size(), toHex(plain.data(), plain.size()).c_str());
        if (readable) {
            std::printf("%s  %s\n", prefix, text.c_str());
        }
        return true;
    });
    // Only a length above the limit is fatal here; a partial trailing frame stays in the parser
    // for the caller to check with missing().
    if (r == ParseResult::BadLength) {
        std::printf("bad frame: body length above %u\n", kMaxFrameBodyLength);
        return false;
    }
    return true;
}

// Slices one built frame: the header bytes, then the body region that follows the header, then the
// whole frame. The body line therefore shows the bytes as they sit in the frame, not the plain
// input.
void printFrame(int cmd, const std::string& body)
{
    NetworkPackagePtr frame = buildNetworkFrame(cmd, body);
    std::printf("header %s\n", toHex(frame->getData(), kFrameHeaderSize).c_str());
    std::printf("scramble %02x\n", kBodyScrambleByte);
    std::printf("body %s\n", toHex(frame->getData() + kFrameHeaderSize, body.size()).c_str());
    std::printf("frame %s\n", toHex(frame->getData(), static_cast<size_t>(frame->getDataSize())).c_str());
}

int doFrame(int argc, char** argv)
{
    long cmd = 0;
    std::string body;
    // Limiting cmd to 0..0x7FFFFFFF makes the later cast to int lossless.
    if (argc != 4 || !toolargs::parseLong(argv[2], 0, 0x7FFFFFFF, cmd) || !fromHex(argv[3], body)) {
        usage();
        return 2;
    }
    printFrame(static_cast<int>(cmd), body);
    return 0;
}

int doEncode(int argc, char** argv)
{
    long cmd = 0;
    if (argc != 5 || !toolargs::parseLong(argv[2], 0, 0x7FFFFFFF, cmd)) {
        usage();
        return 2;
    }
    const std::string typeName = argv[3];
    const google::protobuf::Descriptor* type = findMessageType(typeName);
    if (!type) {
        std::printf("unknown message type %s\n", typeName.c_str());
        return 1;
    }
    std::string body;
    std::string error;
    // Parses the text-format argument into serialised message bytes; on failure the library's
    // error is printed and the exit code is 1.
    if (!encodeMessageText(type, argv[4], body, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    std::string listed = messageTypeForCommand(static_cast<int>(cmd));
    // A type that differs from the catalogue's entry for the command only earns a note; the frame
    // is still built from the given type.
    if (!listed.empty() && listed != typeName) {
        std::printf("note: command %ld carries %s\n", cmd, listed.c_str());
    }
    printFrame(static_cast<int>(cmd), body);
    // The plain serialised message, for comparison with the body line printFrame prints from the
    // frame.
    std::printf("body.plain %s\n", toHex(body.data(), body.size()).c_str());
    return 0;
}

// One parser takes all the bytes, so several concatenated frames print in order. A trailing
// partial frame is reported through missing() and gives exit code 1.
int doUnframe(int argc, char** argv, BodyStyle style)
{
    std::string bytes;
    if (argc != 3 || !fromHex(argv[2], bytes)) {
        usage();
        return 2;
    }
    NetworkStreamParser parser;
    if (!feedAndPrint(parser, bytes.data(), static_cast<int>(bytes.size()), "", style)) {
        return 1;
    }
    if (parser.missing() > 0) {
        std::printf("incomplete frame: %d bytes missing\n", parser.missing());
        return 1;
    }
    return 0;
}

int doSend(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    long port = -1;
    long waitMs = 1000;
    int i = 2;
    // Consumes option and value pairs while the argument starts with "--"; whatever follows the
    // last pair must be exactly CMD and HEXBODY.
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        std::string opt = argv[i];
        if (opt == "--host") {
            host = argv[i + 1];
        } else if (opt == "--port" && toolargs::parseLong(argv[i + 1], 1, 65535, port)) {
        } else if (opt == "--wait" && toolargs::parseLong(argv[i + 1], 1, 60000, waitMs)) {
        } else {
            usage();
            return 2;
        }
    }
    long cmd = 0;
    std::string body;
    // --port is mandatory, since port stays -1 until it is parsed.
    if (port < 0 || argc - i != 2 || !toolargs::parseLong(argv[i], 0, 0x7FFFFFFF, cmd) || !fromHex(argv[i + 1], body)) {
        usage();
        return 2;
    }
    CSocket socket;
    if (!socket.open(host, static_cast<int>(port))) {
        std::printf("connect failed (error %d)\n", CSocket::getLastError());
        return 1;
    }
    NetworkPackagePtr frame = buildNetworkFrame(static_cast<int>(cmd), body);
    const char* data = frame->getData();
    int left = frame->getDataSize();
    // Loops until every byte is written, because sendData may take part of the buffer. On
    // would-block it waits for the socket to become writable and retries.
    while (left > 0) {
        int n = socket.sendData(data, left);
        if (n > 0) {
            data += n;
            left -= n;
        } else if (CSocket::getLastError() == SOCKET_ERROR_WOULD_BLOCK) {
            socket.selectWrite();
        } else {
            std::printf("send failed (error %d)\n", CSocket::getLastError());
            return 1;
        }
    }
    std::printf("sent cmd %ld len %zu\n", cmd, body.size());
    NetworkStreamParser parser;
    char buffer[4096];
    // waitMs bounds the whole receive phase, not each read, so replies arriving after the deadline
    // are not printed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // A return of 3 retries until the deadline, and 0 stops reading.
        int r = socket.selectRead();
        if (r == 3) {
            continue;
        }
        if (r == 0) {
            break;
        }
        int n = socket.recvData(buffer, sizeof(buffer));
        if (n < 0) {
            if (CSocket::getLastError() == SOCKET_ERROR_WOULD_BLOCK) {
                continue;
            }
            std::printf("connection closed\n");
            break;
        }
        // A single parser spans all reads, so a frame split across several recv calls is joined
        // before it prints.
        if (!feedAndPrint(parser, buffer, n, "frame ", BodyStyle::HexNamed)) {
            return 1;
        }
    }
    return 0;
}

// Serialised file descriptor sizes given with the schemas, for a transcription check.
const std::map<std::string, size_t>& referenceDescriptorSizes()
{
    // Built once on first use. Only the files listed here are compared; a mismatch prints a note
    // but does not change the exit code.
    static const std::map<std::string, size_t> sizes = {
        {"Equip.proto", 2423},        {"Skill.proto", 410}, {"Pet.proto", 883},        {"Battle.proto", 2840},
        {"Arena.proto", 935},         {"Email.proto", 959}, {"BattleTeam.proto", 816}, {"Alliance.proto", 3102},
        {"RelationShip.proto", 1052}, {"Chat.proto", 284}};
    return sizes;
}

int doFiles(int argc)
{
    if (argc != 2) {
        usage();
        return 2;
    }
    // The generated pool holds the schema files compiled into this binary.
    const google::protobuf::DescriptorPool* pool = google::protobuf::DescriptorPool::generated_pool();
    int missing = 0;
    for (const std::string& name : protocolSchemaFiles()) {
        const google::protobuf::FileDescriptor* file = pool->FindFileByName(name);
        if (!file) {
            std::printf("%s not in the generated pool\n", name.c_str());
            ++missing;
            continue;
        }
        // Counts only one level: the types nested directly in top-level messages.
        int nested = 0;
        for (int i = 0; i < file->message_type_count(); ++i) {
            nested += file->message_type(i)->nested_type_count();
        }
        // The same bytes the generated code embeds (without the closing zero it adds).
        google::protobuf::FileDescriptorProto proto;
        file->CopyTo(&proto);
        const size_t size = proto.SerializeAsString().size();
        std::string imports;
        for (int i = 0; i < file->dependency_count(); ++i) {
            imports += " " + file->dependency(i)->name();
        }
        std::printf("%s messages %d nested %d enums %d descriptor %zu imports%s\n", name.c_str(),
                    file->message_type_count(), nested, file->enum_type_count(), size,
                    imports.empty() ? " none" : imports.c_str());
        auto reference = referenceDescriptorSizes().find(name);
        if (reference != referenceDescriptorSizes().end() && reference->second != size) {
            std::printf("note: %s descriptor is %zu bytes, the reference gives %zu; check the transcription\n",
                        name.c_str(), size, reference->second);
        }
    }
    // Exits 1 if any listed schema file is absent from the pool, after printing every file that
    // was found.
    return missing == 0 ? 0 : 1;
}

} // namespace

// Dispatches on the first argument. Exit codes are 0 for success, 1 when the operation fails and 2
// for a bad command line.
int main(int argc, char** argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    std::string what = argv[1];
    if (what == "frame") {
        return doFrame(argc, argv);
    }
    if (what == "unframe") {
        return doUnframe(argc, argv, BodyStyle::Hex);
    }
    if (what == "decode") {
        // Missing fields and damage are printed with each body; the library's own lines would repeat them.
        google::protobuf::SetLogHandler(nullptr);
        return doUnframe(argc, argv, BodyStyle::Named);
    }
    if (what == "encode") {
        return doEncode(argc, argv);
    }
    if (what == "files") {
        return doFiles(argc);
    }
    if (what == "send") {
        // Replies are decoded through namedBody in the HexNamed style, which prints missing fields
        // and damage itself, so the library's log lines are silenced here too.
        google::protobuf::SetLogHandler(nullptr);
        return doSend(argc, argv);
    }
    usage();
    // Any unrecognised word prints usage; only --help and -h count as success.
    return what == "--help" || what == "-h" ? 0 : 2;
}
