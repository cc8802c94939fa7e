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
        CCLabelTTF* label = CCLabelTTF::create(line.text.c_str(), kFontFile, kFontSize);
        if (label == nullptr) {
            continue;
        }
        label->setColor(line.colour);
        label->enableStroke(line.colour, kStrokeWidth, true);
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

void CTextOverLapped::_createLabeEffectIn()
{
    float delay = 0.0f;
    for (CCLabelTTF* label : m_labels) {
        label->setOpacity(0);
        label->setScaleX(kFlyScaleX);
        label->runAction(CCSequence::create(
            CCDelayTime::create(delay),
            CCSpawn::create(CCFadeIn::create(kEffectSeconds), CCScaleTo::create(kEffectSeconds, 1.0f), nullptr),
            CCCallFunc::create(this, callfunc_selector(CTextOverLapped::_finishEffectIn)), nullptr));
        delay += kFlyInGap;
    }
}

void CTextOverLapped::_finishEffectIn()
{
    ++m_nFinished;
    if (m_nFinished != m_labels.size()) {
        return;
    }
    m_nFinished = 0;
    stopAllActions();
    runAction(CCSequence::create(CCDelayTime::create(kHoldSeconds),
                                 CCCallFunc::create(this, callfunc_selector(CTextOverLapped::_createLabelEffectOut)),
                                 nullptr));
}

void CTextOverLapped::_createLabelEffectOut()
{
    float delay = 0.0f;
    for (CCLabelTTF* label : m_labels) {
        label->stopAllActions();
        label->runAction(CCSequence::create(
            CCDelayTime::create(delay), CCFadeOut::create(kEffectSeconds),
            CCCallFunc::create(this, callfunc_selector(CTextOverLapped::_finishEffectOut)), nullptr));
        delay += kFadeOutGap;
    }
}

void CTextOverLapped::_finishEffectOut()
{
    ++m_nFinished;
    if (m_nFinished == m_labels.size()) {
        removeFromParent();
    }
}
