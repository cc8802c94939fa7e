#ifndef EXTENSIONS_RICHCONTROLS_CCRICHPARSER_H
#define EXTENSIONS_RICHCONTROLS_CCRICHPARSER_H

#include "RichControls/CCRichElement.h"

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

} // namespace extension
} // namespace engine

#endif
