/*
 * Builds rich text element trees from UTF-8 text. parseString first checks the length, then tries
 * markup through the engine's SAX reader, wrapping the text in a root element. If that fails, or
 * in plain mode, it makes one root holding a glyph for each UTF-16 unit. The SAX callbacks share
 * m_result, m_openElement and the depth counters, which parseHTMLString resets before each read
 * and clears afterwards. Any structural problem sets m_broken, and the whole markup result is then
 * thrown away. m_outcome records which path the last parse took, and parseFile reads a
 * size-limited file and hands its text to parseString.
 */
#include "RichControls/CCRichParser.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/ccUTF8.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace engine {
namespace extension {

int cc_transfer_hex_value(unsigned short c)
{
    // Example: 'b' gives 11, 'F' gives 15, and 'g' gives -1.
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// ---- the markup parser ----

RSimpleHTMLParser::RSimpleHTMLParser(IRichNode* container) : m_container(container) {}

RSimpleHTMLParser::~RSimpleHTMLParser()
{
    // After a completed parse m_result is already null, so this only frees a list left over from a
    // read that never returned.
    deleteList(m_result);
}

void RSimpleHTMLParser::deleteList(element_list_t* list)
{
    if (list == nullptr) {
        return;
    }
    // Only the list's own entries are deleted here.
    for (IRichElement* element : *list) {
        delete element;
    }
    delete list;
}

element_list_t* RSimpleHTMLParser::parseString(const char* utf8)
{
    if (utf8 == nullptr) {
        CCLog("[CCRich] utf8_str is null!");
        m_outcome = e_outcome_null;
        return nullptr;
    }
    const size_t length = std::strlen(utf8);
    // The limit counts bytes, not characters; a text of exactly kMaxMarkupBytes (65536) bytes is
    // still accepted.
    if (length > kMaxMarkupBytes) {
        CCLog("[CCRich] markup of %zu bytes refused: the limit is %zu", length, kMaxMarkupBytes);
        m_outcome = e_outcome_too_long;
        return nullptr;
    }
    // In markup mode a failed read falls through to the plain path with the fallback outcome, so
    // malformed markup is shown as its literal characters, tags included.
    if (!m_plainMode) {
        if (element_list_t* result = parseHTMLString(utf8)) {
            m_outcome = e_outcome_markup;
            return result;
        }
    }
    m_outcome = m_plainMode ? e_outcome_plain : e_outcome_plain_fallback;
    auto* list = new element_list_t;
    auto* root = new REleHTMLRoot;
    m_broken = false;
    m_openElement = root;
    // The SAX text callback is reused directly: with m_broken cleared and the root open,
    // textHandler appends one glyph per unit to the root.
    textHandler(this, utf8, static_cast<int>(length));
    list->push_back(root);
    // Reset so that later callbacks cannot attach to this root, which now belongs to the returned
    // list.
    m_openElement = nullptr;
    return list;
}

element_list_t* RSimpleHTMLParser::parseHTMLString(const char* utf8)
{
    CCSAXParser reader;
    // A reader that cannot start gives null, which sends parseString to the plain fallback.
    if (!reader.init("UTF-8")) {
        CCLog("[CCRich] CCSAXParser.init failed!");
        return nullptr;
    }
    reader.setDelegator(this);
    // Every counter is reset on each read, so a previous broken parse leaves nothing behind.
    m_result = new element_list_t;
    m_openElement = nullptr;
    m_depth = 0;
    m_wrappersClosed = 0;
    m_broken = false;

    // Wrapping lets text with several top-level tags or bare characters parse as one document
    // whose wrapper is the single result entry. Example: a<br/>b becomes <root>a<br/>b</root>.
    const std::string wrapped = std::string("<root>") + utf8 + "</root>";
    const bool read = reader.parse(wrapped.c_str(), static_cast<unsigned int>(wrapped.size()));
    element_list_t* result = m_result;
    // Taken out of the member so that the destructor cannot free a list already handed back to the
    // caller.
    m_result = nullptr;
    m_openElement = nullptr;
    // Accepted only if the reader succeeded, nothing set m_broken, the wrapper closed exactly once
    // with the depth back at 0, and the result holds exactly one top-level element.
    if (!read || m_broken || m_wrappersClosed != 1 || m_depth != 0 || result->size() != 1) {
        deleteList(result);
        return nullptr;
    }
    return result;
}

IRichElement* RSimpleHTMLParser::createElement(const char* name)
{
    // Tried in order; a row is made only directly inside a table and a cell only directly inside
    // a row, else the tag is an unsupported container.
    using make_t = IRichElement* (*)(IRichElement * open);
    static const struct {
        const char* tag;
        make_t make;
    } kTags[] = {
        {"br", [](IRichElement*) -> IRichElement* { return new REleHTMLBR; }},
        {"u", [](IRichElement*) -> IRichElement* { return new REleHTMLU; }},
        {"font", [](IRichElement*) -> IRichElement* { return new REleHTMLFont; }},
        {"table", [](IRichElement*) -> IRichElement* { return new REleHTMLTable; }},
        {"tr",
         [](IRichElement* open) -> IRichElement* {
             // open is the element this tag is being created under, which is m_openElement at the
             // time of startElement.
             auto* table = dynamic_cast<REleHTMLTable*>(open);
             return table != nullptr ? static_cast<IRichElement*>(new REleHTMLRow(table)) : new REleHTMLNotSupport;
         }},
        {"td",
         [](IRichElement* open) -> IRichElement* {
             auto* row = dynamic_cast<REleHTMLRow*>(open);
             return row != nullptr ? static_cast<IRichElement*>(new REleHTMLCell(row)) : new REleHTMLNotSupport;
         }},
        {"a", [](IRichElement*) -> IRichElement* { return new REleHTMLAnchor; }},
        {"button", [](IRichElement*) -> IRichElement* { return new REleHTMLButton; }},
        {"img", [](IRichElement*) -> IRichElement* { return new REleHTMLImg; }},
        {"ccb", [](IRichElement*) -> IRichElement* { return new REleCCBNode; }},
        {"hr", [](IRichElement*) -> IRichElement* { return new REleHTMLHR; }},
        {"p", [](IRichElement*) -> IRichElement* { return new REleHTMLP; }},
        {"node", [](IRichElement*) -> IRichElement* { return new REleHTMLRoot; }},
        {"root", [](IRichElement*) -> IRichElement* { return new REleHTMLRoot; }},
        {"body", [](IRichElement*) -> IRichElement* { return new REleHTMLRoot; }},
    };
    // The comparison is exact and case-sensitive, so BR becomes an unsupported container.
    for (const auto& entry : kTags) {
        if (std::strcmp(name, entry.tag) == 0) {
            return entry.make(m_openElement);
        }
    }
    return new REleHTMLNotSupport;
}

void RSimpleHTMLParser::startElement(void*, const char* name, const char** attributes)
{
    // After a break every later callback is ignored; a null m_result means no markup read is
    // active.
    if (m_broken || m_result == nullptr) {
        return;
    }
    // Only the wrapper may stand at the top, once; below it at most kMaxOpenElements are open.
    if ((m_depth == 0 && m_wrappersClosed > 0) || m_depth > kMaxOpenElements) {
        m_broken = true;
        return;
    }
    // A null tag name is treated as empty, which matches no entry and becomes an unsupported
    // container.
    IRichElement* element = createElement(name != nullptr ? name : "");
    // The element's own parse result is ignored here; the element is kept either way.
    element->parse(this, attributes);
    // Nested elements join the open element; only the wrapper, opened at depth 0, goes into the
    // result list.
    if (m_openElement != nullptr) {
        m_openElement->addChildren(element);
    } else {
        m_result->push_back(element);
    }
    m_openElement = element;
    ++m_depth;
}

void RSimpleHTMLParser::endElement(void*, const char*)
{
    if (m_broken || m_openElement == nullptr) {
        return;
    }
    // The closing tag's name is not compared; the open element simply steps back to its parent.
    m_openElement = m_openElement->getParent();
    --m_depth;
    if (m_depth == 0) {
        // Reaching depth 0 means the wrapper has closed, and the next startElement at depth 0 then
        // breaks the parse.
        ++m_wrappersClosed;
    }
}

void RSimpleHTMLParser::textHandler(void*, const char* text, int)
{
    if (m_broken || text == nullptr) {
        return;
    }
    if (m_openElement == nullptr) {
        m_broken = true; // text beside the wrapper
        return;
    }
    int count = 0;
    // Each UTF-16 unit becomes one REleGlyph; a glyph whose parse returns false is deleted instead
    // of added.
    unsigned short* units = cc_utf8_to_utf16(text, &count);
    if (units == nullptr) {
        // Raw bytes or an encoded surrogate: this run is dropped, the rest is shown.
        CCLog("[CCRich] a run of %zu bytes is not well-formed UTF-8 and is not shown", std::strlen(text));
        return;
    }
    for (int i = 0; i < count; ++i) {
        auto* glyph = new REleGlyph(units[i]);
        if (glyph->parse(this, nullptr)) {
            m_openElement->addChildren(glyph);
        } else {
            delete glyph;
        }
    }
    delete[] units;
}

element_list_t* RSimpleHTMLParser::parseFile(const char* path)
{
    unsigned long size = 0;
    // A null path skips reading and leaves size at 0, so it is reported below as a missing file.
    unsigned char* bytes =
        path != nullptr ? CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size, kMaxMarkupBytes) : nullptr;
    // A null result with a size past the limit is treated as a file too big to read; any other
    // null result is a missing or unreadable file.
    if (bytes == nullptr && size > kMaxMarkupBytes) {
        CCLog("[CCRich] markup file %s of %lu bytes refused: the limit is %zu", path, size, kMaxMarkupBytes);
        m_outcome = e_outcome_too_long;
        return nullptr;
    }
    if (bytes == nullptr) {
        CCLog("[CCRich] open file failed! %s", path != nullptr ? path : "(null)");
        m_outcome = e_outcome_no_file;
        return nullptr;
    }
    // The markup ends at the first zero byte, as a C string would.
    std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    // Example: the five bytes ab, zero, cd shrink to ab.
    text.resize(std::char_traits<char>::length(text.c_str()));
    // The text goes through parseString, so the length check and plain mode apply here too and the
    // outcome is set there.
    return parseString(text.c_str());
}

} // namespace extension
} // namespace engine
