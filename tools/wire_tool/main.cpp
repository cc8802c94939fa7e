// Frames and unframes game-server messages, and exchanges one frame with a local server.
#include "NetworkFrame.h"
#include "Socket.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::printf("usage:\n"
                "  wire_tool frame CMD HEXBODY       print the header, scrambler byte, scrambled body and frame\n"
                "  wire_tool unframe HEXFRAMES       print every frame in the bytes: cmd, length, plain body\n"
                "  wire_tool send [--host H] --port P [--wait MS] CMD HEXBODY\n"
                "                                    send one frame, print the frames that come back\n"
                "A body of \"-\" is empty.\n");
}

std::string toHex(const char* data, size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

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
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0]))) {
            return false;
        }
        out.push_back(static_cast<char>(v));
    }
    return true;
}

bool parseLong(const char* text, long lo, long hi, long& out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

// Prints each completed frame; false when the stream is unusable.
bool feedAndPrint(NetworkStreamParser& parser, const char* data, int size, const char* prefix)
{
    ParseResult r = parser.feed(data, size, [prefix](int cmd, const std::string& plain) {
        std::printf("%scmd %d len %zu body %s\n", prefix, cmd, plain.size(), toHex(plain.data(), plain.size()).c_str());
        return true;
    });
    if (r == ParseResult::BadLength) {
        std::printf("bad frame: body length above %u\n", kMaxFrameBodyLength);
        return false;
    }
    return true;
}

int doFrame(int argc, char** argv)
{
    long cmd = 0;
    std::string body;
    if (argc != 4 || !parseLong(argv[2], 0, 0x7FFFFFFF, cmd) || !fromHex(argv[3], body)) {
        usage();
        return 2;
    }
    NetworkPackagePtr frame = buildNetworkFrame(static_cast<int>(cmd), body);
    std::printf("header %s\n", toHex(frame->getData(), kFrameHeaderSize).c_str());
    std::printf("scramble %02x\n", kBodyScrambleByte);
    std::printf("body %s\n", toHex(frame->getData() + kFrameHeaderSize, body.size()).c_str());
    std::printf("frame %s\n", toHex(frame->getData(), static_cast<size_t>(frame->getDataSize())).c_str());
    return 0;
}

int doUnframe(int argc, char** argv)
{
    std::string bytes;
    if (argc != 3 || !fromHex(argv[2], bytes)) {
        usage();
        return 2;
    }
    NetworkStreamParser parser;
    if (!feedAndPrint(parser, bytes.data(), static_cast<int>(bytes.size()), "")) {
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
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        std::string opt = argv[i];
        if (opt == "--host") {
            host = argv[i + 1];
        } else if (opt == "--port" && parseLong(argv[i + 1], 1, 65535, port)) {
        } else if (opt == "--wait" && parseLong(argv[i + 1], 1, 60000, waitMs)) {
        } else {
            usage();
            return 2;
        }
    }
    long cmd = 0;
    std::string body;
    if (port < 0 || argc - i != 2 || !parseLong(argv[i], 0, 0x7FFFFFFF, cmd) || !fromHex(argv[i + 1], body)) {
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
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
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
        if (!feedAndPrint(parser, buffer, n, "frame ")) {
            return 1;
        }
    }
    return 0;
}

} // namespace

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
        return doUnframe(argc, argv);
    }
    if (what == "send") {
        return doSend(argc, argv);
    }
    usage();
    return what == "--help" || what == "-h" ? 0 : 2;
}
