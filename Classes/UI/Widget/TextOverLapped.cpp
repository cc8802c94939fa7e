#include "TextOverLapped.h"

#include "SceneManager.h"

#include "CCDirector.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProperty.h"
#include "label_nodes/CCLabelTTF.h"

using namespace engine;

namespace {
const char* const kFontFile = "DroidSansFallback.ttf";
}

CTextOverLapped* CTextOverLapped::create()
{
    auto* widget = new CTextOverLapped();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->setAnchorPoint(CCPoint(0.5f, 0.5f));
    widget->autorelease();
    return widget;
}

void CTextOverLapped::addText(std::string text, ccColor3B colour)
{
    m_lines.push_back(TEXT_OL_INFOR{std::move(text), colour});
}

namespace {
CTextOverLapped::LineListener g_lineListener;
} // namespace

void CTextOverLapped::setLineListener(LineListener listener)
{
    g_lineListener = std::move(listener);
}

void CTextOverLapped::display(bool addToScene)
{
    if (g_lineListener) {
        for (const TEXT_OL_INFOR& line : m_lines) {
            g_lineListener(line);
        }
    }
    m_nFinished = 0;
    _createAllLabel();
    _setPosForLabel();
    _createLabeEffectIn();
    if (!addToScene) {
        return;
    }
    CScenseManager* manager = CScenseManager::getInstance();
    manager->removeUI(SCENSE_NODE_TAG_TEXT_OVERLAPPED);
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    setPosition(CCPoint(window.width / 2, window.height / 2));
    manager->pushUI(this, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_TEXT_OVERLAPPED);
}

void CTextOverLapped::_createAllLabel()
{
    float widest = 0.0f;
    float total = 0.0f;
    for (const TEXT_OL_INFOR& line : m_lines) {
        // The outline is set before the text, so that each line is rendered once: a burst
        // arrives with a reply, in the frame that also redraws the page.
        auto* label = new CCLabelTTF();
        label->enableStroke(line.colour, kStrokeWidth, false);
        if (!label->initWithString(line.text.c_str(), kFontFile, kFontSize, CCSizeZero, kCCTextAlignmentCenter,
                                   kCCVerticalTextAlignmentTop)) {
            delete label;
            continue;
        }
        label->autorelease();
        label->setColor(line.colour);
        const CCSize size = label->getContentSize();
        if (size.width > widest) {
            widest = size.width;
        }
        total += size.height;
        m_labels.push_back(label);
        addChild(label, 0);
    }
    setContentSize(CCSize(widest, total));
}

void CTextOverLapped::_setPosForLabel()
{
    const CCSize size = getContentSize();
    float y = size.height;
    for (CCLabelTTF* label : m_labels) {
        const float h = label->getContentSize().height;
        label->setPosition(CCPoint(size.width / 2, y - h / 2));
        y -= h;
    }
}

// Each line runs its whole course as one sequence set at display: fly in, hold, fade out, and
// the burst leaves when the last line's ends. A chain of actions started one from another's end
// (fly-in, then the burst's hold, then the fade-out) lost a frame at each link, because an
// action's first step only starts its count; at 60 frames a second the burst left four frames
// late. One sequence per line, its first step taken at display, ends when the burst is due.
void CTextOverLapped::_createLabeEffectIn()
{
    const float lastIn = kFlyInGap * static_cast<float>(m_labels.empty() ? 0 : m_labels.size() - 1) + kEffectSeconds;
    const float fadeOutPhase = lastIn + kHoldSeconds;
    float flyIn = 0.0f;
    float fadeOut = fadeOutPhase;
    for (CCLabelTTF* label : m_labels) {
        label->setOpacity(0);
        label->setScaleX(kFlyScaleX);
        CCArray* steps = CCArray::create();
        // A zero delay still lasts a tick of float time: none is added.
        if (flyIn > 0.0f) {
            steps->addObject(CCDelayTime::create(flyIn));
        }
        steps->addObject(
            CCSpawn::create(CCFadeIn::create(kEffectSeconds), CCScaleTo::create(kEffectSeconds, 1.0f), nullptr));
        steps->addObject(CCCallFunc::create(this, callfunc_selector(CTextOverLapped::_finishEffectIn)));
        steps->addObject(CCDelayTime::create(fadeOut - flyIn - kEffectSeconds));
        steps->addObject(CCFadeOut::create(kEffectSeconds));
        steps->addObject(CCCallFunc::create(this, callfunc_selector(CTextOverLapped::_finishEffectOut)));
        CCAction* course = label->runAction(CCSequence::create(steps));
        // The burst's clock starts now, not at the next frame.
        course->step(0.0f);
        flyIn += kFlyInGap;
        fadeOut += kFadeOutGap;
    }
}

void CTextOverLapped::_finishEffectIn()
{
    ++m_nFinished;
    if (m_nFinished == m_labels.size()) {
        m_nFinished = 0;
    }
}

void CTextOverLapped::_finishEffectOut()
{
    ++m_nFinished;
    if (m_nFinished == m_labels.size()) {
        removeFromParent();
    }
}
