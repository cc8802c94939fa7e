#ifndef EXTENSIONS_RICHCONTROLS_CCRICHPARSER_H
#define EXTENSIONS_RICHCONTROLS_CCRICHPARSER_H

#include "RichControls/CCRichElement.h"
#include "platform/CCSAXParser.h"

#include <cstddef>

namespace engine {
namespace extension {

// The value of one hexadecimal digit; -1 for any other character.
int cc_transfer_hex_value(unsigned short c);

// "root", "body", "node" and the wrapping element: a block laid out in a state of its own.
class REleHTMLRoot : public REleHTMLNode {
public:
    bool pushMetricsState() override { return true; }
    bool isCachedComposit() override { return true; }
    bool isNewlineBefore() override { return true; }
    bool isNewlineFollow() override { return true; }
    bool onCompositFinish(IRichCompositor*) override { return true; }
};

// Any unknown tag: a transparent inline container.
class REleHTMLNotSupport : public REleHTMLNode {
public:
    ~REleHTMLNotSupport() override = default;
};

// Turns markup into element trees through the engine's XML reader; text that is not well-formed
// markup (or plain mode) becomes one root of literal characters.
class RSimpleHTMLParser : public IRichParser, public CCSAXDelegator {
public:
    // Markup comes from the server and from files: a longer text is refused, a deeper nesting is
    // read as literal text.
    static constexpr size_t kMaxMarkupBytes = 64 * 1024;
    static constexpr int kMaxOpenElements = 64;

    // What the last parse did with its text.
    enum EOutcome {
        e_outcome_none,
        e_outcome_markup,
        e_outcome_plain,
        e_outcome_plain_fallback,
        e_outcome_null,
        e_outcome_too_long,
        e_outcome_no_file,
    };

    explicit RSimpleHTMLParser(IRichNode* container);
    ~RSimpleHTMLParser() override;
    RSimpleHTMLParser(const RSimpleHTMLParser&) = delete;
    RSimpleHTMLParser& operator=(const RSimpleHTMLParser&) = delete;

    element_list_t* parseString(const char* utf8) override;
    element_list_t* parseFile(const char* path) override;
    IRichNode* getContainer() override { return m_container; }
    bool isPlainMode() override { return m_plainMode; }
    void setPlainMode(bool on) override { m_plainMode = on; }

    void startElement(void* ctx, const char* name, const char** attributes) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* text, int length) override;

    EOutcome lastOutcome() const { return m_outcome; }

private:
    element_list_t* parseHTMLString(const char* utf8);
    IRichElement* createElement(const char* name);
    static void deleteList(element_list_t* list);

    IRichNode* m_container; // the owner; outlives the parser
    element_list_t* m_result = nullptr;
    IRichElement* m_openElement = nullptr;
    bool m_plainMode = false;
    // The wrapping element's bookkeeping: a result counts only when it was opened and closed once,
    // with nothing beside it and no nesting past the bound.
    int m_depth = 0;
    int m_wrappersClosed = 0;
    bool m_broken = false;
    EOutcome m_outcome = e_outcome_none;
};

} // namespace extension
} // namespace engine

#endif
