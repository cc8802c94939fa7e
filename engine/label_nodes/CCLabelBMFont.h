#ifndef ENGINE_LABEL_NODES_CCLABELBMFONT_H
#define ENGINE_LABEL_NODES_CCLABELBMFONT_H

#include "CCProtocols.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class CCSprite;

// One glyph of a bitmap font: its rectangle in the page image (pixels, from the top-left), the
// pen-relative offsets of its top-left corner and the pen advance after it.
struct _BMFontDef {
    unsigned int charID = 0;
    CCRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

struct _BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The parsed form of one .fnt file. Never changes after parsing.
class CCBMFontConfiguration : public CCObject {
public:
    CCBMFontConfiguration();
    ~CCBMFontConfiguration() override;

    // Null when the file cannot be read (or is larger than kMaxFileBytes).
    static CCBMFontConfiguration* create(const char* FNTfile);
    bool initWithFNTfile(const char* FNTfile);

    // Key of the kerning pair (first, second): first in the high 16 bits, second's low 16 bits.
    static int kerningKey(unsigned int first, unsigned int second);

    // Files above this size are refused: they come from downloads.
    static const unsigned long kMaxFileBytes = 8UL * 1024 * 1024;

    std::unordered_map<unsigned int, _BMFontDef> m_pFontDefDictionary;
    int m_nCommonHeight;
    _BMFontPadding m_tPadding;
    // Empty when the file names no page, or a page name that is not a plain relative name.
    std::string m_sAtlasName;
    std::unordered_map<int, int> m_pKerningDictionary;
    // Present exactly when parsing succeeded.
    std::set<unsigned int>* m_pCharacterSet;

protected:
    std::set<unsigned int>* parseConfigFile(const char* controlFile);
    void parseInfoArguments(std::string line);
    void parseCommonArguments(std::string line);
    void parseImageFileName(std::string line, const char* fntFile);
    void parseCharacterDefinition(std::string line, _BMFontDef* characterDefinition);
    void parseKerningEntry(std::string line);
    void purgeFontDefDictionary();
    void purgeKerningDictionary();
};

// The process-wide cache of configurations, keyed by the name exactly as passed.
CCBMFontConfiguration* FNTConfigLoadFile(const char* file);
void FNTConfigRemoveCache();

// A text drawn with one sprite per character cut from a bitmap font's page, in one batch.
class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol {
public:
    CCLabelBMFont();
    ~CCLabelBMFont() override;

    static void purgeCachedData();

    static CCLabelBMFont* create();
    static CCLabelBMFont* create(const char* str, const char* fntFile);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                 CCPoint imageOffset);

    bool init() override;
    bool initWithString(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                        CCPoint imageOffset);

    void createFontChars();

    void setString(const char* newString) override;
    virtual void setString(const char* newString, bool needUpdateLabel);
    const char* getString() override;
    virtual void setCString(const char* label);
    virtual void updateLabel();
    virtual void setAlignment(CCTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setAnchorPoint(const CCPoint& var) override;

    bool isOpacityModifyRGB() override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    unsigned char getOpacity() override;
    unsigned char getDisplayedOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    virtual void setString(const unsigned short* newString, bool needUpdateLabel);

    // A file that cannot be loaded leaves the label as it was.
    void setFntFile(const char* fntFile);
    const char* getFntFile();

    // A label whose font has no usable page draws nothing.
    void draw() override;

    CCTextAlignment getAlignment() const { return m_pAlignment; }
    float getWidth() const { return m_fWidth; }
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    // The visible glyph sprite of the character at `index`, or null.
    CCSprite* glyphSprite(int index);

protected:
    int kerningAmountForFirst(unsigned short first, unsigned short second);
    CCTexture2D* textureForConfiguration(CCBMFontConfiguration* configuration);

    std::vector<unsigned short> m_sString;
    std::string m_sFntFile;
    std::vector<unsigned short> m_sInitialString;
    std::string m_sInitialStringUTF8;
    CCTextAlignment m_pAlignment;
    float m_fWidth;
    CCBMFontConfiguration* m_pConfiguration;
    bool m_bLineBreakWithoutSpaces;
    CCPoint m_tImageOffset;
    unsigned char m_cDisplayedOpacity;
    unsigned char m_cRealOpacity;
    ccColor3B m_tDisplayedColor;
    ccColor3B m_tRealColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
    bool m_bIsOpacityModifyRGB;
};

} // namespace engine

#endif
