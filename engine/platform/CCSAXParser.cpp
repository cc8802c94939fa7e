/*
 * Adapts tinyxml2 to the engine's SAX-style delegator. parse builds the whole document first, then
 * walks it with XmlSaxHander. The handler turns element entry, element exit and text nodes into
 * the parser's three forwarding methods, which pass the parser itself as ctx. A delegator must be
 * set before parse, because the forwarding methods call it without checking.
 */
#include "platform/CCSAXParser.h"

#include "platform/CCFileUtils.h"

#include <tinyxml2.h>

#include <cstring>
#include <vector>

namespace engine {

namespace {

class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(CCSAXParser* parser) : m_parser(parser) {}

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override
    {
        // Rebuilt for each element; the pointers point into the document and stay valid only
        // during the callback.
        std::vector<const char*> attributes;
        for (const tinyxml2::XMLAttribute* attr = firstAttribute; attr != nullptr; attr = attr->Next()) {
            attributes.push_back(attr->Name());
            attributes.push_back(attr->Value());
        }
        // An element without attributes yields an array holding just this one null, so data()
        // never points to an empty vector.
        attributes.push_back(nullptr);
        m_parser->startElement(m_parser, element.Value(), attributes.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        m_parser->endElement(m_parser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* value = text.Value();
        // Length is the byte count before the terminator, taken with strlen.
        m_parser->textHandler(m_parser, value, static_cast<int>(std::strlen(value)));
        return true;
    }

    // Unknown nodes produce no event.
    bool Visit(const tinyxml2::XMLUnknown& /*unknown*/) override { return true; }

private:
    CCSAXParser* m_parser;
};

} // namespace

CCSAXParser::CCSAXParser() : m_pDelegator(nullptr) {}

CCSAXParser::~CCSAXParser() = default;

bool CCSAXParser::init(const char* /*pszEncoding*/)
{
    return true;
}

void CCSAXParser::setDelegator(CCSAXDelegator* pDelegator)
{
    m_pDelegator = pDelegator;
}

bool CCSAXParser::parse(const char* pXMLData, unsigned int uDataLength)
{
    // true turns on entity processing; PRESERVE_WHITESPACE keeps text whitespace as it is.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // The status is not looked at: a malformed tail is dropped by the reader before the visit.
    document.Parse(pXMLData, uDataLength);
    XmlSaxHander handler(this);
    // Every handler returns true, so the walk visits the whole tree.
    return document.Accept(&handler);
}

bool CCSAXParser::parse(const char* pszFile)
{
    unsigned long size = 0;
    // The buffer belongs to this method and is freed with delete[] on every path.
    unsigned char* buffer = CCFileUtils::sharedFileUtils()->getFileData(pszFile, "rt", &size);
    bool result = false;
    if (buffer != nullptr && size > 0) {
        // The file size is narrowed to unsigned int for the in-memory parse.
        result = parse(reinterpret_cast<const char*>(buffer), static_cast<unsigned int>(size));
    }
    delete[] buffer;
    return result;
}

void CCSAXParser::startElement(void* ctx, const char* name, const char** atts)
{
    m_pDelegator->startElement(ctx, name, atts);
}

void CCSAXParser::endElement(void* ctx, const char* name)
{
    m_pDelegator->endElement(ctx, name);
}

void CCSAXParser::textHandler(void* ctx, const char* name, int len)
{
    m_pDelegator->textHandler(ctx, name, len);
}

} // namespace engine
