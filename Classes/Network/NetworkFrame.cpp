/*
 * Builds and reads the 12-byte frame header, all big-endian: a 2-byte magic, the command id at
 * bytes 2 to 5, bytes 6 and 7 left zero, and the body length at bytes 8 to 11. The body is XORed
 * byte by byte with kBodyScrambleByte, so the same routine scrambles outgoing bodies and
 * unscrambles incoming ones.
 */
#include "NetworkFrame.h"

uint32_t readBigEndian32(const unsigned char* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void writeBigEndian32(unsigned char* p, uint32_t value)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

void scrambleBytes(char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        data[i] = static_cast<char>(static_cast<unsigned char>(data[i]) ^ kBodyScrambleByte);
    }
}

std::string scrambleCopy(const char* data, size_t length)
{
    std::string out(data, length);
    // Works on a copy so the source bytes stay as received.
    scrambleBytes(out.data(), out.size());
    return out;
}

NetworkPackagePtr buildNetworkFrame(int commandId, const std::string& plainBody)
{
    NetworkPackagePtr frame(new CNetworkPackage());
    std::string& bytes = frame->data();
    bytes.reserve(kFrameHeaderSize + plainBody.size());
    unsigned char header[kFrameHeaderSize] = {};
    header[0] = static_cast<unsigned char>(kFrameMagic >> 8);
    header[1] = static_cast<unsigned char>(kFrameMagic & 0xFF);
    writeBigEndian32(header + 2, static_cast<uint32_t>(commandId));
    // A 5-byte body gives length bytes 00 00 00 05 at offsets 8 to 11 and a 17-byte frame.
    writeBigEndian32(header + 8, static_cast<uint32_t>(plainBody.size()));
    bytes.append(reinterpret_cast<const char*>(header), kFrameHeaderSize);
    bytes.append(plainBody);
    // Only the body is scrambled; the header stays readable, which frameCommandId relies on.
    scrambleBytes(bytes.data() + kFrameHeaderSize, plainBody.size());
    return frame;
}

int frameCommandId(const CNetworkPackage& frame)
{
    // A frame shorter than the header yields 0 instead of reading past its end.
    if (frame.getDataSize() < kFrameHeaderSize) {
        return 0;
    }
    return static_cast<int>(readBigEndian32(reinterpret_cast<const unsigned char*>(frame.getData()) + 2));
}
