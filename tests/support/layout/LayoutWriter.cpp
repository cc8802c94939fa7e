/*
 * Encodes a layout document into the binary file form. The primitive codings are Elias-gamma
 * unsigned and zig-zag signed integers, typed floats and length-prefixed strings. An Encoder
 * writes the body first (sequences, any trailing keyframes, then the root node tree) and interns
 * each string it meets. Only after that does it write the header, because the header's string
 * table must list the strings the body added. Strings already in the document's list keep their
 * positions, so a decoded file's list gives back the same indices.
 */
#include "LayoutWriter.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace testsupport {

void LayoutByteWriter::gamma(unsigned long long x)
{
    if (x == 0) {
        throw LayoutError("an Elias-gamma code needs a value of at least 1");
    }
    int top = 63;
    // Finds the highest set bit; x is nonzero, so the loop stops by bit 0.
    while (((x >> top) & 1u) == 0) {
        top--;
    }
    // `top` zeros, then the bits of x from the most significant one down.
    std::vector<bool> bits(static_cast<size_t>(top), false);
    for (int i = top; i >= 0; i--) {
        bits.push_back(((x >> i) & 1u) != 0);
    }
    // Packs the bits eight per byte, the first bit into bit 0, and leaves the last byte
    // zero-padded. Example: x = 7 (binary 111) gives the bits 0,0,1,1,1, so the byte is 4+8+16 =
    // 28. x = 1 gives byte 1, so uint(0) is the single byte 0x01.
    for (size_t start = 0; start < bits.size(); start += 8) {
        unsigned b = 0;
        for (size_t k = 0; k < 8 && start + k < bits.size(); k++) {
            if (bits[start + k]) {
                b |= 1u << k;
            }
        }
        byte(b);
    }
}

void LayoutByteWriter::sint(long long v)
{
    if (v >= 0) {
        gamma(static_cast<unsigned long long>(v) * 2 + 1);
    } else {
        // -(v + 1) stays in range even for the smallest long long, where -v would overflow. -1
        // maps to 0*2+2 = 2 and -2 to 1*2+2 = 4.
        gamma(static_cast<unsigned long long>(-(v + 1)) * 2 + 2);
    }
}

unsigned layoutFloatType(double v)
{
    // The choice is made on the float value, since only float precision is stored: 0.50000000001
    // rounds to 0.5f and gets type 3.
    const float f = static_cast<float>(v);
    // Negative zero keeps its sign only in type 5.
    if (f == 0.0f) {
        return std::signbit(f) ? 5 : 0;
    }
    if (f == 1.0f) {
        return 1;
    }
    if (f == -1.0f) {
        return 2;
    }
    if (f == 0.5f) {
        return 3;
    }
    // The bounds are those of a 32-bit int, with the upper bound exclusive. NaN and infinities
    // fail isfinite and take type 5. Example: 3.0 gives 4, while 2.5 and 3e9 give 5.
    if (std::isfinite(f) && std::floor(f) == f && f >= -2147483648.0f && f < 2147483648.0f) {
        return 4;
    }
    return 5;
}

void LayoutByteWriter::floatValue(double v)
{
    floatTyped(layoutFloatType(v), v);
}

void LayoutByteWriter::floatTyped(unsigned type, double v)
{
    byte(type);
    // Types 0 to 3 are the value itself and carry no payload.
    if (type < 4) {
        return;
    }
    const float f = static_cast<float>(v);
    if (type == 4) {
        // Type 4 stores the integral value as a zig-zag integer: 3.0 becomes sint(3), which is
        // gamma(7), the single byte 28.
        sint(static_cast<long long>(f));
        return;
    }
    // Any other type byte, including the 5 picked for non-integral values, gets the float's four
    // IEEE bytes, least significant first. Through floatTyped a test can force any type byte.
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; i++) {
        byte((bits >> (8 * i)) & 0xFF);
    }
}

void LayoutByteWriter::utf8(const std::string& s)
{
    if (s.size() > 0xFFFF) {
        throw LayoutError("a string of " + std::to_string(s.size()) + " bytes is longer than 65535");
    }
    // The length is written high byte first; strings over 65535 bytes were refused above, so two
    // bytes always hold it.
    byte(static_cast<unsigned>(s.size() >> 8));
    byte(static_cast<unsigned>(s.size() & 0xFF));
    raw(s);
}

namespace {

class Encoder {
public:
    explicit Encoder(const LayoutDocument& doc) : m_doc(doc)
    {
        // Kept as listed, duplicates included; a text refers to its first entry.
        for (const std::string& s : doc.strings) {
            m_strings.push_back(s);
            m_index.emplace(s, m_strings.size() - 1);
        }
    }

    std::string file(const std::vector<std::pair<unsigned, LayoutKeyframe>>& trailing)
    {
        sequences();
        for (const auto& [type, kf] : trailing) {
            keyframe(type, kf);
        }
        if (m_doc.root) {
            node(*m_doc.root);
        }

        LayoutByteWriter head;
        head.raw(m_doc.magic);
        head.uint(m_doc.version);
        head.boolean(m_doc.scriptControlled);
        // The override lets a test write a count that disagrees with the table that follows it.
        head.uint(m_doc.stringCountOverride.value_or(m_strings.size()));
        for (const std::string& s : m_strings) {
            head.utf8(s);
        }
        // The header comes first in the file even though it was built last.
        return head.bytes() + m_body.bytes();
    }

private:
    // Returns the index of the first entry equal to s, appending s if it is new. emplace never
    // replaces an existing key, which keeps duplicates pointing to their first entry.
    size_t intern(const std::string& s)
    {
        auto it = m_index.find(s);
        if (it != m_index.end()) {
            return it->second;
        }
        m_strings.push_back(s);
        m_index.emplace(s, m_strings.size() - 1);
        return m_strings.size() - 1;
    }

    void str(const std::string& s) { m_body.uint(intern(s)); }

    void scalar(const LayoutScalar& v)
    {
        switch (v.kind) {
        case LayoutKind::Float:
            m_body.floatValue(v.number);
            break;
        case LayoutKind::Int:
            m_body.sint(static_cast<long long>(v.number));
            break;
        case LayoutKind::UInt:
            m_body.uint(static_cast<unsigned long long>(v.number));
            break;
        case LayoutKind::Bool:
            m_body.boolean(v.number != 0.0);
            break;
        case LayoutKind::Byte:
            m_body.byte(static_cast<unsigned>(v.number));
            break;
        case LayoutKind::String:
            // rawIndex is written as given, without interning, so a string scalar can name any
            // table position, in range or not.
            if (v.rawIndex) {
                m_body.uint(*v.rawIndex);
            } else {
                str(v.text);
            }
            break;
        }
    }

    void sequences()
    {
        // Like the string count, this override lets the written count differ from the number of
        // sequences actually written after it.
        m_body.uint(m_doc.sequenceCountOverride.value_or(m_doc.sequences.size()));
        for (const LayoutSequence& seq : m_doc.sequences) {
            m_body.floatValue(seq.duration);
            str(seq.name);
            m_body.uint(seq.id);
            m_body.sint(seq.chainedId);
            m_body.uint(seq.callbacks.size());
            for (const LayoutCallbackKeyframe& cb : seq.callbacks) {
                m_body.floatValue(cb.time);
                str(cb.name);
                m_body.uint(cb.target);
            }
            m_body.uint(seq.sounds.size());
            for (const LayoutSoundKeyframe& snd : seq.sounds) {
                m_body.floatValue(snd.time);
                str(snd.file);
                m_body.floatValue(snd.pitch);
                m_body.floatValue(snd.pan);
                m_body.floatValue(snd.gain);
            }
        }
        m_body.sint(m_doc.autoPlay);
    }

    void keyframe(unsigned type, const LayoutKeyframe& kf)
    {
        (void)type;
        m_body.floatValue(kf.time);
        m_body.uint(kf.easing);
        // Only easings 2 to 7 carry an option float; for any other easing kf.option is not
        // written.
        if (kf.easing >= 2 && kf.easing <= 7) {
            m_body.floatValue(kf.option);
        }
        for (const LayoutScalar& v : kf.value) {
            scalar(v);
        }
    }

    void property(const LayoutProperty& p)
    {
        m_body.uint(p.type);
        str(p.name);
        m_body.byte(p.platform);
        for (const LayoutScalar& v : p.value) {
            scalar(v);
        }
    }

    void node(const LayoutNode& n)
    {
        str(n.className);
        // The controller name is written only in script-controlled files; likewise memberName is
        // written only for a nonzero memberKind.
        if (m_doc.scriptControlled) {
            str(n.controllerName);
        }
        m_body.uint(n.memberKind);
        if (n.memberKind != 0) {
            str(n.memberName);
        }
        m_body.uint(n.sequences.size());
        for (const LayoutNodeSequence& seq : n.sequences) {
            m_body.uint(seq.sequenceId);
            m_body.uint(seq.properties.size());
            for (const LayoutAnimatedProperty& ap : seq.properties) {
                str(ap.name);
                m_body.uint(ap.type);
                m_body.uint(ap.keyframes.size());
                for (const LayoutKeyframe& kf : ap.keyframes) {
                    keyframe(ap.type, kf);
                }
            }
        }
        // Both counts precede both lists, so a reader knows where the plain properties end and the
        // extra ones begin.
        m_body.uint(n.properties.size());
        m_body.uint(n.extraProperties.size());
        for (const LayoutProperty& p : n.properties) {
            property(p);
        }
        for (const LayoutProperty& p : n.extraProperties) {
            property(p);
        }
        m_body.uint(n.children.size());
        for (const LayoutNode& child : n.children) {
            node(child);
        }
    }

    const LayoutDocument& m_doc;
    std::vector<std::string> m_strings;
    std::unordered_map<std::string, size_t> m_index;
    LayoutByteWriter m_body;
};

} // namespace

// The Encoder holds a reference to doc and its own string table, so each call builds a fresh one.
std::string writeLayout(const LayoutDocument& doc, const std::vector<std::pair<unsigned, LayoutKeyframe>>& trailing)
{
    Encoder encoder(doc);
    return encoder.file(trailing);
}

} // namespace testsupport
