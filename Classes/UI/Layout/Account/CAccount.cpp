/*
 * Shows the player's card from the player store and keeps it current. onEnter turns on touches,
 * fills every label through _fill, then subscribes to kEvents. notifyEvent then patches single
 * labels as the store reports changes, and onExit undoes both registrations. The layout reader
 * binds the retained members by name and resolves button handlers by selector name. onNodeLoaded
 * then lifts the buttons above the page's own swallowing touch handler. The buttons close the
 * page, log off, open other popups through CScenseManager, or open the channel's user centre.
 */
#include "Account/CAccount.h"

#include "LayoutMember.h"
#include "Login/LoginNetworkControl.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "SDKLoginBridge.h"
#include "ChineseTextView.h"
#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The notifications notifyEvent handles, subscribed in onEnter and withdrawn in onExit with this
// same array.
const NOTIFY_TYPE kEvents[] = {NOTIFY_ENTER_GAME, NOTIFY_EXPERIENCE_CHANGED, NOTIFY_VIP_LEVEL_CHANGED,
                               NOTIFY_LEVEL_CHANGED};

CPlayerData* player()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

// Labels the layout did not bind stay null, and writing to them is skipped instead of failing.
void setText(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

CAccount* CAccount::create()
{
    return createLayoutNode<CAccount>();
}

CAccount::~CAccount()
{
    // Each bound member was retained on binding and is released once here. The VIP number label is
    // not released, because the placeholder's parent holds it.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbPosVIP);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbPlayerId);
    releaseLayoutMember(m_pccbJob);
    releaseLayoutMember(m_pccbLevel);
    releaseLayoutMember(m_pccbExp);
    releaseLayoutMember(m_pccbVipLevel);
    releaseLayoutMember(m_pccbSignature);
    releaseLayoutMember(m_pccbBtnClose);
    releaseLayoutMember(m_pccbBtnLogOff);
    releaseLayoutMember(m_pccbBtnSignature);
    releaseLayoutMember(m_pccbBtnRoleName);
    releaseLayoutMember(m_pccbBtnVIP);
    releaseLayoutMember(m_pccbBtnSuggestion);
    releaseLayoutMember(m_pccbBtnUserCenter);
}

// ---- life cycle ----

void CAccount::onEnter()
{
    // The base onEnter runs first, then setTouchEnabled registers through
    // registerWithTouchDispatcher. The card is filled once before subscribing, so later events
    // only patch single labels.
    CCLayer::onEnter();
    setTouchEnabled(true);
    _fill();
    registerPageEvents(kEvents, this);
}

void CAccount::onExit()
{
    CCLayer::onExit();
    // The targeted delegate is removed explicitly and the events withdrawn, so a page off the
    // scene gets neither touches nor notifications.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageEvents(kEvents, this);
}

void CAccount::registerWithTouchDispatcher()
{
    // At -229 with swallowing on, this handler takes touches ahead of nodes at lower priority
    // below it; the buttons sit at -230 and are served before it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CAccount::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Every touch is swallowed. One that starts outside the background panel, as touchOutsidePanel
    // judges it, closes the page; without a bound background, no touch closes it.
    if (m_pBackGround != nullptr && touchOutsidePanel(pTouch, m_pBackGround)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

// ---- the card ----

std::string CAccount::jobText(const std::map<int, int>& jobs)
{
    // std::map walks its keys in ascending order, so the smallest key gives the main job and the
    // largest later key the second. Example: {1:3, 2:5} gives roleJob(3)/roleJob(5); {1:3} or
    // {1:3, 2:0} gives roleJob(3) alone; an empty map gives roleJob(0).
    int mainJob = 0;
    int secondJob = 0;
    bool first = true;
    for (const auto& entry : jobs) {
        if (first) {
            mainJob = entry.second;
            first = false;
        } else {
            secondJob = entry.second;
        }
    }
    ChineseTextView texts;
    if (secondJob != 0) {
        return FormatString("%s/%s", texts.roleJob(mainJob).c_str(), texts.roleJob(secondJob).c_str());
    }
    return texts.roleJob(mainJob);
}

void CAccount::_setVipNumber(int level)
{
    const std::string text = FormatString("%d", level);
    if (m_pVipNumber != nullptr) {
        m_pVipNumber->setString(text.c_str());
        return;
    }
    // Without the placeholder or its parent, nothing is drawn and m_pVipNumber stays null, so a
    // later call tries again.
    if (m_pccbPosVIP == nullptr || m_pccbPosVIP->getParent() == nullptr) {
        return;
    }
    m_pVipNumber = CCLabelBMFont::create(text.c_str(), "wenzi.fnt");
    if (m_pVipNumber != nullptr) {
        // The bitmap label takes the placeholder's anchor and position and joins the placeholder's
        // parent, so both share one coordinate space.
        m_pVipNumber->setAnchorPoint(m_pccbPosVIP->getAnchorPoint());
        m_pVipNumber->setPosition(m_pccbPosVIP->getPosition());
        m_pccbPosVIP->getParent()->addChild(m_pVipNumber);
    }
}

void CAccount::_fill()
{
    CPlayerData* me = player();
    // The portrait file comes from sex and race: sex 1 and race 2 give head_102.png. A missing
    // file is only logged, and the rest of the card still fills.
    m_strHead = FormatString("head_%d.png", me->getSex() * 100 + me->getRace());
    if (m_pccbHead != nullptr && !m_pccbHead->initWithFile(m_strHead.c_str())) {
        CCLog("CAccount: no portrait %s", m_strHead.c_str());
    }
    _setVipNumber(me->getVipLevel());
    setText(m_pccbName, me->getName());
    setText(m_pccbPlayerId, FormatString("%lld", static_cast<long long>(me->getPlayerId())));
    setText(m_pccbJob, jobText(*me->getJob()));
    setText(m_pccbLevel, FormatString("%d", me->getLevel()));
    setText(m_pccbExp, FormatString("%d/%d", me->getExperience(), me->getUpExperience()));
    setText(m_pccbVipLevel, FormatString("%d", me->getVipLevel()));
    setText(m_pccbSignature, me->getSignature());
}

void CAccount::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // ENTER_GAME refills the whole card; each other event rewrites only the label it concerns,
    // read fresh from the player store.
    CPlayerData* me = player();
    switch (type) {
    case NOTIFY_ENTER_GAME:
        _fill();
        break;
    case NOTIFY_EXPERIENCE_CHANGED:
        setText(m_pccbExp, FormatString("%d/%d", me->getExperience(), me->getUpExperience()));
        break;
    case NOTIFY_VIP_LEVEL_CHANGED:
        _setVipNumber(me->getVipLevel());
        break;
    case NOTIFY_LEVEL_CHANGED:
        setText(m_pccbLevel, FormatString("Lv.%d", me->getLevel()));
        break;
    default:
        break;
    }
}

// ---- buttons ----

void CAccount::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CAccount::onCancel(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Log-off is left to the login network control; the page does not remove itself here.
    CLoginNetworkControl::getInstance()->logOff();
}

void CAccount::onChangeName(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The page removes itself before the signature popup is pushed, so the two never show
    // together. Nothing after the removal touches members, since the removal may drop the page's
    // last reference.
    removeFromParentAndCleanup(true);
    CScenseManager::getInstance()->pushUI(CCB_ID_CHANGE_SIGNATURE_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CAccount::onChangeRoleName(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Same order as onChangeName: remove first, then push the role-name popup, which opens a fresh
    // account page on success.
    removeFromParentAndCleanup(true);
    CScenseManager::getInstance()->pushUI(CCB_ID_CHANGE_ROLE_NAME_POP_UP, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CAccount::onVipDetailed(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Data 0: the VIP privileges view.
    CScenseManager::getInstance()->pushUIById(CCB_ID_RECHARGE_POP_UP, nullptr, nullptr);
}

void CAccount::onClickSuggestion(CCObject* /*sender*/, unsigned int /*event*/)
{
    CScenseManager::getInstance()->pushUI(CCB_ID_SUGGESTION, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CAccount::onClickUserCenter(CCObject* /*sender*/, unsigned int /*event*/)
{
    SDKLoginBridge::shareInstance()->showUserCenter();
}

// ---- layout ----

SEL_MenuHandler CAccount::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CAccount::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors meant for this page are resolved. The names in the table must match the
    // layout file's, and there onChangeName opens the signature popup.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CAccount::onClose)},
        {"onCancel", cccontrol_selector(CAccount::onCancel)},
        {"onChangeName", cccontrol_selector(CAccount::onChangeName)},
        {"onChangeRoleName", cccontrol_selector(CAccount::onChangeRoleName)},
        {"onVipDetailed", cccontrol_selector(CAccount::onVipDetailed)},
        {"onClickSuggestion", cccontrol_selector(CAccount::onClickSuggestion)},
        {"onClickUserCenter", cccontrol_selector(CAccount::onClickUserCenter)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CAccount::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CAccount";
    const char* n = pMemberVariableName;
    // The || chain stops at the first name that binds, and an unknown name yields false. The user
    // centre button is bound under m_pButtonUserCenter, the layout's own name for it.
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "head", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "posVIP", n, pNode, m_pccbPosVIP) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "playerId", n, pNode, m_pccbPlayerId) ||
           bindLayoutMember(page, "job", n, pNode, m_pccbJob) ||
           bindLayoutMember(page, "level", n, pNode, m_pccbLevel) ||
           bindLayoutMember(page, "exp", n, pNode, m_pccbExp) ||
           bindLayoutMember(page, "vipLevel", n, pNode, m_pccbVipLevel) ||
           bindLayoutMember(page, "signature", n, pNode, m_pccbSignature) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbBtnClose) ||
           bindLayoutMember(page, "btnLogOff", n, pNode, m_pccbBtnLogOff) ||
           bindLayoutMember(page, "btnSignature", n, pNode, m_pccbBtnSignature) ||
           bindLayoutMember(page, "btnRoleName", n, pNode, m_pccbBtnRoleName) ||
           bindLayoutMember(page, "btnVIP", n, pNode, m_pccbBtnVIP) ||
           bindLayoutMember(page, "btnSuggestion", n, pNode, m_pccbBtnSuggestion) ||
           bindLayoutMember(page, "m_pButtonUserCenter", n, pNode, m_pccbBtnUserCenter);
}

void CAccount::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Buttons move to -230, ahead of the page's -229 swallowing handler; without this,
    // ccTouchBegan would take their touches first.
    for (CCControlButton* button : {m_pccbBtnClose, m_pccbBtnLogOff, m_pccbBtnSignature, m_pccbBtnRoleName,
                                    m_pccbBtnVIP, m_pccbBtnSuggestion, m_pccbBtnUserCenter}) {
        if (button != nullptr) {
            button->setTouchPriority(kButtonPriority);
        }
    }
}
