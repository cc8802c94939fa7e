#ifndef TESTS_SUPPORT_NET_FAKEFRAMECODEC_H
#define TESTS_SUPPORT_NET_FAKEFRAMECODEC_H

#include <cstdint>
#include <string>
#include <vector>

namespace fakenet {

// The server side's own frame codec, written apart from the client's so that a fault in one
// is not mirrored by the other. Only the scrambler byte is shared.
constexpr size_t kHeaderBytes = 12;

struct WireFrame {
    uint32_t commandId = 0;
    std::string rawHeader;
    std::string body; // plain (unscrambled)
};

std::string xorBody(const std::string& bytes);
std::string encodeFrame(uint32_t commandId, const std::string& plainBody, uint16_t magic = 0x5D6B,
                        uint16_t reserved = 0);

// Collects bytes and cuts frames; refuses bodies above the limit.
class FrameReader {
public:
    explicit FrameReader(size_t maxBody = 64u * 1024u * 1024u) : m_maxBody(maxBody) {}
    void feed(const char* data, size_t size) { m_buffer.append(data, size); }
    // 1 a frame came out, 0 more bytes needed, -1 the stream is unusable.
    int next(WireFrame& out);

private:
    std::string m_buffer;
    size_t m_offset = 0;
    size_t m_maxBody;
};

std::string toHex(const std::string& bytes);
// False on odd length or a non-hex digit.
bool fromHex(const std::string& hex, std::string& out);

} // namespace fakenet

#endif
