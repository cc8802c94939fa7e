/*
 * Renders the label's text through the platform into a texture and shows it as a sprite. Every
 * setter compares the new value with the stored one and calls updateTexture only on a real change.
 * The alignment, dimension, font-name and font-size setters also skip rendering while the text is
 * empty, so those values wait for the next setString. updateTexture builds a font definition
 * scaled by the director's content scale factor and reuses a texture already in the text texture
 * cache under the same key, else renders one and adds it. Each label is counted in the live-object
 * tally from construction to destruction.
 */
#include "label_nodes/CCLabelTTF.h"

#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "support/CCLiveObjects.h"
#include "textures/CCTextTextureCache.h"

namespace engine {

CCLabelTTF::CCLabelTTF()
    : m_tDimensions(CCSizeZero), m_hAlignment(kCCTextAlignmentCenter), m_vAlignment(kCCVerticalTextAlignmentTop),
      m_pFontName(nullptr), m_fFontSize(0.0f), m_strokeEnabled(false), m_strokeColor{0, 0, 0},
      m_strokeSize(0.0f), m_textFillColor{255, 255, 255}, m_uRenderCount(0)
{
    ccLiveObjectAdd(kCCLiveLabel, 1);
}

CCLabelTTF::~CCLabelTTF()
{
    ccLiveObjectAdd(kCCLiveLabel, -1);
    // m_pFontName is owned by the label and stays null until initWithString runs, so deleting it
    // here is valid at any point.
    delete m_pFontName;
}

CCLabelTTF* CCLabelTTF::create()
{
    CCLabelTTF* label = new CCLabelTTF();
    // A failed init deletes the label outright; it is never autoreleased.
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize)
{
    return create(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment)
{
    return create(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                               CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    CCLabelTTF* label = new CCLabelTTF();
    if (!label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool CCLabelTTF::init()
{
    // Goes through the three-argument initWithString, so a label made by create() is left-aligned.
    return initWithString("", "Helvetica", 12);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize)
{
    return initWithString(string, fontName, fontSize, CCSizeZero, kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment)
{
    return initWithString(string, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* string, const char* fontName, float fontSize, const CCSize& dimensions,
                                CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment)
{
    // Nothing of the label is set up when the sprite base fails to initialise.
    if (!CCSprite::init()) {
        return false;
    }
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    m_tDimensions = CCSize(dimensions.width, dimensions.height);
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Deleting the old name first keeps a repeated init from leaking it; a null font name is
    // stored as an empty string.
    delete m_pFontName;
    m_pFontName = new std::string(fontName != nullptr ? fontName : "");
    m_fFontSize = fontSize;
    // m_string is still empty here, so an empty or null initial text returns early in setString
    // and no texture is taken; getRenderCount() then stays 0.
    setString(string);
    return true;
}

void CCLabelTTF::setString(const char* label)
{
    // Null and empty text are the same, so switching between them renders nothing.
    const char* text = label != nullptr ? label : "";
    if (m_string == text) {
        return;
    }
    m_string = text;
    updateTexture();
}

const char* CCLabelTTF::getString()
{
    return m_string.c_str();
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment)
{
    if (alignment == m_hAlignment) {
        return;
    }
    m_hAlignment = alignment;
    // While the text is empty the new alignment is only stored; the next non-empty setString
    // renders with it.
    if (!m_string.empty()) {
        updateTexture();
    }
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment verticalAlignment)
{
    if (verticalAlignment == m_vAlignment) {
        return;
    }
    m_vAlignment = verticalAlignment;
    if (!m_string.empty()) {
        updateTexture();
    }
}

void CCLabelTTF::setDimensions(const CCSize& dim)
{
    // Exact float comparison: any change in either dimension counts.
    if (dim.width == m_tDimensions.width && dim.height == m_tDimensions.height) {
        return;
    }
    m_tDimensions = dim;
    if (!m_string.empty()) {
        updateTexture();
    }
}

void CCLabelTTF::setFontSize(float fontSize)
{
    if (fontSize == m_fFontSize) {
        return;
    }
    m_fFontSize = fontSize;
    if (!m_string.empty()) {
        updateTexture();
    }
}

void CCLabelTTF::setFontName(const char* fontName)
{
    const char* name = fontName != nullptr ? fontName : "";
    // m_pFontName is null only before initWithString.
    if (m_pFontName != nullptr && *m_pFontName == name) {
        return;
    }
    delete m_pFontName;
    m_pFontName = new std::string(name);
    if (!m_string.empty()) {
        updateTexture();
    }
}

void CCLabelTTF::enableStroke(const ccColor3B& strokeColor, float strokeSize, bool mustUpdateTexture)
{
    // Turning the stroke on always counts as a change. With mustUpdateTexture false the new values
    // are only stored and take effect at the next texture update.
    bool changed = false;
    if (!m_strokeEnabled) {
        m_strokeEnabled = true;
        changed = true;
    }
    if (strokeColor.r != m_strokeColor.r || strokeColor.g != m_strokeColor.g || strokeColor.b != m_strokeColor.b) {
        m_strokeColor = strokeColor;
        changed = true;
    }
    if (strokeSize != m_strokeSize) {
        m_strokeSize = strokeSize;
        changed = true;
    }
    if (changed && mustUpdateTexture) {
        updateTexture();
    }
}

_ccFontDefinition CCLabelTTF::prepareFontDefinition() const
{
    // Sizes are turned into pixels here. With a content scale factor of 2, a 12-point font passes
    // 24 to ccFontPixelsFromFloat, and 100x50 dimensions become 200x100. Stroke size is scaled
    // only when the stroke is on, and shadow is always off.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    _ccFontDefinition def;
    def.m_fontName = getFontName();
    def.m_fontSize = ccFontPixelsFromFloat(m_fFontSize * scale);
    def.m_alignment = m_hAlignment;
    def.m_vertAlignment = m_vAlignment;
    def.m_dimensions = CCSize(m_tDimensions.width * scale, m_tDimensions.height * scale);
    def.m_stroke.m_strokeEnabled = m_strokeEnabled;
    if (m_strokeEnabled) {
        def.m_stroke.m_strokeColor = m_strokeColor;
        def.m_stroke.m_strokeSize = m_strokeSize * scale;
    }
    def.m_shadow.m_shadowEnabled = false;
    def.m_fontFillColor = m_textFillColor;
    return def;
}

bool CCLabelTTF::updateTexture()
{
    _ccFontDefinition def = prepareFontDefinition();
    // A label showing what another already shows takes its texture: the pixels would be the same.
    const std::string key = CCTextTextureCache::keyFor(m_string.c_str(), def);
    CCTexture2D* texture = CCTextTextureCache::find(key);
    if (texture != nullptr) {
        // The retain on a shared texture matches the reference new gives a fresh one, so the
        // single release below fits both paths.
        texture->retain();
    } else {
        texture = new CCTexture2D();
        // A text the platform cannot draw leaves an empty texture of zero size, as documented.
        if (texture->initWithString(m_string.c_str(), &def)) {
            // A texture whose render fails is not cached, so a later label with the same key
            // renders again.
            CCTextTextureCache::add(key, texture);
        }
    }
    // Counted for both a shared and a freshly rendered texture.
    ++m_uRenderCount;
    setTexture(texture);
    // Drops the reference this function took; the function keeps none of its own.
    texture->release();
    CCRect rect;
    // The texture rectangle covers the whole content size, so a zero-size texture gives a zero
    // rectangle.
    rect.size = texture->getContentSize();
    setTextureRect(rect);
    return true;
}

} // namespace engine
