/*
 * Builds PlistValue trees and writes them as an XML property list. Scalars are stored as their
 * final text when built, so writing only wraps that text in the element for its kind. Arrays and
 * dicts recurse, and dict entries are written in vector order, duplicates included.
 */
#include "Plist.h"

#include <cstdio>

namespace testsupport {

PlistValue pString(const std::string& text)
{
    PlistValue v;
    v.kind = PlistValue::String;
    v.text = text;
    return v;
}

PlistValue pInt(long value)
{
    PlistValue v;
    v.kind = PlistValue::Integer;
    v.text = std::to_string(value);
    return v;
}

// %.9g gives at most nine significant digits with trailing zeros dropped: 0.1 becomes "0.1" and 32
// becomes "32".
PlistValue pReal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.9g", value);
    PlistValue v;
    v.kind = PlistValue::Real;
    v.text = buffer;
    return v;
}

// The text doubles as the element name and is written as <true/> or <false/>.
PlistValue pBool(bool value)
{
    PlistValue v;
    v.kind = PlistValue::Bool;
    v.text = value ? "true" : "false";
    return v;
}

PlistValue pArray(std::vector<PlistValue> items)
{
    PlistValue v;
    v.kind = PlistValue::Array;
    v.items = std::move(items);
    return v;
}

PlistValue pDict(std::vector<std::pair<std::string, PlistValue>> entries)
{
    PlistValue v;
    v.kind = PlistValue::Dict;
    v.entries = std::move(entries);
    return v;
}

namespace {

// Escapes &, < and > for element text; quotes pass through, since nothing is written inside an
// attribute.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends one value and its children, each value ending in a newline. Dict keys are escaped like
// strings, while integer and real text is written unescaped.
void write(const PlistValue& v, std::string& out)
{
    switch (v.kind) {
    case PlistValue::String:
        out += "<string>" + escaped(v.text) + "</string>";
        break;
    case PlistValue::Integer:
        out += "<integer>" + v.text + "</integer>";
        break;
    case PlistValue::Real:
        out += "<real>" + v.text + "</real>";
        break;
    case PlistValue::Bool:
        out += "<" + v.text + "/>";
        break;
    case PlistValue::Array:
        out += "<array>";
        for (const PlistValue& item : v.items) {
            write(item, out);
        }
        out += "</array>";
        break;
    case PlistValue::Dict:
        out += "<dict>";
        for (const auto& entry : v.entries) {
            out += "<key>" + escaped(entry.first) + "</key>";
            write(entry.second, out);
        }
        out += "</dict>";
        break;
    }
    out += "\n";
}

} // namespace

// Wraps the root value in the XML declaration, the property-list doctype and a plist element of
// version 1.0.
std::string plistXml(const PlistValue& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    write(root, out);
    out += "</plist>\n";
    return out;
}

} // namespace testsupport
