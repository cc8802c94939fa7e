/*
 * Defines the fixed table of property types that the binary writer and the XML reader and printer
 * consult, and the small lookups over it. Each type lists the scalar fields a plain property
 * carries and, separately, the fields a keyframe of that type carries. Lookups by id or by name
 * return pointers into one table built on first use, so those pointers stay valid for the
 * program's life. It also builds properties from a type name and checks file names for being plain
 * relative paths.
 */
#include "LayoutDocument.h"

#include <stdexcept>

namespace testsupport {

namespace {
using K = LayoutKind;

// Ids must equal the entries' positions, since layoutTypeById indexes the vector by id. An empty
// last list means a keyframe of that type carries no value fields. Position and ScaleLock
// keyframes keep only x and y.
std::vector<LayoutTypeSpec> makeTypes()
{
    const std::vector<LayoutFieldSpec> xy = {{"x", K::Float}, {"y", K::Float}};
    const std::vector<LayoutFieldSpec> rgb = {{"r", K::Byte}, {"g", K::Byte}, {"b", K::Byte}};
    const std::vector<LayoutFieldSpec> frame = {{"sheet", K::String}, {"file", K::String}};
    return {
        {0, "Position", {{"x", K::Float}, {"y", K::Float}, {"positionType", K::UInt}}, xy},
        {1, "Size", {{"width", K::Float}, {"height", K::Float}, {"sizeType", K::UInt}}, {}},
        {2, "Point", xy, {}},
        {3, "PointLock", xy, {}},
        {4, "ScaleLock", {{"x", K::Float}, {"y", K::Float}, {"scaleType", K::UInt}}, xy},
        {5, "Degrees", {{"value", K::Float}}, {{"value", K::Float}}},
        {6, "Integer", {{"value", K::Int}}, {}},
        {7, "Float", {{"value", K::Float}}, {}},
        {8, "FloatVar", {{"value", K::Float}, {"variance", K::Float}}, {}},
        {9, "Check", {{"value", K::Bool}}, {{"value", K::Bool}}},
        {10, "SpriteFrame", frame, frame},
        {11, "Texture", {{"file", K::String}}, {}},
        {12, "Byte", {{"value", K::Byte}}, {{"value", K::Byte}}},
        {13, "Color3", rgb, rgb},
        {14,
         "Color4FVar",
         {{"r", K::Float},
          {"g", K::Float},
          {"b", K::Float},
          {"a", K::Float},
          {"varR", K::Float},
          {"varG", K::Float},
          {"varB", K::Float},
          {"varA", K::Float}},
         {}},
        {15, "Flip", {{"x", K::Bool}, {"y", K::Bool}}, {}},
        {16, "BlendFunc", {{"src", K::UInt}, {"dst", K::UInt}}, {}},
        {17, "FntFile", {{"file", K::String}}, {}},
        {18, "Text", {{"value", K::String}}, {}},
        {19, "FontTTF", {{"font", K::String}}, {}},
        {20, "IntegerLabeled", {{"value", K::Int}}, {}},
        {21, "Block", {{"selector", K::String}, {"target", K::UInt}}, {}},
        {22, "Animation", {{"file", K::String}, {"animation", K::String}}, {}},
        {23, "CCBFile", {{"file", K::String}}, {}},
        {24, "String", {{"value", K::String}}, {}},
        {25, "BlockCCControl", {{"selector", K::String}, {"target", K::UInt}, {"events", K::UInt}}, {}},
        {26, "FloatScale", {{"value", K::Float}, {"scaleType", K::UInt}}, {}},
        {27, "FloatXY", xy, xy},
    };
}
} // namespace

const std::vector<LayoutTypeSpec>& layoutTypes()
{
    // Built once on first call; C++11 makes this local static initialization thread-safe.
    static const std::vector<LayoutTypeSpec> types = makeTypes();
    return types;
}

const LayoutTypeSpec* layoutTypeById(long long id)
{
    const auto& types = layoutTypes();
    // Negative ids and ids from 28 up give null instead of reading out of range.
    if (id < 0 || id >= static_cast<long long>(types.size())) {
        return nullptr;
    }
    return &types[static_cast<size_t>(id)];
}

const LayoutTypeSpec* layoutTypeByName(const std::string& name)
{
    // Exact, case-sensitive match by a linear search over the 28 entries.
    for (const LayoutTypeSpec& t : layoutTypes()) {
        if (name == t.name) {
            return &t;
        }
    }
    return nullptr;
}

LayoutProperty layoutProperty(const std::string& typeName, const std::string& name, std::vector<LayoutScalar> value,
                              unsigned platform)
{
    const LayoutTypeSpec* type = layoutTypeByName(typeName);
    if (type == nullptr) {
        // Throws std::invalid_argument, not LayoutError, so a handler for LayoutError alone does
        // not catch it.
        throw std::invalid_argument("unknown property type " + typeName);
    }
    LayoutProperty p;
    p.type = static_cast<unsigned long long>(type->id);
    p.name = name;
    p.platform = platform;
    p.value = std::move(value);
    return p;
}

bool isPlainRelativeLayoutName(const std::string& name)
{
    if (name.empty() || name[0] == '/') {
        return false;
    }
    size_t start = 0;
    // Splits on '/' and rejects any segment that is exactly "..": "a/../b" and "a/.." fail, while
    // "..a" passes. Empty segments, as in "a//b" or after a trailing '/', pass. Looping while
    // start <= size lets the last segment after the final '/' be checked, and start passing size
    // ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace testsupport
