/*
 * Decodes the binary layout format into a LayoutDocument and, separately, checks the file names
 * its values carry. Decoder walks the bytes once with the cursor m_pos: magic, version, script
 * flag, string cache, timelines, auto-play id, then the root node recursively. String fields are
 * stored as indexes into the cache read earlier, so the cache pointer must be set before any of
 * them is read. Every read first checks the bytes left and throws LayoutError with a message and a
 * byte offset. checkLayoutNames walks a decoded or hand-built tree and rejects any "file" or
 * "sheet" string that is not a plain relative name.
 */
#include "LayoutReaderTool.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace testsupport {

namespace {

// The only version accepted; any other value fails with offset 4, where the version starts.
constexpr unsigned long long kVersion = 5;

class Decoder {
public:
    // Only a reference is kept, so `bytes` must outlive the decoder, as it does inside readLayout.
    explicit Decoder(const std::string& bytes) : m_data(bytes) {}

    // Bytes after the root node are not looked at, and a successful decode always sets `root`.
    LayoutDocument document()
    {
        LayoutDocument doc;
        if (m_data.size() < 4) {
            throw LayoutError("the data ends at byte " + std::to_string(m_data.size()) + " inside the magic",
                              static_cast<long>(m_data.size()));
        }
        if (m_data.compare(0, 4, "ibcc") != 0) {
            throw LayoutError("not a layout file: the magic is not \"ibcc\"", 0);
        }
        m_pos = 4;
        const unsigned long long version = unsignedInt("the version");
        if (version != kVersion) {
            throw LayoutError("WARNING! Incompatible ccbi file version (file: " + std::to_string(version) +
                                  " reader: " + std::to_string(kVersion) + ")",
                              4);
        }
        doc.version = version;
        doc.scriptControlled = take("the script flag") != 0;
        m_script = doc.scriptControlled;

        // At least 2 bytes per string, its length prefix.
        const unsigned long long stringCount = count(2, "strings");
        for (unsigned long long i = 0; i < stringCount; i++) {
            doc.strings.push_back(utf8());
        }
        // Set only after every string is pushed, because push_back could move the vector's storage
        // and leave the pointer dangling.
        m_strings = &doc.strings;

        // At least 6 bytes per timeline: duration, name, id, chained id and the two keyframe
        // counts take one byte each at minimum.
        const unsigned long long sequenceCount = count(6, "timelines");
        for (unsigned long long i = 0; i < sequenceCount; i++) {
            doc.sequences.push_back(sequence());
        }
        doc.autoPlay = signedInt("the auto-play timeline");
        doc.root = node(0);
        return doc;
    }

private:
    [[noreturn]] void fail(const std::string& what, size_t at) const
    {
        throw LayoutError(what + " at byte " + std::to_string(at), static_cast<long>(at));
    }

    void need(size_t n, const char* what) const
    {
        // Checking m_pos against the size first keeps the subtraction from wrapping.
        if (m_pos > m_data.size() || m_data.size() - m_pos < n) {
            throw LayoutError("the data ends at byte " + std::to_string(m_data.size()) + " inside " + what +
                                  " starting at byte " + std::to_string(m_pos),
                              static_cast<long>(m_data.size()));
        }
    }

    unsigned take(const char* what)
    {
        need(1, what);
        return static_cast<unsigned char>(m_data[m_pos++]);
    }

    // The whole gamma code: zero run, terminating one, then as many bits as zeros.
    std::uint64_t gamma(const char* what)
    {
        // Bits are read from the low bit of each byte upward, and a partly used last byte is
        // skipped whole, so each code ends on a byte boundary. For example, 0x01 gives 1 at once;
        // 0x02 gives one zero, the stop bit, then bit 0, so 2; 0x06 gives 3.
        const size_t start = m_pos;
        unsigned bit = 0;
        auto next = [&]() {
            need(1, what);
            const bool b = (static_cast<unsigned char>(m_data[m_pos]) >> bit) & 1u;
            if (++bit == 8) {
                bit = 0;
                m_pos++;
            }
            return b;
        };
        int zeros = 0;
        while (!next()) {
            // Up to 32 zeros are allowed, so the value has at most 33 bits and fits in 64.
            if (++zeros > 32) {
                fail(std::string("an integer longer than 32 bits in ") + what, start);
            }
        }
        std::uint64_t v = 1;
        for (int i = 0; i < zeros; i++) {
            v = (v << 1) | (next() ? 1u : 0u);
        }
        if (bit != 0) {
            m_pos++;
        }
        return v;
    }

    unsigned long long unsignedInt(const char* what)
    {
        const size_t start = m_pos;
        // Gamma values start at 1, so 1 decodes to 0; results above INT_MAX fail at the code's
        // first byte.
        const std::uint64_t v = gamma(what) - 1;
        if (v > static_cast<std::uint64_t>(INT_MAX)) {
            fail(std::string("an integer outside the int range in ") + what, start);
        }
        return v;
    }

    long long signedInt(const char* what)
    {
        const size_t start = m_pos;
        const std::uint64_t v = gamma(what);
        // Odd codes give non-negative values and even ones give negative values: 1 → 0, 2 → -1, 3
        // → 1, 4 → -2.
        const long long r = (v % 2 == 1) ? static_cast<long long>(v / 2) : -static_cast<long long>(v / 2);
        if (r > INT_MAX || r < INT_MIN) {
            fail(std::string("an integer outside the int range in ") + what, start);
        }
        return r;
    }

    // A count of records of at least `minBytes` each, checked against the bytes left.
    unsigned long long count(size_t minBytes, const char* what)
    {
        const size_t start = m_pos;
        const unsigned long long n = unsignedInt(what);
        // The bytes left are counted after the count itself. With 10 bytes left and 3 bytes per
        // record, at most 3 records pass, so a huge count fails before any record is read.
        const size_t left = m_data.size() - m_pos;
        if (n > left / minBytes) {
            fail("a count of " + std::to_string(n) + " " + what + " that the " + std::to_string(left) +
                     " bytes left cannot hold",
                 start);
        }
        return n;
    }

    double floating(const char* what)
    {
        // Type bytes 0 to 3 stand for fixed values; 4 reads an integer and rounds it through
        // float; any other type byte is followed by 4 bytes of little-endian IEEE float.
        const unsigned type = take(what);
        switch (type) {
        case 0:
            return 0.0;
        case 1:
            return 1.0;
        case 2:
            return -1.0;
        case 3:
            return 0.5;
        case 4:
            return static_cast<double>(static_cast<float>(signedInt(what)));
        default:
            break;
        }
        need(4, what);
        std::uint32_t bits = 0;
        for (int i = 3; i >= 0; i--) {
            bits = (bits << 8) | static_cast<unsigned char>(m_data[m_pos + static_cast<size_t>(i)]);
        }
        m_pos += 4;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    std::string utf8()
    {
        need(2, "a string length");
        // The length is two bytes with the high byte first, e.g. 0x01 0x02 gives 258; the text is
        // then cut at its first NUL byte.
        const size_t length = static_cast<size_t>(take("a string length")) << 8 | take("a string length");
        need(length, "a string");
        std::string s = m_data.substr(m_pos, length);
        m_pos += length;
        const size_t zero = s.find('\0');
        if (zero != std::string::npos) {
            s.resize(zero);
        }
        return s;
    }

    std::string cached(const char* what)
    {
        const size_t start = m_pos;
        const unsigned long long index = unsignedInt(what);
        // An index at or past the cache size fails at the index's first byte.
        if (index >= m_strings->size()) {
            fail("string index " + std::to_string(index) + " in " + what + " past the cache of " +
                     std::to_string(m_strings->size()) + " strings",
                 start);
        }
        return (*m_strings)[index];
    }

    LayoutScalar scalar(const LayoutFieldSpec& field)
    {
        switch (field.kind) {
        case LayoutKind::Float:
            return LayoutScalar::f(floating(field.name));
        case LayoutKind::Int:
            return LayoutScalar::i(signedInt(field.name));
        case LayoutKind::UInt:
            return LayoutScalar::u(unsignedInt(field.name));
        case LayoutKind::Bool:
            return LayoutScalar::b(take(field.name) != 0);
        case LayoutKind::Byte:
            return LayoutScalar::byte(take(field.name));
        case LayoutKind::String:
            return LayoutScalar::s(cached(field.name));
        }
        // Reached only for a kind outside the enumeration.
        return {};
    }

    LayoutSequence sequence()
    {
        LayoutSequence seq;
        seq.duration = floating("a timeline duration");
        seq.name = cached("a timeline name");
        seq.id = static_cast<unsigned>(unsignedInt("a timeline id"));
        seq.chainedId = signedInt("a chained timeline id");
        // At least 3 bytes per callback (time, name, target) and 5 per sound (time, file, pitch,
        // pan, gain).
        const unsigned long long callbacks = count(3, "callback keyframes");
        for (unsigned long long i = 0; i < callbacks; i++) {
            LayoutCallbackKeyframe cb;
            cb.time = floating("a callback time");
            cb.name = cached("a callback name");
            cb.target = static_cast<unsigned>(unsignedInt("a callback target"));
            seq.callbacks.push_back(cb);
        }
        const unsigned long long sounds = count(5, "sound keyframes");
        for (unsigned long long i = 0; i < sounds; i++) {
            LayoutSoundKeyframe snd;
            snd.time = floating("a sound time");
            snd.file = cached("a sound file");
            snd.pitch = floating("a sound pitch");
            snd.pan = floating("a sound pan");
            snd.gain = floating("a sound gain");
            seq.sounds.push_back(snd);
        }
        return seq;
    }

    LayoutKeyframe keyframe(unsigned type)
    {
        LayoutKeyframe kf;
        kf.time = floating("a keyframe time");
        kf.easing = static_cast<unsigned>(unsignedInt("a keyframe easing"));
        // The easing option is present only for easings 2 to 7, the same rule the writer follows.
        if (kf.easing >= 2 && kf.easing <= 7) {
            kf.option = floating("a keyframe easing option");
        }
        // A keyframe of an unknown type reads no value fields instead of failing, unlike
        // property().
        if (const LayoutTypeSpec* typeInfo = layoutTypeById(type)) {
            for (const LayoutFieldSpec& field : typeInfo->keyframeFields) {
                kf.value.push_back(scalar(field));
            }
        }
        return kf;
    }

    LayoutProperty property()
    {
        LayoutProperty p;
        const size_t start = m_pos;
        p.type = unsignedInt("a property type");
        const LayoutTypeSpec* typeInfo = layoutTypeById(static_cast<long long>(p.type));
        // An unknown property type stops the decode, since its value length cannot be known; the
        // offset points at the type.
        if (typeInfo == nullptr) {
            fail("Unexpected property type: '" + std::to_string(p.type) + "'!", start);
        }
        p.name = cached("a property name");
        p.platform = take("a property platform");
        for (const LayoutFieldSpec& field : typeInfo->fields) {
            p.value.push_back(scalar(field));
        }
        return p;
    }

    LayoutNode node(int depth)
    {
        // The root is depth 0; the limit is checked before anything of the node is read.
        if (depth > kMaxLayoutNodeDepth) {
            fail("nodes nested deeper than " + std::to_string(kMaxLayoutNodeDepth), m_pos);
        }
        LayoutNode n;
        n.className = cached("a class name");
        // A controller name is present only when the file's script flag was set.
        if (m_script) {
            n.controllerName = cached("a controller name");
        }
        n.memberKind = static_cast<unsigned>(unsignedInt("a member kind"));
        if (n.memberKind != 0) {
            n.memberName = cached("a member name");
        }
        // At least 2 bytes per animated timeline (id and property count); below that, 3 per
        // property (name, type, keyframe count) and 2 per keyframe (time, easing).
        const unsigned long long seqCount = count(2, "animated timelines");
        for (unsigned long long i = 0; i < seqCount; i++) {
            LayoutNodeSequence seq;
            seq.sequenceId = static_cast<unsigned>(unsignedInt("an animated timeline id"));
            const unsigned long long propCount = count(3, "animated properties");
            for (unsigned long long j = 0; j < propCount; j++) {
                LayoutAnimatedProperty ap;
                ap.name = cached("an animated property name");
                ap.type = static_cast<unsigned>(unsignedInt("an animated property type"));
                const unsigned long long kfCount = count(2, "keyframes");
                for (unsigned long long k = 0; k < kfCount; k++) {
                    ap.keyframes.push_back(keyframe(ap.type));
                }
                seq.properties.push_back(std::move(ap));
            }
            n.sequences.push_back(std::move(seq));
        }
        const size_t countsAt = m_pos;
        const unsigned long long regular = unsignedInt("a property count");
        const unsigned long long extra = unsignedInt("an extra property count");
        // Regular and extra properties are checked together at 3 bytes each (type, name,
        // platform). Each count is at most INT_MAX, so the sum cannot overflow.
        if (regular + extra > (m_data.size() - m_pos) / 3) {
            fail("property counts " + std::to_string(regular) + " + " + std::to_string(extra) +
                     " that the bytes left cannot hold",
                 countsAt);
        }
        for (unsigned long long i = 0; i < regular; i++) {
            n.properties.push_back(property());
        }
        for (unsigned long long i = 0; i < extra; i++) {
            n.extraProperties.push_back(property());
        }
        // At least 6 bytes per child: class name, member kind, timeline count, the two property
        // counts and the child count.
        const unsigned long long children = count(6, "children");
        for (unsigned long long i = 0; i < children; i++) {
            n.children.push_back(node(depth + 1));
        }
        return n;
    }

    const std::string& m_data;
    size_t m_pos = 0;
    bool m_script = false;
    // Null until the string block is read; every cached() call comes after that point.
    const std::vector<std::string>* m_strings = nullptr;
};

void checkName(const std::string& name, const std::string& where)
{
    // An empty name passes; only non-empty names must be plain relative ones.
    if (!name.empty() && !isPlainRelativeLayoutName(name)) {
        throw LayoutError("the file name '" + name + "' of " + where + " is not a plain relative name");
    }
}

// The fields of a value that name files.
void checkValueNames(const std::vector<LayoutFieldSpec>& fields, const std::vector<LayoutScalar>& value,
                     const std::string& where)
{
    // Fields and values are paired by position up to the shorter list, and only String-kind values
    // are checked, so an integer sitting in a "file" field is skipped.
    for (size_t i = 0; i < value.size() && i < fields.size(); i++) {
        const std::string field = fields[i].name;
        const bool namesFile = field == "file" || field == "sheet";
        if (namesFile && value[i].kind == LayoutKind::String) {
            checkName(value[i].text, where);
        }
    }
}

void checkNodeNames(const LayoutNode& n, int depth)
{
    // Applies the decoder's depth limit, so a hand-built tree nested too deeply also throws, but
    // without a byte offset.
    if (depth > kMaxLayoutNodeDepth) {
        throw LayoutError("nodes nested deeper than " + std::to_string(kMaxLayoutNodeDepth));
    }
    for (const LayoutNodeSequence& seq : n.sequences) {
        for (const LayoutAnimatedProperty& ap : seq.properties) {
            const LayoutTypeSpec* typeInfo = layoutTypeById(ap.type);
            for (const LayoutKeyframe& kf : ap.keyframes) {
                // Animated properties of an unknown type are skipped, just as properties of an
                // unknown type are below.
                if (typeInfo != nullptr) {
                    checkValueNames(typeInfo->keyframeFields, kf.value, "a keyframe of '" + ap.name + "'");
                }
            }
        }
    }
    for (const auto* list : {&n.properties, &n.extraProperties}) {
        for (const LayoutProperty& p : *list) {
            if (const LayoutTypeSpec* typeInfo = layoutTypeById(static_cast<long long>(p.type))) {
                checkValueNames(typeInfo->fields, p.value, "the property '" + p.name + "'");
            }
        }
    }
    for (const LayoutNode& child : n.children) {
        checkNodeNames(child, depth + 1);
    }
}

} // namespace

// `bytes` stays alive for the whole decode, which the decoder's stored reference needs.
LayoutDocument readLayout(const std::string& bytes)
{
    Decoder decoder(bytes);
    return decoder.document();
}

void checkLayoutNames(const LayoutDocument& doc)
{
    // A document without a root has nothing checked.
    if (doc.root) {
        checkNodeNames(*doc.root, 0);
    }
}

} // namespace testsupport
