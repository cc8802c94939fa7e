#ifndef EXTENSIONS_RICHCONTROLS_CCRICHNODE_H
#define EXTENSIONS_RICHCONTROLS_CCRICHNODE_H

#include "RichControls/CCRichProtocols.h"
#include "base_nodes/CCNode.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace extension {

class CCRichAtlas;
class CCRichOverlay;

// Owns the parser, the compositor, the element trees of the text, the atlases and the overlay;
// lays the text out again on every change and keeps its container's size in step.
class CCRichNode : public CCNode, public IRichNode {
public:
    CCRichNode() = default;
    ~CCRichNode() override;
    CCRichNode(const CCRichNode&) = delete;
    CCRichNode& operator=(const CCRichNode&) = delete;

    IRichParser* getParser() override { return m_parser; }
    IRichCompositor* getCompositor() override { return m_compositor; }
    RSize getActualSize() override;
    RSize getPreferredSize() override { return m_preferredSize; }
    void setPreferredSize(RSize size) override;
    void setStringUTF8(const char* utf8) override;
    void appendStringUTF8(const char* utf8) override;
    const char* getStringUTF8() override { return m_text.c_str(); }
    IRichAtlas* findAtlas(CCTexture2D* texture, unsigned color, int zOrder) override;
    void addOverlay(IRichElement* element) override;
    void addCCNode(CCNode* node) override;
    void removeCCNode(CCNode* node) override;

    virtual void setPlainMode(bool on);
    virtual bool isPlainMode();
    // The alias is copied; the same text again changes nothing.
    virtual void setDefaultFontAlias(const char* alias);
    virtual const char* getDefaultFontAlias();
    virtual void setDefaultColor(unsigned color);
    virtual unsigned getDefaultColor();
    virtual void setDefaultAlignment(EAlignment align);
    virtual EAlignment getDefaultAlignment();
    virtual bool isDefaultWrapline();
    virtual void setDefaultWrapline(bool wrap);
    virtual short getDefaultSpacing();
    virtual void setDefaultSpacing(short spacing);
    virtual short getDefaultPadding();
    virtual void setDefaultPadding(short padding);

    void draw() override;

    // The overlay, made and added as a child on first need.
    CCRichOverlay* getOverlay();
    const element_list_t& getRootElements() const { return m_roots; }
    const std::vector<CCRichAtlas*>& getAtlases() const { return m_atlases; }
    // Full re-layouts so far (each clears the state first).
    unsigned long getLayoutCount() const { return m_layouts; }

protected:
    void updateAll();
    void clearStates();
    void processRichString(const char* utf8);
    void updateContentSize();

    CCNode* m_container = nullptr;           // the label; owns this node
    IRichParser* m_parser = nullptr;         // owned
    IRichCompositor* m_compositor = nullptr; // owned

private:
    std::string m_text;
    element_list_t m_roots; // owned
    RSize m_preferredSize;
    // Each atlas is held once by its colour's map and once by the list.
    std::map<unsigned, std::map<CCTexture2D*, CCRichAtlas*>> m_atlasesByColor;
    std::vector<CCRichAtlas*> m_atlases;
    CCRichOverlay* m_overlay = nullptr; // retained
    // The compositor's root state points at this copy.
    std::string m_defaultFontAlias = "default";
    unsigned long m_layouts = 0;
};

// The rich node of the markup: the HTML-like parser and the simple compositor.
class CCHTMLNode : public CCRichNode {
public:
    // Null when the parser or compositor cannot be made.
    static CCHTMLNode* createWithContainer(CCNode* container);

    virtual bool initialize();
};

} // namespace extension
} // namespace engine

#endif
