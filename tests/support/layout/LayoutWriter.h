#ifndef TESTS_SUPPORT_LAYOUT_LAYOUTWRITER_H
#define TESTS_SUPPORT_LAYOUT_LAYOUTWRITER_H

#include "LayoutDocument.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace testsupport {

// A layout that cannot be written or read: the reason and, when reading, the byte offset.
class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const std::string& what, long offset = -1) : std::runtime_error(what), m_offset(offset) {}
    long offset() const { return m_offset; }

private:
    long m_offset;
};

// The primitive codings of layout files. Written apart from the reader's decoder on purpose:
// a fault shared by both would pass every round trip.
class LayoutByteWriter {
public:
    // Elias-gamma code of x (x >= 1), bits packed least significant first, padded to a byte.
    void gamma(unsigned long long x);
    void uint(unsigned long long v) { gamma(v + 1); }
    // Zig-zag: 0 -> 1, -1 -> 2, 1 -> 3, -2 -> 4 ...
    void sint(long long v);
    void byte(unsigned v) { m_bytes.push_back(static_cast<char>(v & 0xFF)); }
    void boolean(bool v) { byte(v ? 1 : 0); }
    // The shortest type: 0 to 3 for 0, 1, -1, 0.5; 4 for an integral value in the int range; 5 else.
    void floatValue(double v);
    // The given type byte, then the payload that type carries (none for 0 to 3).
    void floatTyped(unsigned type, double v);
    // Big-endian 16-bit length, then the bytes.
    void utf8(const std::string& s);
    void raw(const std::string& bytes) { m_bytes += bytes; }

    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The float type byte floatValue() picks.
unsigned layoutFloatType(double v);

// Writes a whole document; trailing keyframes (type, record) follow the sequences block, for
// tests that read keyframes one by one. Throws LayoutError for what cannot be coded at all.
std::string writeLayout(const LayoutDocument& doc,
                        const std::vector<std::pair<unsigned, LayoutKeyframe>>& trailingKeyframes = {});

} // namespace testsupport

#endif
