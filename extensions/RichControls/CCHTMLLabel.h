#ifndef EXTENSIONS_RICHCONTROLS_CCHTMLLABEL_H
#define EXTENSIONS_RICHCONTROLS_CCHTMLLABEL_H

#include "CCProtocols.h"
#include "RichControls/CCRichProtocols.h"
#include "base_nodes/CCNode.h"

namespace engine {
namespace extension {

class CCHTMLNode;

// The node pages show rich text with: markup laid out within a preferred size. A thin shell over
// its one child, the rich node, which sits at the label's top edge.
class CCHTMLLabel : public CCNode, public CCLabelProtocol {
public:
    // A preferred width of 0 lays every line out unbroken; sizes are clamped to 0..32767.
    static CCHTMLLabel* createWithString(const char* markup, const CCSize& preferredSize, const char* fontAlias);

    CCHTMLLabel() = default;
    ~CCHTMLLabel() override;
    CCHTMLLabel(const CCHTMLLabel&) = delete;
    CCHTMLLabel& operator=(const CCHTMLLabel&) = delete;

    bool initWithString(const char* markup, const CCSize& preferredSize, const char* fontAlias);

    void setString(const char* markup) override;
    const char* getString() override;
    virtual void appendString(const char* markup);
    virtual void setPreferredSize(RSize size);
    virtual void setPlainMode(bool on);
    virtual void setDefaultFontAlias(const char* alias);
    virtual void setDefaultColor(unsigned color);
    virtual void setDefaultAlignment(EAlignment align);
    virtual void setDefaultWrapline(bool wrap);
    virtual void setDefaultSpacing(short spacing);
    virtual void setDefaultPadding(short padding);
    virtual RSize getPreferredSize();
    virtual bool isPlainMode();
    virtual const char* getDefaultFontAlias();
    virtual unsigned getDefaultColor();
    virtual EAlignment getDefaultAlignment();
    virtual bool isDefaultWrapline();
    virtual short getDefaultSpacing();
    virtual short getDefaultPadding();

    void draw() override {}

    CCHTMLNode* getRichNode() const { return m_richNode; }

    // A length of the preferred size as the layout's 16-bit points.
    static short clampPreferred(float length);

private:
    CCHTMLNode* m_richNode = nullptr; // retained, and a child
};

} // namespace extension
} // namespace engine

#endif
