#ifndef ENGINE_PLATFORM_CCSAXPARSER_H
#define ENGINE_PLATFORM_CCSAXPARSER_H

#include "platform/CCPlatformMacros.h"

namespace engine {

// Receiver of XML events; ctx is the parser that delivers them.
class CCSAXDelegator {
public:
    // Attributes: name, value, name, value, ..., closed by one null pointer. They live only
    // during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // s is zero-terminated; len is its byte length.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;

protected:
    ~CCSAXDelegator() = default;
};

// Parses a whole XML text, then walks it depth-first, one event per element and text node.
// Entities are processed and whitespace inside text is kept.
class CCSAXParser {
public:
    CCSAXParser();
    ~CCSAXParser();

    // The encoding is not used: bytes are parsed as they are.
    bool init(const char* pszEncoding);
    void setDelegator(CCSAXDelegator* pDelegator);

    // Malformed input is not reported: events stop where the reader gave up.
    bool parse(const char* pXMLData, unsigned int uDataLength);
    // Reads the file through the file utilities; false when nothing could be read.
    bool parse(const char* pszFile);

    void startElement(void* ctx, const char* name, const char** atts);
    void endElement(void* ctx, const char* name);
    void textHandler(void* ctx, const char* name, int len);

private:
    CCSAXDelegator* m_pDelegator;
};

} // namespace engine

#endif
