/*
 * Wraps one retained rich HTML node as the label's only child and passes each text and
 * default-style call straight to it. createWithString builds and initialises the label, then hands
 * it to the autorelease pool. initWithString must have succeeded before any other method runs, as
 * each of them goes directly to the rich node. The live-label count rises once the rich node is
 * retained and falls in the destructor only when that node exists, so a label whose init stopped
 * before that point leaves the count unchanged.
 */
#include "RichControls/CCHTMLLabel.h"

#include "RichControls/CCRichNode.h"

#include "support/CCLiveObjects.h"

#include <cmath>

namespace engine {
namespace extension {

CCHTMLLabel* CCHTMLLabel::createWithString(const char* markup, const CCSize& preferredSize, const char* fontAlias)
{
    // On a failed init the label is deleted outright, since no autorelease has been queued for it
    // yet.
    auto* label = new CCHTMLLabel;
    if (!label->initWithString(markup, preferredSize, fontAlias)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCHTMLLabel::~CCHTMLLabel()
{
    if (m_richNode != nullptr) {
        ccLiveObjectAdd(kCCLiveLabel, -1);
        m_richNode->release();
    }
}

short CCHTMLLabel::clampPreferred(float length)
{
    // A wrapped 16-bit width would turn negative and break the text after every character.
    if (!(length > 0.0f)) {
        // The negated test also catches NaN, which fails every comparison, so NaN, 0 and negatives
        // all give 0.
        return 0;
    }
    // For example 40000.0 gives 32767, while 120.7 falls through and truncates to 120.
    if (length >= 32767.0f) {
        return 32767;
    }
    return static_cast<short>(length);
}

bool CCHTMLLabel::initWithString(const char* markup, const CCSize& preferredSize, const char* fontAlias)
{
    if (!CCNode::init()) {
        return false;
    }
    m_richNode = CCHTMLNode::createWithContainer(this);
    if (m_richNode == nullptr) {
        return false;
    }
    // Held by this retain as well as by the child list; the destructor gives up this reference.
    m_richNode->retain();
    // Counted while it holds its rich node, which is what the destructor tests.
    ccLiveObjectAdd(kCCLiveLabel, 1);
    addChild(m_richNode, 0);

    // Ignoring the anchor with a zero anchor point puts the node's origin at the label's origin.
    m_richNode->ignoreAnchorPointForPosition(true);
    m_richNode->setAnchorPoint(CCPoint(0.0f, 0.0f));
    m_richNode->setDefaultWrapline(true);
    m_richNode->setDefaultSpacing(1);
    m_richNode->setDefaultPadding(0);
    m_richNode->setDefaultAlignment(e_align_left);
    m_richNode->setDefaultFontAlias(fontAlias);
    // Each side is converted separately: a CCSize of (300.9, -5) becomes RSize(300, 0).
    m_richNode->setPreferredSize(RSize(clampPreferred(preferredSize.width), clampPreferred(preferredSize.height)));
    // A null markup leaves the node's text as created, and the label still counts as initialised.
    if (markup != nullptr) {
        setString(markup);
    }
    return true;
}

void CCHTMLLabel::setString(const char* markup)
{
    m_richNode->setStringUTF8(markup);
}

const char* CCHTMLLabel::getString()
{
    return m_richNode->getStringUTF8();
}

void CCHTMLLabel::appendString(const char* markup)
{
    m_richNode->appendStringUTF8(markup);
}

void CCHTMLLabel::setPreferredSize(RSize size)
{
    m_richNode->setPreferredSize(size);
}

void CCHTMLLabel::setPlainMode(bool on)
{
    m_richNode->setPlainMode(on);
}

void CCHTMLLabel::setDefaultFontAlias(const char* alias)
{
    m_richNode->setDefaultFontAlias(alias);
}

void CCHTMLLabel::setDefaultColor(unsigned color)
{
    m_richNode->setDefaultColor(color);
}

void CCHTMLLabel::setDefaultAlignment(EAlignment align)
{
    m_richNode->setDefaultAlignment(align);
}

void CCHTMLLabel::setDefaultWrapline(bool wrap)
{
    m_richNode->setDefaultWrapline(wrap);
}

void CCHTMLLabel::setDefaultSpacing(short spacing)
{
    m_richNode->setDefaultSpacing(spacing);
}

void CCHTMLLabel::setDefaultPadding(short padding)
{
    m_richNode->setDefaultPadding(padding);
}

RSize CCHTMLLabel::getPreferredSize()
{
    return m_richNode->getPreferredSize();
}

bool CCHTMLLabel::isPlainMode()
{
    return m_richNode->isPlainMode();
}

const char* CCHTMLLabel::getDefaultFontAlias()
{
    return m_richNode->getDefaultFontAlias();
}

unsigned CCHTMLLabel::getDefaultColor()
{
    return m_richNode->getDefaultColor();
}

EAlignment CCHTMLLabel::getDefaultAlignment()
{
    return m_richNode->getDefaultAlignment();
}

bool CCHTMLLabel::isDefaultWrapline()
{
    return m_richNode->isDefaultWrapline();
}

short CCHTMLLabel::getDefaultSpacing()
{
    return m_richNode->getDefaultSpacing();
}

short CCHTMLLabel::getDefaultPadding()
{
    return m_richNode->getDefaultPadding();
}

} // namespace extension
} // namespace engine
