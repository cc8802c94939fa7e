/*
 * Converts layout documents to and from an XML description using tinyxml2. Parsing walks <layout>,
 * its <strings>, its <timeline> elements and one root <node>, recursing through child nodes.
 * Attributes are read through Attrs, which throws a LayoutError naming the line and element for
 * unknown attributes, bad numbers and out-of-range integers. Property values are read and printed
 * field by field from the type table, so the XML names fields instead of positions. Printing goes
 * the other way through an XMLPrinter with entity processing off: every text is escaped here, and
 * floats are written in the shortest form that reads back to the same float.
 */
#include "LayoutXml.h"

#include <tinyxml2.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

namespace testsupport {

namespace {

using tinyxml2::XMLElement;

[[noreturn]] void fail(const XMLElement* e, const std::string& what)
{
    // Each parse error names the element's source line and tag; no offset is passed, so offset()
    // stays -1.
    throw LayoutError("line " + std::to_string(e->GetLineNum()) + ": <" + e->Name() + ">: " + what);
}

// The attributes of one element; anything not asked for by the end is a typo.
class Attrs {
public:
    explicit Attrs(const XMLElement* e) : m_e(e) {}

    // Marks the name as asked for before the lookup, so done() accepts it either way; a missing
    // required attribute throws at once.
    const char* get(const char* name, bool required)
    {
        m_used.insert(name);
        const char* v = m_e->Attribute(name);
        if (v == nullptr && required) {
            fail(m_e, std::string("the attribute '") + name + "' is missing");
        }
        return v;
    }

    // A null fallback makes the attribute required. Otherwise the fallback text stands in when the
    // attribute is absent and is then parsed like written text, so a default passes the same
    // checks.
    std::string text(const char* name, const char* fallback = nullptr)
    {
        const char* v = get(name, fallback == nullptr);
        return v != nullptr ? v : fallback;
    }

    double real(const char* name, const char* fallback = nullptr)
    {
        const std::string t = text(name, fallback);
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        // The whole text must be consumed and in range: "", "1.5x", "1e999" and "1e-400" (both
        // ERANGE) fail. Leading white space is skipped by strtod and accepted.
        if (t.empty() || end != t.c_str() + t.size() || errno == ERANGE) {
            fail(m_e, "'" + t + "' in '" + name + "' is not a number");
        }
        return v;
    }

    long long integer(const char* name, long long lo, long long hi, const char* fallback = nullptr)
    {
        const std::string t = text(name, fallback);
        long long v = 0;
        // from_chars reads base 10 with an optional minus sign only, so "+5", " 5" and "0x10"
        // fail. So does any value beyond long long or outside lo..hi.
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v < lo || v > hi) {
            fail(m_e, "'" + t + "' in '" + name + "' is not an integer from " + std::to_string(lo) + " to " +
                          std::to_string(hi));
        }
        return v;
    }

    bool boolean(const char* name, const char* fallback = nullptr)
    {
        const std::string t = text(name, fallback);
        // Only these four spellings are accepted; "True" or "yes" fail.
        if (t == "true" || t == "1") {
            return true;
        }
        if (t == "false" || t == "0") {
            return false;
        }
        fail(m_e, "'" + t + "' in '" + name + "' is not true or false");
    }

    void done() const
    {
        // Runs over the attributes present on the element, so it must come after every get for
        // that element. Any attribute never asked for, such as a misspelt one, fails.
        for (const tinyxml2::XMLAttribute* a = m_e->FirstAttribute(); a != nullptr; a = a->Next()) {
            if (m_used.count(a->Name()) == 0) {
                fail(m_e, std::string("unknown attribute '") + a->Name() + "'");
            }
        }
    }

private:
    const XMLElement* m_e;
    std::set<std::string> m_used;
};

// Picks the reader from the field's kind. Every field attribute is required; UInt is held to
// 0..INT_MAX and Byte to 0..255.
LayoutScalar scalarOf(Attrs& a, const LayoutFieldSpec& field)
{
    switch (field.kind) {
    case LayoutKind::Float:
        return LayoutScalar::f(a.real(field.name));
    case LayoutKind::Int:
        return LayoutScalar::i(a.integer(field.name, INT_MIN, INT_MAX));
    case LayoutKind::UInt:
        return LayoutScalar::u(static_cast<unsigned long long>(a.integer(field.name, 0, INT_MAX)));
    case LayoutKind::Bool:
        return LayoutScalar::b(a.boolean(field.name));
    case LayoutKind::Byte:
        return LayoutScalar::byte(static_cast<unsigned>(a.integer(field.name, 0, 255)));
    case LayoutKind::String:
        return LayoutScalar::s(a.text(field.name));
    }
    // Reached only for a kind value outside the listed enumerators; each listed kind returns
    // above.
    return {};
}

const LayoutTypeSpec& typeOf(const XMLElement* e, Attrs& a)
{
    // The type attribute is required and is matched by exact name against the table.
    const std::string name = a.text("type");
    const LayoutTypeSpec* typeInfo = layoutTypeByName(name);
    if (typeInfo == nullptr) {
        fail(e, "unknown property type '" + name + "'");
    }
    return *typeInfo;
}

LayoutProperty propertyOf(const XMLElement* e)
{
    Attrs a(e);
    const LayoutTypeSpec& typeInfo = typeOf(e, a);
    LayoutProperty p;
    p.type = static_cast<unsigned long long>(typeInfo.id);
    p.name = a.text("name");
    // platform defaults to 0 and must fit the single byte the binary writer stores.
    p.platform = static_cast<unsigned>(a.integer("platform", 0, 255, "0"));
    // Values follow the type's field order, each read from the attribute named after its field.
    for (const LayoutFieldSpec& field : typeInfo.fields) {
        p.value.push_back(scalarOf(a, field));
    }
    a.done();
    return p;
}

LayoutAnimatedProperty animatedOf(const XMLElement* e)
{
    Attrs a(e);
    const LayoutTypeSpec& typeInfo = typeOf(e, a);
    LayoutAnimatedProperty ap;
    ap.type = static_cast<unsigned>(typeInfo.id);
    ap.name = a.text("name");
    // The property's own attributes are checked before its keyframe children are read.
    a.done();
    for (const XMLElement* k = e->FirstChildElement(); k != nullptr; k = k->NextSiblingElement()) {
        if (std::string(k->Name()) != "keyframe") {
            fail(k, "only <keyframe> belongs in an animated <property>");
        }
        Attrs ka(k);
        LayoutKeyframe kf;
        kf.time = ka.real("time");
        // easing defaults to 1 and option to 0. option is read for every easing, though the binary
        // writer keeps it only for easings 2 to 7.
        kf.easing = static_cast<unsigned>(ka.integer("easing", 0, INT_MAX, "1"));
        kf.option = ka.real("option", "0");
        // Keyframes use the type's keyframe field list, which can be shorter than the plain one or
        // empty.
        for (const LayoutFieldSpec& field : typeInfo.keyframeFields) {
            kf.value.push_back(scalarOf(ka, field));
        }
        ka.done();
        ap.keyframes.push_back(std::move(kf));
    }
    return ap;
}

LayoutNode nodeOf(const XMLElement* e, int depth)
{
    // The root is depth 0, so up to 257 levels of nodes are accepted; deeper nesting throws before
    // recursing further.
    if (depth > 256) {
        fail(e, "nodes nested too deep");
    }
    Attrs a(e);
    LayoutNode n;
    n.className = a.text("class");
    // controller and memberName default to empty. controller is read even in a layout that is not
    // script-controlled, and the binary writer then drops it.
    n.controllerName = a.text("controller", "");
    n.memberKind = static_cast<unsigned>(a.integer("member", 0, INT_MAX, "0"));
    n.memberName = a.text("memberName", "");
    a.done();
    // Child elements may come in any order. Each kind keeps document order within its own list,
    // and printing regroups them as animated, property, extra, then node.
    for (const XMLElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
        const std::string tag = c->Name();
        if (tag == "animated") {
            Attrs ca(c);
            LayoutNodeSequence seq;
            seq.sequenceId = static_cast<unsigned>(ca.integer("timeline", 0, INT_MAX));
            ca.done();
            for (const XMLElement* p = c->FirstChildElement(); p != nullptr; p = p->NextSiblingElement()) {
                if (std::string(p->Name()) != "property") {
                    fail(p, "only <property> belongs in <animated>");
                }
                seq.properties.push_back(animatedOf(p));
            }
            n.sequences.push_back(std::move(seq));
        } else if (tag == "property") {
            n.properties.push_back(propertyOf(c));
        } else if (tag == "extra") {
            n.extraProperties.push_back(propertyOf(c));
        } else if (tag == "node") {
            n.children.push_back(nodeOf(c, depth + 1));
        } else {
            fail(c, "unknown element in <node>");
        }
    }
    return n;
}

LayoutSequence sequenceOf(const XMLElement* e)
{
    Attrs a(e);
    LayoutSequence seq;
    seq.id = static_cast<unsigned>(a.integer("id", 0, INT_MAX));
    seq.name = a.text("name");
    seq.duration = a.real("duration");
    seq.chainedId = a.integer("chained", INT_MIN, INT_MAX, "-1");
    a.done();
    for (const XMLElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
        const std::string tag = c->Name();
        // Built before the tag check so the attributes are tracked for either kind; an unknown tag
        // fails before done() is reached.
        Attrs ca(c);
        if (tag == "callback") {
            LayoutCallbackKeyframe cb;
            cb.time = ca.real("time");
            cb.name = ca.text("name");
            cb.target = static_cast<unsigned>(ca.integer("target", 0, INT_MAX));
            seq.callbacks.push_back(cb);
        } else if (tag == "sound") {
            LayoutSoundKeyframe snd;
            snd.time = ca.real("time");
            snd.file = ca.text("file");
            // Defaults when absent: pitch 1, pan 0, gain 1.
            snd.pitch = ca.real("pitch", "1");
            snd.pan = ca.real("pan", "0");
            snd.gain = ca.real("gain", "1");
            seq.sounds.push_back(snd);
        } else {
            fail(c, "only <callback> and <sound> belong in <timeline>");
        }
        ca.done();
    }
    return seq;
}

// --- writing ---

// Text for an attribute or element. Control characters are written as character references
// and a text of spaces only gets its spaces as references too: the parser would otherwise
// turn a CR into a LF and drop a text of white space only, and the file would not compile
// back to the same bytes.
std::string xmlEscaped(const std::string& s)
{
    // Empty text counts as only spaces but, having no characters, stays empty. Example: "  "
    // becomes "&#32;&#32;", while "a b" keeps its plain space.
    const bool onlySpaces = s.find_first_not_of(' ') == std::string::npos;
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (c < 0x20 || (c == ' ' && onlySpaces)) {
            out += "&#" + std::to_string(c) + ";";
        } else {
            out += ch;
        }
    }
    return out;
}

class Printer {
public:
    explicit Printer(const LayoutDocument& doc) : m_doc(doc) {}

    std::string print()
    {
        // Every text goes through xmlEscaped, so the printer must not escape again.
        const tinyxml2::XMLDocument rawText(false);
        // VisitEnter copies the document's entity setting into the printer; rawText only carries
        // that setting and holds no content.
        m_p.VisitEnter(rawText);
        // Writes the XML declaration and no byte-order mark.
        m_p.PushHeader(false, true);
        m_p.OpenElement("layout");
        // The document's magic bytes are neither printed here nor read back by parseLayoutXml.
        m_p.PushAttribute("version", std::to_string(m_doc.version).c_str());
        m_p.PushAttribute("script", m_doc.scriptControlled ? "true" : "false");
        m_p.PushAttribute("autoPlay", std::to_string(m_doc.autoPlay).c_str());
        m_p.OpenElement("strings");
        for (const std::string& s : m_doc.strings) {
            m_p.OpenElement("s");
            m_p.PushText(xmlEscaped(s).c_str());
            m_p.CloseElement();
        }
        m_p.CloseElement();
        for (const LayoutSequence& seq : m_doc.sequences) {
            sequence(seq);
        }
        if (m_doc.root) {
            node(*m_doc.root);
        }
        m_p.CloseElement();
        // CStr points into the printer's buffer, which is copied into the returned string.
        return m_p.CStr();
    }

private:
    // All attribute text passes through xmlEscaped here.
    void attr(const char* name, const std::string& value) { m_p.PushAttribute(name, xmlEscaped(value).c_str()); }

    void scalar(const LayoutFieldSpec& field, const LayoutScalar& v)
    {
        switch (field.kind) {
        case LayoutKind::Float:
            attr(field.name, layoutFloatText(v.number));
            break;
        case LayoutKind::Int:
        case LayoutKind::UInt:
        case LayoutKind::Byte:
            // All three kinds print as a decimal integer taken from the stored double.
            attr(field.name, std::to_string(static_cast<long long>(v.number)));
            break;
        case LayoutKind::Bool:
            // Any nonzero number prints as true.
            attr(field.name, v.number != 0.0 ? "true" : "false");
            break;
        case LayoutKind::String:
            attr(field.name, v.text);
            break;
        }
    }

    void sequence(const LayoutSequence& seq)
    {
        m_p.OpenElement("timeline");
        attr("id", std::to_string(seq.id));
        attr("name", seq.name);
        attr("duration", layoutFloatText(seq.duration));
        attr("chained", std::to_string(seq.chainedId));
        for (const LayoutCallbackKeyframe& cb : seq.callbacks) {
            m_p.OpenElement("callback");
            attr("time", layoutFloatText(cb.time));
            attr("name", cb.name);
            attr("target", std::to_string(cb.target));
            m_p.CloseElement();
        }
        for (const LayoutSoundKeyframe& snd : seq.sounds) {
            m_p.OpenElement("sound");
            attr("time", layoutFloatText(snd.time));
            attr("file", snd.file);
            attr("pitch", layoutFloatText(snd.pitch));
            attr("pan", layoutFloatText(snd.pan));
            attr("gain", layoutFloatText(snd.gain));
            m_p.CloseElement();
        }
        m_p.CloseElement();
    }

    void property(const char* tag, const LayoutProperty& p)
    {
        // An unknown type id has no name to print, so printing throws instead of writing a type
        // attribute.
        const LayoutTypeSpec* typeInfo = layoutTypeById(static_cast<long long>(p.type));
        if (typeInfo == nullptr) {
            throw LayoutError("property type " + std::to_string(p.type) + " has no name");
        }
        m_p.OpenElement(tag);
        attr("type", typeInfo->name);
        attr("name", p.name);
        attr("platform", std::to_string(p.platform));
        // Prints only as many values as both the property and its type have; extra values on
        // either side are left out.
        for (size_t i = 0; i < p.value.size() && i < typeInfo->fields.size(); i++) {
            scalar(typeInfo->fields[i], p.value[i]);
        }
        m_p.CloseElement();
    }

    void node(const LayoutNode& n)
    {
        m_p.OpenElement("node");
        attr("class", n.className);
        // Mirrors the binary writer: controller appears only in script-controlled layouts, and
        // memberName only for a nonzero member kind.
        if (m_doc.scriptControlled) {
            attr("controller", n.controllerName);
        }
        attr("member", std::to_string(n.memberKind));
        if (n.memberKind != 0) {
            attr("memberName", n.memberName);
        }
        for (const LayoutNodeSequence& seq : n.sequences) {
            m_p.OpenElement("animated");
            attr("timeline", std::to_string(seq.sequenceId));
            for (const LayoutAnimatedProperty& ap : seq.properties) {
                const LayoutTypeSpec* typeInfo = layoutTypeById(ap.type);
                if (typeInfo == nullptr) {
                    throw LayoutError("animated property type " + std::to_string(ap.type) + " has no name");
                }
                m_p.OpenElement("property");
                attr("name", ap.name);
                attr("type", typeInfo->name);
                for (const LayoutKeyframe& kf : ap.keyframes) {
                    m_p.OpenElement("keyframe");
                    attr("time", layoutFloatText(kf.time));
                    attr("easing", std::to_string(kf.easing));
                    // Uses the same easing range as the binary writer, so the XML holds an option
                    // exactly when the binary file does.
                    if (kf.easing >= 2 && kf.easing <= 7) {
                        attr("option", layoutFloatText(kf.option));
                    }
                    for (size_t i = 0; i < kf.value.size() && i < typeInfo->keyframeFields.size(); i++) {
                        scalar(typeInfo->keyframeFields[i], kf.value[i]);
                    }
                    m_p.CloseElement();
                }
                m_p.CloseElement();
            }
            m_p.CloseElement();
        }
        for (const LayoutProperty& p : n.properties) {
            property("property", p);
        }
        for (const LayoutProperty& p : n.extraProperties) {
            property("extra", p);
        }
        for (const LayoutNode& child : n.children) {
            node(child);
        }
        m_p.CloseElement();
    }

    const LayoutDocument& m_doc;
    tinyxml2::XMLPrinter m_p;
};

} // namespace

std::string layoutFloatText(double v)
{
    const float f = static_cast<float>(v);
    char buf[64];
    // std::to_chars on a float gives the shortest text that reads back to the same float, so 0.1
    // prints as "0.1" and not as its double expansion. The 64-byte buffer is well above the
    // longest such text.
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

LayoutDocument parseLayoutXml(const std::string& text)
{
    // Entity processing is on so the references xmlEscaped writes are decoded. Whitespace is
    // preserved so string texts keep their spaces and line breaks.
    tinyxml2::XMLDocument xml(true, tinyxml2::PRESERVE_WHITESPACE);
    if (xml.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        throw LayoutError(std::string("not a layout description: ") + xml.ErrorStr());
    }
    const XMLElement* root = xml.RootElement();
    if (root == nullptr || std::string(root->Name()) != "layout") {
        throw LayoutError("not a layout description: the root element is not <layout>");
    }

    LayoutDocument doc;
    Attrs a(root);
    // Defaults when absent: version 5, script false, autoPlay -1.
    doc.version = static_cast<unsigned long long>(a.integer("version", 0, INT_MAX, "5"));
    doc.scriptControlled = a.boolean("script", "false");
    doc.autoPlay = a.integer("autoPlay", INT_MIN, INT_MAX, "-1");
    a.done();

    for (const XMLElement* c = root->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
        const std::string tag = c->Name();
        if (tag == "strings") {
            // Several <strings> elements append to one list in document order; an empty <s/> gives
            // "".
            for (const XMLElement* s = c->FirstChildElement(); s != nullptr; s = s->NextSiblingElement()) {
                if (std::string(s->Name()) != "s") {
                    fail(s, "only <s> belongs in <strings>");
                }
                doc.strings.push_back(s->GetText() != nullptr ? s->GetText() : "");
            }
        } else if (tag == "timeline") {
            doc.sequences.push_back(sequenceOf(c));
        } else if (tag == "node") {
            // A second root node fails here; after the loop, a layout with none fails too.
            if (doc.root) {
                fail(c, "a layout has one root <node>");
            }
            doc.root = nodeOf(c, 0);
        } else {
            fail(c, "unknown element in <layout>");
        }
    }
    if (!doc.root) {
        throw LayoutError("the layout has no root <node>");
    }
    return doc;
}

std::string layoutToXml(const LayoutDocument& doc)
{
    Printer printer(doc);
    return printer.print();
}

} // namespace testsupport
