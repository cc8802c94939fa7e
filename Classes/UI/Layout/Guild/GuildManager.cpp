/*
 * Runs the guild administration popup. onEnter shows the own guild's join-fight limit and notice,
 * and the setting and edit buttons push the fight and notice inputs, each with its own anchor. The
 * setGuildFight and setGuildNotice callbacks write accepted values into the own guild record and
 * relabel. Closing calls the host's completeGuildSetting, if the host still exists, before the
 * popup removes itself; network replies are taken and ignored.
 */
#include "Guild/GuildManager.h"

#include "Guild/GuildPopups.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"

#include "Alliance.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

CGuildManger* CGuildManger::create()
{
    return createLayoutNode<CGuildManger>();
}

CGuildManger::~CGuildManger()
{
    releaseLayoutMember(m_pccbTxtFight);
    releaseLayoutMember(m_pccbTxtNotice);
    releaseLayoutMember(m_pccbSetting);
    releaseLayoutMember(m_pccbEdit);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pccbSmallClose);
}

void CGuildManger::importData(void* data)
{
    // The page data becomes a host reference, read back later through get(), whose result the
    // close handler checks for null.
    m_host = hostRefOf<CGuildMangerDelegate>(data);
}

void CGuildManger::onEnter()
{
    CCLayer::onEnter();
    // Enabling touches on a running layer makes it register through registerWithTouchDispatcher.
    setTouchEnabled(true);
    _showFight();
    // Player-written: a plain label.
    setLabelString(m_pccbTxtNotice, ownGuild().notice());
}

void CGuildManger::onExit()
{
    CCLayer::onExit();
    // Drops the targeted delegate added on registering, so touches stop reaching a popup that is
    // off the scene.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CGuildManger::registerWithTouchDispatcher()
{
    // Swallowing is on, so a touch this handler claims goes no further down.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildManger::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claims every touch, so with swallowing nothing under the popup gets one.
    return true;
}

void CGuildManger::_showFight()
{
    // The limit from the record goes into the label text; a joinfight of 5000 shows the number
    // 5000.
    setLabelString(m_pccbTxtFight, FormatString("战力大于%d才可以加入", ownGuild().joinfight()));
}

void CGuildManger::_onClickSetting(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The input reports back through the anchor rather than the popup itself.
    pushGuildPopupFor(CCB_ID_GUILD_SET_RESTRICTION, m_fightAnchor);
}

void CGuildManger::_onClickEdit(CCObject* /*sender*/, unsigned int /*event*/)
{
    pushGuildPopupFor(CCB_ID_GUILD_SET_ANNOUNCEMENT, m_noticeAnchor);
}

void CGuildManger::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The host hears first, while the popup is still in place.
    if (CGuildMangerDelegate* host = m_host.get()) {
        host->completeGuildSetting();
    }
    // Last step, as the removal may free the popup.
    removeFromParentAndCleanup(true);
}

void CGuildManger::setGuildFight(int fight)
{
    // Writes into the shared own guild record before relabelling, so the label shows what the
    // record now holds.
    ownGuild().set_joinfight(fight);
    _showFight();
}

void CGuildManger::setGuildNotice(const std::string& notice)
{
    ownGuild().set_notice(notice);
    setLabelString(m_pccbTxtNotice, notice);
}

// Replies reaching this popup change nothing.
void CGuildManger::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

// ---- layout ----

SEL_MenuHandler CGuildManger::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildManger::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Selectors meant for other targets are refused.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickSetting", cccontrol_selector(CGuildManger::_onClickSetting)},
        {"onClickEdit", cccontrol_selector(CGuildManger::_onClickEdit)},
        {"onClickClose", cccontrol_selector(CGuildManger::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildManger::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildManger";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "txtFight", n, pNode, m_pccbTxtFight) ||
           bindLayoutMember(page, "txtNotice", n, pNode, m_pccbTxtNotice) ||
           bindLayoutMember(page, "btnSetting", n, pNode, m_pccbSetting) ||
           bindLayoutMember(page, "btnEdit", n, pNode, m_pccbEdit) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbSmallClose);
}

void CGuildManger::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Each bound button goes to kControlPriority, so the dispatcher serves it before the layer's
    // swallowing handler at kTouchPriority.
    for (CCControlButton* button : {m_pccbSetting, m_pccbEdit, m_pccbClose, m_pccbSmallClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
