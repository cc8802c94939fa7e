/*
 * Server-side framing for the fake network. Each frame is a 12-byte big-endian header (2-byte
 * magic, 4-byte command id, 2-byte reserved field, 4-byte body length) followed by the body XORed
 * with the shared scramble byte. encodeFrame builds one frame. FrameReader accumulates fed bytes,
 * cuts whole frames and unscrambles each body. The hex helpers turn bodies into transcript text
 * and back.
 */
#include "FakeFrameCodec.h"

#include "NetworkScramble.h"

namespace fakenet {

std::string xorBody(const std::string& bytes)
{
    // XOR with a single byte is its own inverse, so the same call both scrambles and unscrambles.
    std::string out = bytes;
    for (auto& c : out) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ kBodyScrambleByte);
    }
    return out;
}

static void put16(std::string& s, uint16_t v)
{
    // Big-endian: 0x1234 is written as 0x12 then 0x34.
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v & 0xFF));
}

static void put32(std::string& s, uint32_t v)
{
    put16(s, static_cast<uint16_t>(v >> 16));
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
}

static uint32_t get32(const std::string& s, size_t at)
{
    // Reads four bytes most significant first; callers check beforehand that they are present.
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    }
    return v;
}

std::string encodeFrame(uint32_t commandId, const std::string& plainBody, uint16_t magic, uint16_t reserved)
{
    std::string out;
    out.reserve(kHeaderBytes + plainBody.size());
    put16(out, magic);
    put32(out, commandId);
    put16(out, reserved);
    put32(out, static_cast<uint32_t>(plainBody.size()));
    out += xorBody(plainBody);
    return out;
}

int FrameReader::next(WireFrame& out)
{
    size_t available = m_buffer.size() - m_offset;
    if (available < kHeaderBytes) {
        return 0;
    }
    // The length is checked against the limit before waiting for the body, so an oversized length
    // fails at once instead of waiting for bytes that never come. A -1 result leaves the offset
    // unchanged.
    uint32_t length = get32(m_buffer, m_offset + 8);
    if (length > m_maxBody) {
        return -1;
    }
    if (available < kHeaderBytes + length) {
        return 0;
    }
    out.rawHeader = m_buffer.substr(m_offset, kHeaderBytes);
    out.commandId = get32(m_buffer, m_offset + 2);
    out.body = xorBody(m_buffer.substr(m_offset + kHeaderBytes, length));
    m_offset += kHeaderBytes + length;
    // Consumed bytes are dropped only past 64 KiB and only when they exceed half the buffer. For
    // example, offset 120000 in a 200000-byte buffer triggers the erase, which keeps the cost of
    // erasing rare.
    if (m_offset > 65536 && m_offset * 2 > m_buffer.size()) {
        m_buffer.erase(0, m_offset);
        m_offset = 0;
    }
    return 1;
}

std::string toHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool fromHex(const std::string& hex, std::string& out)
{
    // On failure, out keeps the bytes decoded before the bad pair.
    out.clear();
    if (hex.size() % 2 != 0) {
        return false;
    }
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexValue(hex[i]);
        int lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

} // namespace fakenet
