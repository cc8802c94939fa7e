#ifndef ENGINE_LABEL_NODES_CCLABELTTF_H
#define ENGINE_LABEL_NODES_CCLABELTTF_H

#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

#include <string>

namespace engine {

// A sprite whose texture is the text rendered by the platform; every effective change of the
// text or one of its attributes takes a new texture, and nothing else does. The texture is the
// one a live label already shows for the same text and attributes, else a new render.
class CCLabelTTF : public CCSprite, public CCLabelProtocol {
public:
    CCLabelTTF();
    ~CCLabelTTF() override;

    static CCLabelTTF* create();
    // Centred horizontally, unlike the three-argument initWithString.
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                              CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    bool init() override;
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);

    void setString(const char* label) override;
    const char* getString() override;

    CCTextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setHorizontalAlignment(CCTextAlignment alignment);
    CCVerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);
    const CCSize& getDimensions() const { return m_tDimensions; }
    void setDimensions(const CCSize& dim);
    float getFontSize() const { return m_fFontSize; }
    void setFontSize(float fontSize);
    const char* getFontName() const { return m_pFontName != nullptr ? m_pFontName->c_str() : ""; }
    void setFontName(const char* fontName);

    void enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);

    // How many textures this label has taken, rendered or shared (for tests and benchmarks).
    unsigned long getRenderCount() const { return m_uRenderCount; }

protected:
    bool updateTexture();
    _ccFontDefinition prepareFontDefinition() const;

    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment;
    CCVerticalTextAlignment m_vAlignment;
    std::string* m_pFontName;
    float m_fFontSize;
    std::string m_string;
    bool m_strokeEnabled;
    ccColor3B m_strokeColor;
    float m_strokeSize;
    ccColor3B m_textFillColor;
    unsigned long m_uRenderCount;
};

} // namespace engine

#endif
