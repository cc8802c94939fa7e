#ifndef TESTS_SUPPORT_LAYOUT_LAYOUTDOCUMENT_H
#define TESTS_SUPPORT_LAYOUT_LAYOUTDOCUMENT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// How one scalar of a layout file is coded.
enum class LayoutKind {
    Float,  // type byte and payload
    Int,    // signed gamma code
    UInt,   // unsigned gamma code
    Bool,   // one byte
    Byte,   // one byte
    String, // cached string: an index into the string list
};

// One scalar. Each carries its own coding, so the writer can also write what no reader
// expects. A string with `rawIndex` set is written as that index, whatever the list holds.
struct LayoutScalar {
    LayoutKind kind = LayoutKind::Float;
    double number = 0.0;
    std::string text;
    std::optional<std::uint64_t> rawIndex;

    static LayoutScalar f(double v) { return {LayoutKind::Float, v, {}, {}}; }
    static LayoutScalar i(long long v) { return {LayoutKind::Int, static_cast<double>(v), {}, {}}; }
    static LayoutScalar u(unsigned long long v) { return {LayoutKind::UInt, static_cast<double>(v), {}, {}}; }
    static LayoutScalar b(bool v) { return {LayoutKind::Bool, v ? 1.0 : 0.0, {}, {}}; }
    static LayoutScalar byte(unsigned v) { return {LayoutKind::Byte, static_cast<double>(v), {}, {}}; }
    static LayoutScalar s(const std::string& v) { return {LayoutKind::String, 0.0, v, {}}; }
    static LayoutScalar index(std::uint64_t v) { return {LayoutKind::String, 0.0, {}, v}; }
};

// One field of a property type's value: its name in descriptions and its coding.
struct LayoutFieldSpec {
    const char* name;
    LayoutKind kind;
};

// The 28 property types: name, value fields, and the fields of a keyframe value (empty:
// keyframes of that type carry no value).
struct LayoutTypeSpec {
    int id;
    const char* name;
    std::vector<LayoutFieldSpec> fields;
    std::vector<LayoutFieldSpec> keyframeFields;
};
const std::vector<LayoutTypeSpec>& layoutTypes();
// Null for an unknown id or name.
const LayoutTypeSpec* layoutTypeById(long long id);
const LayoutTypeSpec* layoutTypeByName(const std::string& name);

struct LayoutCallbackKeyframe {
    double time = 0.0;
    std::string name;
    unsigned target = 0;
};

struct LayoutSoundKeyframe {
    double time = 0.0;
    std::string file;
    double pitch = 1.0;
    double pan = 0.0;
    double gain = 1.0;
};

struct LayoutSequence {
    double duration = 0.0;
    std::string name;
    unsigned id = 0;
    long long chainedId = -1;
    std::vector<LayoutCallbackKeyframe> callbacks;
    std::vector<LayoutSoundKeyframe> sounds;
};

struct LayoutKeyframe {
    double time = 0.0;
    unsigned easing = 1;
    // Written only for easing types 2 to 7.
    double option = 0.0;
    std::vector<LayoutScalar> value;
};

struct LayoutAnimatedProperty {
    std::string name;
    unsigned type = 0;
    std::vector<LayoutKeyframe> keyframes;
};

struct LayoutNodeSequence {
    unsigned sequenceId = 0;
    std::vector<LayoutAnimatedProperty> properties;
};

struct LayoutProperty {
    unsigned long long type = 0;
    std::string name;
    unsigned platform = 0;
    std::vector<LayoutScalar> value;
};

struct LayoutNode {
    std::string className;
    // Written only in script-controlled files.
    std::string controllerName;
    unsigned memberKind = 0;
    // Written only when the member kind is not 0.
    std::string memberName;
    std::vector<LayoutNodeSequence> sequences;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutProperty> extraProperties;
    std::vector<LayoutNode> children;
};

// A whole layout file. Strings get cache indexes in first-use order after those of `strings`.
struct LayoutDocument {
    std::string magic = "ibcc";
    unsigned long long version = 5;
    bool scriptControlled = false;
    std::vector<std::string> strings;
    std::vector<LayoutSequence> sequences;
    long long autoPlay = -1;
    // Absent: the file ends after the sequences block.
    std::optional<LayoutNode> root;
    // Counts written in place of the true ones (the records themselves are still written).
    std::optional<unsigned long long> stringCountOverride;
    std::optional<unsigned long long> sequenceCountOverride;
};

// A value of a property type from its fields in order; helpers for tests.
LayoutProperty layoutProperty(const std::string& typeName, const std::string& name, std::vector<LayoutScalar> value,
                              unsigned platform = 0);

// Not empty, not absolute, no ".." segment: what the reader accepts as a file name.
bool isPlainRelativeLayoutName(const std::string& name);

} // namespace testsupport

#endif
