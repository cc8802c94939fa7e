/*
 * A label drawn from a bitmap-font configuration as a batch of sprites. Each UTF-16 unit of the
 * displayed text that has a glyph gets a child sprite tagged with its index. Children are hidden
 * on each update and re-shown and repositioned when reused. A public setString stores the text,
 * then createFontChars lays out glyphs line by line with kerning. updateLabel rebuilds the
 * displayed text with extra line feeds to wrap it to a width, lays it out again, and shifts each
 * line for alignment. Colour and opacity changes cascade from the label to every child that
 * implements the RGBA protocol.
 */
#include "label_nodes/CCLabelBMFont.h"

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUTF8.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

const unsigned short kLineFeed = '\n';

std::vector<unsigned short> copyUTF16(const unsigned short* str)
{
    // A null pointer gives an empty vector. The copy excludes the terminating zero.
    std::vector<unsigned short> copy;
    if (str != nullptr) {
        copy.assign(str, str + cc_wcslen(str));
    }
    return copy;
}

bool onlyBlanks(const std::vector<unsigned short>& str)
{
    // An empty vector also counts as only blanks.
    return std::all_of(str.begin(), str.end(), [](unsigned short c) { return c == ' '; });
}

} // namespace

void CCLabelBMFont::purgeCachedData()
{
    // This drops every cached configuration, not just this label's.
    FNTConfigRemoveCache();
}

// A width of -1 means no wrapping; updateLabel wraps only when the width is positive.
CCLabelBMFont::CCLabelBMFont()
    : m_pAlignment(kCCTextAlignmentCenter), m_fWidth(-1.0f), m_pConfiguration(nullptr),
      m_bLineBreakWithoutSpaces(false), m_tImageOffset(CCPointZero), m_cDisplayedOpacity(255), m_cRealOpacity(255),
      m_tDisplayedColor(ccWHITE), m_tRealColor(ccWHITE), m_bCascadeColorEnabled(true), m_bCascadeOpacityEnabled(true),
      m_bIsOpacityModifyRGB(false)
{}

CCLabelBMFont::~CCLabelBMFont()
{
    CC_SAFE_RELEASE(m_pConfiguration);
}

CCLabelBMFont* CCLabelBMFont::create()
{
    auto* label = new CCLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile)
{
    return create(str, fntFile, -1.0f, kCCTextAlignmentLeft, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                     CCPoint imageOffset)
{
    auto* label = new CCLabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelBMFont::init()
{
    // No font file means an empty texture and no configuration, so the label shows nothing.
    return initWithString(nullptr, nullptr, -1.0f, kCCTextAlignmentLeft, CCPointZero);
}

CCTexture2D* CCLabelBMFont::textureForConfiguration(CCBMFontConfiguration* configuration)
{
    CCTexture2D* texture = nullptr;
    // An empty page name skips the cache lookup and goes straight to the empty texture.
    if (!configuration->m_sAtlasName.empty()) {
        texture = CCTextureCache::sharedTextureCache()->addImage(configuration->m_sAtlasName.c_str());
    }
    if (texture == nullptr) {
        // No usable page: an empty texture, so the label lays out and draws nothing.
        texture = new CCTexture2D();
        texture->autorelease();
    }
    return texture;
}

bool CCLabelBMFont::initWithString(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                   CCPoint imageOffset)
{
    CCTexture2D* texture = nullptr;
    if (fntFile != nullptr) {
        CCBMFontConfiguration* configuration = FNTConfigLoadFile(fntFile);
        if (configuration == nullptr) {
            return false;
        }
        // The new configuration is retained before the old one is released, so reloading the same
        // cached configuration never frees it.
        configuration->retain();
        CC_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = configuration;
        m_sFntFile = fntFile;
        texture = textureForConfiguration(configuration);
    } else {
        texture = new CCTexture2D();
        texture->autorelease();
    }
    if (str == nullptr) {
        str = "";
    }
    // The initial capacity is the UTF-8 byte count, which is never less than the number of UTF-16
    // units it converts to.
    if (!CCSpriteBatchNode::initWithTexture(texture, static_cast<unsigned int>(std::strlen(str)))) {
        return false;
    }
    m_fWidth = width;
    m_pAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ccWHITE;
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    m_obContentSize = CCSizeZero;
    // Glyph sprites follow the texture: opacity modifies RGB when the alpha is premultiplied.
    m_bIsOpacityModifyRGB = m_pobTextureAtlas->getTexture()->hasPremultipliedAlpha();
    m_obAnchorPoint = CCPoint(0.5f, 0.5f);
    m_tImageOffset = imageOffset;
    // With true, the text is recorded as the initial text and updateLabel runs.
    setString(str, true);
    return true;
}

int CCLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second)
{
    // Without a configuration or any kerning pairs, every pair gives 0.
    if (m_pConfiguration == nullptr || m_pConfiguration->m_pKerningDictionary.empty()) {
        return 0;
    }
    const auto found = m_pConfiguration->m_pKerningDictionary.find(CCBMFontConfiguration::kerningKey(first, second));
    return found == m_pConfiguration->m_pKerningDictionary.end() ? 0 : found->second;
}

CCSprite* CCLabelBMFont::glyphSprite(int index)
{
    auto* sprite = static_cast<CCSprite*>(getChildByTag(index));
    // setString hides every child before laying out again. A hidden sprite therefore belongs to an
    // earlier text and is treated as absent.
    return sprite != nullptr && sprite->isVisible() ? sprite : nullptr;
}

void CCLabelBMFont::createFontChars()
{
    if (m_sString.empty()) {
        setContentSize(CCSizeZero);
        return;
    }
    // Glyph rectangles and metrics in the file are in pixels; they are divided by this factor to
    // get points.
    const float csf = CCDirector::sharedDirector()->getContentScaleFactor();
    // Pen arithmetic is 64-bit: the font's numbers come from files and may sit at the ends of
    // their 32-bit ranges.
    const std::int64_t commonHeight = m_pConfiguration != nullptr ? m_pConfiguration->m_nCommonHeight : 0;
    const size_t count = m_sString.size();

    std::int64_t quantityOfLines = 1;
    // A line feed in the last position adds no line. Example: "ab\ncd" counts 2 lines, and "ab\n"
    // counts 1.
    for (size_t i = 0; i + 1 < count; ++i) {
        if (m_sString[i] == kLineFeed) {
            ++quantityOfLines;
        }
    }
    const std::int64_t totalHeight = commonHeight * quantityOfLines;
    // The first line starts highest. Example: line height 32 and 3 lines give a total of 96, with
    // lines at y 64, 32 and 0.
    std::int64_t nextFontPositionY = commonHeight * (quantityOfLines - 1);
    std::int64_t nextFontPositionX = 0;
    std::int64_t longestLine = 0;
    // The first glyph is looked up for kerning with 0xffff as its predecessor.
    unsigned short prev = 0xffff;
    const _BMFontDef* lastPlaced = nullptr;
    CCRect lastRect;

    for (size_t i = 0; i < count; ++i) {
        const unsigned short c = m_sString[i];
        if (c == kLineFeed) {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            continue;
        }
        // A unit the font lacks moves neither the pen nor the kerning predecessor, but it keeps
        // its index, so later tags still match positions in m_sString.
        if (m_pConfiguration == nullptr || m_pConfiguration->m_pCharacterSet == nullptr ||
            m_pConfiguration->m_pCharacterSet->count(c) == 0) {
            continue;
        }
        const std::int64_t kerningAmount = kerningAmountForFirst(prev, c);
        const auto found = m_pConfiguration->m_pFontDefDictionary.find(c);
        if (found == m_pConfiguration->m_pFontDefDictionary.end()) {
            continue;
        }
        const _BMFontDef& fontDef = found->second;

        CCRect rect = fontDef.rect;
        rect.origin.x = rect.origin.x / csf + m_tImageOffset.x;
        rect.origin.y = rect.origin.y / csf + m_tImageOffset.y;
        rect.size.width /= csf;
        rect.size.height /= csf;

        // Tagging by index lets updateLabel find the sprite of unit k with getChildByTag(k).
        const int tag = static_cast<int>(i);
        auto* fontChar = static_cast<CCSprite*>(getChildByTag(tag));
        if (fontChar != nullptr) {
            fontChar->setVisible(true);
        } else {
            fontChar = new CCSprite();
            fontChar->initWithTexture(m_pobTextureAtlas->getTexture(), rect);
            addChild(fontChar, tag, tag);
            fontChar->release();
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
        // The rectangle is set on every pass, because a reused tag may now show a different glyph.
        fontChar->setTextureRect(rect, false, rect.size);

        const float yOffset = static_cast<float>(commonHeight - fontDef.yOffset);
        // Example, with csf 1: pen (0, 0), xoffset 2, width 20, no kerning, line height 32,
        // yoffset 4, height 20. The centre is (0 + 2 + 10, 0 + 28 − 10) = (12, 18).
        const CCPoint fontPos(static_cast<float>(nextFontPositionX + fontDef.xOffset) + fontDef.rect.size.width * 0.5f +
                                  static_cast<float>(kerningAmount),
                              static_cast<float>(nextFontPositionY) + yOffset - rect.size.height * 0.5f * csf);
        fontChar->setPosition(CCPoint(fontPos.x / csf, fontPos.y / csf));

        // The pen moves by the advance plus kerning, not by the glyph width.
        nextFontPositionX += fontDef.xAdvance + kerningAmount;
        prev = c;
        longestLine = std::max(longestLine, nextFontPositionX);
        lastPlaced = &fontDef;
        lastRect = fontDef.rect;
    }

    float width = static_cast<float>(longestLine);
    if (lastPlaced != nullptr && static_cast<float>(lastPlaced->xAdvance) < lastRect.size.width) {
        width = static_cast<float>(longestLine) + lastRect.size.width - static_cast<float>(lastPlaced->xAdvance);
    }
    setContentSize(CCSize(width / csf, static_cast<float>(totalHeight) / csf));
}

void CCLabelBMFont::setString(const char* newString)
{
    setString(newString, true);
}

void CCLabelBMFont::setCString(const char* label)
{
    setString(label);
}

void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    if (newString == nullptr) {
        newString = "";
    }
    if (needUpdateLabel) {
        // Only a public update records the UTF-8 text. getString keeps returning it after wrapping
        // rewrites m_sString.
        m_sInitialStringUTF8 = newString;
    }
    // If the conversion yields null, copyUTF16 leaves the text empty.
    unsigned short* utf16 = cc_utf8_to_utf16(newString);
    setString(utf16, needUpdateLabel);
    delete[] utf16;
}

void CCLabelBMFont::setString(const unsigned short* newString, bool needUpdateLabel)
{
    if (needUpdateLabel) {
        // A public update sets both the kept initial text and the shown text. Internal updates
        // from updateLabel replace only the shown text, so the initial text can be wrapped again
        // later.
        m_sInitialString = copyUTF16(newString);
        m_sString = m_sInitialString;
    } else {
        m_sString = copyUTF16(newString);
    }
    CCObject* child = nullptr;
    // Every glyph is hidden first. createFontChars re-shows the ones the new text uses, and
    // leftovers from a longer text stay hidden.
    CCARRAY_FOREACH(m_pChildren, child)
    {
        static_cast<CCNode*>(child)->setVisible(false);
    }
    createFontChars();
    // The internal calls in updateLabel pass false, which keeps this from recursing.
    if (needUpdateLabel) {
        updateLabel();
    }
}

const char* CCLabelBMFont::getString()
{
    return m_sInitialStringUTF8.c_str();
}

void CCLabelBMFont::updateLabel()
{
    // A zero terminator is added for the UTF-16 overload and then removed. This lays out the
    // unwrapped text, so the sprite positions measured below ignore earlier wraps and alignment
    // shifts.
    m_sInitialString.push_back(0);
    setString(m_sInitialString.data(), false);
    m_sInitialString.pop_back();

    if (m_fWidth > 0) {
        std::vector<unsigned short> multiline;
        std::vector<unsigned short> word;
        bool startOfWord = false;
        bool startOfLine = false;
        float startOfWordX = 0.0f;
        float startOfLineX = 0.0f;
        const size_t count = m_sString.size();
        // `word` collects the current word and `multiline` the rebuilt text. A line feed is
        // inserted before whatever crosses the width.
        for (size_t k = 0; k < count; ++k) {
            const unsigned short c = m_sString[k];
            if (c == kLineFeed) {
                // An existing line break is kept. The word before it is trimmed, and a new line
                // starts.
                cc_utf8_trim_ws(&word);
                word.push_back(kLineFeed);
                multiline.insert(multiline.end(), word.begin(), word.end());
                word.clear();
                startOfWord = false;
                startOfLine = false;
                continue;
            }
            CCSprite* characterSprite = glyphSprite(static_cast<int>(k));
            // The first glyph of a line stays on it, however wide: breaking there would only
            // leave an empty line behind.
            const bool firstOfLine = characterSprite != nullptr && !startOfLine;
            if (characterSprite != nullptr) {
                if (!startOfWord) {
                    // The left edge in scaled units is position.x × scaleX minus width × scaleX ×
                    // anchor.x.
                    startOfWordX =
                        characterSprite->getPosition().x * m_fScaleX -
                        characterSprite->getContentSize().width * m_fScaleX * characterSprite->getAnchorPoint().x;
                    startOfWord = true;
                }
                if (!startOfLine) {
                    startOfLineX = startOfWordX;
                    startOfLine = true;
                }
            }
            // White space ends the word; the word goes into the rebuilt text along with the space.
            if (isspace_unicode(c)) {
                word.push_back(c);
                multiline.insert(multiline.end(), word.begin(), word.end());
                word.clear();
                startOfWord = false;
                continue;
            }
            // Units with no visible sprite stay in the text but are not measured.
            if (characterSprite == nullptr) {
                word.push_back(c);
                continue;
            }
            const float rightEdge =
                characterSprite->getPosition().x * m_fScaleX +
                characterSprite->getContentSize().width * m_fScaleX * characterSprite->getAnchorPoint().x;
            // The distance is measured from the line's start. Example: width 100, line starting at
            // 0, glyph right edge 110 gives a break.
            if (!firstOfLine && rightEdge - startOfLineX > m_fWidth) {
                if (!m_bLineBreakWithoutSpaces) {
                    // Word-wrap mode: the pending word stays in `word`, and the line feed goes
                    // before it. The next glyph opens the new line at the word's recorded start,
                    // so the whole word is measured on the new line.
                    word.push_back(c);
                    // Text made only of blanks is dropped, so no empty first line is produced.
                    if (onlyBlanks(multiline)) {
                        multiline.clear();
                    } else {
                        cc_utf8_trim_ws(&multiline);
                    }
                    if (!multiline.empty()) {
                        multiline.push_back(kLineFeed);
                    }
                    startOfLine = false;
                } else {
                    // Break-anywhere mode: the text so far is closed with a line feed, and this
                    // unit starts the new line.
                    cc_utf8_trim_ws(&word);
                    word.push_back(kLineFeed);
                    multiline.insert(multiline.end(), word.begin(), word.end());
                    word.clear();
                    startOfWord = false;
                    startOfLine = false;
                    // The same unit opens the new line. The first glyph of a line always stays,
                    // so this cannot repeat for one unit.
                    startOfWordX =
                        characterSprite->getPosition().x * m_fScaleX -
                        characterSprite->getContentSize().width * m_fScaleX * characterSprite->getAnchorPoint().x;
                    startOfWord = true;
                    startOfLineX = startOfWordX;
                    startOfLine = true;
                    word.push_back(c);
                }
            } else {
                word.push_back(c);
            }
        }
        multiline.insert(multiline.end(), word.begin(), word.end());
        multiline.push_back(0);
        // The wrapped text is laid out again. Its line feeds now move the pen, and its indices
        // become the sprite tags used below.
        setString(multiline.data(), false);
    }

    if (m_pAlignment != kCCTextAlignmentLeft) {
        const size_t count = m_sString.size();
        size_t lineStart = 0;
        // Lines end at a line feed or at the end of the text, so the last line is handled when i
        // equals count.
        for (size_t i = 0; i <= count; ++i) {
            if (i < count && m_sString[i] != kLineFeed) {
                continue;
            }
            if (i > lineStart) {
                const int last = static_cast<int>(i - 1);
                CCSprite* lastChar = glyphSprite(last);
                if (lastChar != nullptr) {
                    // The line's width is the right edge of its last unit's sprite. A line whose
                    // last unit has no visible sprite stays where it is.
                    const float lineWidth = lastChar->getPosition().x + lastChar->getContentSize().width / 2.0f;
                    float shift = 0.0f;
                    if (m_pAlignment == kCCTextAlignmentCenter) {
                        // Example: content width 200 and line width 120 give a shift of 40 when
                        // centred, or 80 when right-aligned.
                        shift = getContentSize().width / 2.0f - lineWidth / 2.0f;
                    } else if (m_pAlignment == kCCTextAlignmentRight) {
                        shift = getContentSize().width - lineWidth;
                    }
                    if (shift != 0.0f) {
                        for (size_t j = lineStart; j < i; ++j) {
                            CCSprite* characterSprite = glyphSprite(static_cast<int>(j));
                            if (characterSprite != nullptr) {
                                characterSprite->setPosition(characterSprite->getPosition() + CCPoint(shift, 0.0f));
                            }
                        }
                    }
                }
            }
            // The next line starts just past the line feed.
            lineStart = i + 1;
        }
    }
}

void CCLabelBMFont::setAlignment(CCTextAlignment alignment)
{
    m_pAlignment = alignment;
    // updateLabel lays out again from the initial text, so repeated setter calls do not pile up
    // wraps or shifts.
    updateLabel();
}

void CCLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void CCLabelBMFont::setScale(float scale)
{
    CCSpriteBatchNode::setScale(scale);
    // The scale enters the wrap measurements through m_fScaleX, so the text is wrapped again.
    updateLabel();
}

void CCLabelBMFont::setScaleX(float scaleX)
{
    CCSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void CCLabelBMFont::setScaleY(float scaleY)
{
    CCSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point)
{
    // The label is laid out again only when the anchor actually changes.
    if (!point.equals(m_obAnchorPoint)) {
        CCSpriteBatchNode::setAnchorPoint(point);
        updateLabel();
    }
}

void CCLabelBMFont::setFntFile(const char* fntFile)
{
    // A null name, or the file already in use, changes nothing.
    if (fntFile == nullptr || m_sFntFile == fntFile) {
        return;
    }
    CCBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
    if (newConf == nullptr) {
        // Keep the old font: the label goes on showing what it showed.
        return;
    }
    m_sFntFile = fntFile;
    newConf->retain();
    CC_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = newConf;
    setTexture(textureForConfiguration(m_pConfiguration));
    // createFontChars lays out the current displayed text with the new glyph metrics.
    createFontChars();
}

const char* CCLabelBMFont::getFntFile()
{
    return m_sFntFile.c_str();
}

void CCLabelBMFont::draw()
{
    CCTexture2D* texture = m_pobTextureAtlas->getTexture();
    // Drawing is skipped when the texture is missing or has GL name 0, as with the empty texture
    // used when there is no page.
    if (texture == nullptr || texture->getName() == 0) {
        return;
    }
    CCSpriteBatchNode::draw();
}

// Colour and opacity

bool CCLabelBMFont::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

void CCLabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    // The flag is passed to every child that implements the RGBA protocol.
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->setOpacityModifyRGB(isOpacityModifyRGB);
        }
    }
}

unsigned char CCLabelBMFont::getOpacity()
{
    return m_cRealOpacity;
}

unsigned char CCLabelBMFont::getDisplayedOpacity()
{
    return m_cDisplayedOpacity;
}

void CCLabelBMFont::setOpacity(unsigned char opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        unsigned char parentOpacity = 255;
        auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        // The parent's opacity counts only if the parent is RGBA and cascades opacity itself;
        // otherwise 255 is used.
        if (parent != nullptr && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void CCLabelBMFont::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // Displayed is real × parent / 255, truncated. Example: 200 × 128 / 255 = 100.39, which gives
    // 100.
    m_cDisplayedOpacity = static_cast<unsigned char>(m_cRealOpacity * parentOpacity / 255.0);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->updateDisplayedOpacity(m_cDisplayedOpacity);
        }
    }
}

bool CCLabelBMFont::isCascadeOpacityEnabled()
{
    return m_bCascadeOpacityEnabled;
}

void CCLabelBMFont::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCLabelBMFont::getColor()
{
    return m_tRealColor;
}

const ccColor3B& CCLabelBMFont::getDisplayedColor()
{
    return m_tDisplayedColor;
}

void CCLabelBMFont::setColor(const ccColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        ccColor3B parentColor = ccWHITE;
        auto* parent = dynamic_cast<CCRGBAProtocol*>(m_pParent);
        // The parent's colour counts only if it cascades colour; otherwise white leaves the real
        // colour unchanged.
        if (parent != nullptr && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Each channel is scaled like opacity. Example: 255 against a parent's 128 gives 128.
    m_tDisplayedColor.r = static_cast<unsigned char>(m_tRealColor.r * parentColor.r / 255.0);
    m_tDisplayedColor.g = static_cast<unsigned char>(m_tRealColor.g * parentColor.g / 255.0);
    m_tDisplayedColor.b = static_cast<unsigned char>(m_tRealColor.b * parentColor.b / 255.0);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            rgba->updateDisplayedColor(m_tDisplayedColor);
        }
    }
}

bool CCLabelBMFont::isCascadeColorEnabled()
{
    return m_bCascadeColorEnabled;
}

void CCLabelBMFont::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    m_bCascadeColorEnabled = cascadeColorEnabled;
}

} // namespace engine
