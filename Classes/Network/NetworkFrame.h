#ifndef CLASSES_NETWORK_NETWORKFRAME_H
#define CLASSES_NETWORK_NETWORKFRAME_H

#include "NetworkPackage.h"
#include "NetworkScramble.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

constexpr int kFrameHeaderSize = 12;
constexpr uint16_t kFrameMagic = 0x5D6B;
// Larger announced bodies mark the link as broken instead of being collected.
constexpr uint32_t kMaxFrameBodyLength = 16u * 1024u * 1024u;

enum PARSER_PACKAGE_STATUS {
    PARSER_PACKAGE_HEADER = 0,
    PARSER_PACKAGE_BODY = 1,
};

uint32_t readBigEndian32(const unsigned char* p);
void writeBigEndian32(unsigned char* p, uint32_t value);

// Scrambling and unscrambling are the same operation.
void scrambleBytes(char* data, size_t length);
std::string scrambleCopy(const char* data, size_t length);

// Header and scrambled body of one frame, from the plain body.
NetworkPackagePtr buildNetworkFrame(int commandId, const std::string& plainBody);

// Command id read from an outgoing frame's header (bytes 2 to 5).
int frameCommandId(const CNetworkPackage& frame);

enum class ParseResult {
    Consumed,  // the whole chunk went into the state
    Stopped,   // the sink asked to stop; the rest of the chunk is left unread
    BadLength, // a header announced an impossible body length; the stream is unusable
};

// Two-state stream parser over arbitrary chunks. The sink gets (command id, plain body) of
// every frame completed on the way and returns false to stop parsing at once.
template <class Sink>
ParseResult parseNetworkChunk(PARSER_PACKAGE_STATUS& status, const char* chunk, int chunkSize, unsigned char* header,
                              int& headerMissing, NetworkPackagePtr& body, int& bodyMissing, Sink&& sink)
{
    int remaining = chunkSize;
    const char* pos = chunk;
    while (remaining > 0) {
        if (status == PARSER_PACKAGE_HEADER) {
            int n = headerMissing < remaining ? headerMissing : remaining;
            std::memcpy(header + (kFrameHeaderSize - headerMissing), pos, static_cast<size_t>(n));
            headerMissing -= n;
            remaining -= n;
            pos += n;
            if (headerMissing == 0) {
                uint32_t length = readBigEndian32(header + 8);
                if (length > kMaxFrameBodyLength) {
                    return ParseResult::BadLength;
                }
                status = PARSER_PACKAGE_BODY;
                bodyMissing = static_cast<int>(length);
                body->clear();
            }
        } else {
            int n = bodyMissing < remaining ? bodyMissing : remaining;
            body->appendData(pos, n);
            bodyMissing -= n;
            remaining -= n;
            pos += n;
        }
        if (status == PARSER_PACKAGE_BODY && bodyMissing == 0) {
            status = PARSER_PACKAGE_HEADER;
            headerMissing = kFrameHeaderSize;
            int commandId = static_cast<int>(readBigEndian32(header + 2));
            std::string plain = scrambleCopy(body->getData(), static_cast<size_t>(body->getDataSize()));
            body->clear();
            if (!sink(commandId, plain)) {
                return ParseResult::Stopped;
            }
        }
    }
    return ParseResult::Consumed;
}

// Parser state in one place, for tools and tests that parse outside the network centre.
struct NetworkStreamParser {
    PARSER_PACKAGE_STATUS status = PARSER_PACKAGE_HEADER;
    unsigned char header[kFrameHeaderSize] = {};
    int headerMissing = kFrameHeaderSize;
    NetworkPackagePtr body{new CNetworkPackage()};
    int bodyMissing = 0;

    template <class Sink>
    ParseResult feed(const char* data, int size, Sink&& sink)
    {
        return parseNetworkChunk(status, data, size, header, headerMissing, body, bodyMissing,
                                 std::forward<Sink>(sink));
    }
    // Bytes still missing from a frame begun and not finished; 0 between frames.
    int missing() const
    {
        if (status == PARSER_PACKAGE_BODY) {
            return bodyMissing;
        }
        return headerMissing == kFrameHeaderSize ? 0 : headerMissing;
    }
};

#endif
