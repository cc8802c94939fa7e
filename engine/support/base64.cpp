/*
 * Decodes standard base64 text (A-Z, a-z, 0-9, +, /) into bytes. Four characters fill a 24-bit
 * group, which is written as three bytes through a bounds-checked writer. A '=' stops the scan and
 * flushes any partial group. base64Decode sizes a new buffer from the input length and frees it
 * again if decoding fails.
 */
#include "support/base64.h"

#include <cstddef>

namespace engine {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

int _base64Decode(const unsigned char* input, unsigned int input_len, unsigned char* output,
                  unsigned int output_capacity, unsigned int* output_len)
{
    // These lookup tables are rebuilt on every call: member marks bytes of the alphabet, and value
    // holds each one's 6-bit index.
    bool member[256] = {false};
    unsigned char value[256] = {0};
    for (unsigned int i = 0; i < 64; ++i) {
        const unsigned char c = static_cast<unsigned char>(kAlphabet[i]);
        member[c] = true;
        value[c] = static_cast<unsigned char>(i);
    }

    unsigned int bits = 0;
    int count = 0;
    unsigned int written = 0;
    bool padded = false;

    // Writing through this refuses to go past the buffer whatever the input is.
    auto put = [&](unsigned int byte) {
        if (written >= output_capacity) {
            return false;
        }
        output[written++] = static_cast<unsigned char>(byte & 0xFF);
        return true;
    };

    for (unsigned int i = 0; i < input_len; ++i) {
        const unsigned char c = input[i];
        if (c == '=') {
            padded = true;
            break;
        }
        if (!member[c]) {
            continue;
        }
        // Each character adds 6 bits, and the group shifts left after each of the first three, so
        // after four characters bits holds v1<<18 | v2<<12 | v3<<6 | v4.
        bits += value[c];
        ++count;
        if (count == 4) {
            if (!put(bits >> 16) || !put(bits >> 8) || !put(bits)) {
                *output_len = written;
                return 1;
            }
            // Resetting here means a group never carries bits into the next one.
            bits = 0;
            count = 0;
        } else {
            bits <<= 6;
        }
    }

    int result = 0;
    if (padded) {
        switch (count) {
        case 1:
            result = 1;
            break;
        // Two characters carry 12 bits, already shifted once more to sit at bit 6, so >>10 leaves
        // the 8 data bits. For example, "QQ" gives 16<<12 | 16<<6, and >>10 yields 0x41 once put
        // masks it.
        case 2:
            result = put(bits >> 10) ? 0 : 1;
            break;
        case 3:
            result = (put(bits >> 16) && put(bits >> 8)) ? 0 : 1;
            break;
        default:
            break;
        }
    }
    *output_len = written;
    return result;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    // Every four characters give at most three bytes; integer sizing cannot round below that.
    const unsigned int capacity = (inLength / 4 + 1) * 3;
    unsigned int outLength = 0;
    *out = new unsigned char[capacity];
    if (_base64Decode(in, inLength, *out, capacity, &outLength) != 0) {
        delete[] * out;
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(outLength);
}

} // namespace engine
