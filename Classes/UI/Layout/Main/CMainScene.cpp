/*
 * Runs the signed-in main scene and keeps one top-level page at a time in the frame root beside a
 * battle page that is built once. The layout reader first binds frame_root through
 * onAssignCCBMemberVariable, and onNodeLoaded then builds the hidden battle page, so startLayer
 * does nothing until the root exists. onEnter makes the scene the account listener, sends
 * unfinished payments for checking and starts the rookie guide. onExit and the destructor withdraw
 * that listener and the message-box delegate. The back key asks the log-off question once, and its
 * answer arrives in onClickMessageBox.
 */
#include "Main/CMainScene.h"

#include "Main/BattleIntent.h"

#include "CGamePrompt.h"
#include "CRookieGuide.h"
#include "LayoutMember.h"
#include "Login/LoginNetworkControl.h"
#include "Main/MapPageView.h"
#include "Recharge/RechargeControl.h"
#include "SceneManager.h"
#include "SoundManager.h"

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <vector>

using namespace engine;
using namespace engine::extension;

namespace {
// Background music indices: the battle and map pages play 1, and every other page plays 0.
const int kSceneMusic = 0;
const int kBattleMusic = 1;
} // namespace

CMainScene* CMainScene::create()
{
    return createLayoutNode<CMainScene>();
}

// Withdraws the listener here as well as in onExit, in case the scene is destroyed without leaving
// the stage. The retained root is released, while the battle page, a child of that root, is only
// forgotten.
CMainScene::~CMainScene()
{
    _withdrawAccountListener();
    releaseLayoutMember(m_pBackgroundRoot);
    m_pBattlePage = nullptr;
}

CMainScene* CMainScene::running()
{
    return dynamic_cast<CMainScene*>(CScenseManager::getInstance()->getChildByTag(SCENSE_NODE_TAG_MAIN_SCENE));
}

// For page 54 nothing is built: battle music starts, every other child of the root is removed,
// `data` goes to the battle page and the page is shown. For any other id, a page is built from the
// factory, all children except the battle page are removed, and the new page is added while the
// battle page is hidden.
void CMainScene::startLayer(int id, void* data)
{
    if (m_pBackgroundRoot == nullptr) {
        return;
    }
    // Built before anything changes: a page that cannot be built leaves the shown one, and its
    // music, as they are.
    CCNode* page = nullptr;
    if (id == CCB_ID_BATTLE_PAGE) {
        if (m_pBattlePage == nullptr) {
            CCLog("CMainScene: the battle page was never built; page 54 not shown");
            return;
        }
    } else {
        page = CCCBFactory::getInstance()->createCCB(static_cast<CCB_ID>(id), nullptr, nullptr);
        if (page == nullptr) {
            CCLog("CMainScene: page %d cannot be built; the shown page stays", id);
            return;
        }
        // Only the map page gets its rookie-guide view set up, and only if the factory returned a
        // CMapPageView.
        if (id == CCB_ID_MAP_PAGE) {
            if (auto* map = dynamic_cast<CMapPageView*>(page)) {
                map->rookirGuidView();
            }
        }
    }

    SoundManager::getInstance()->PlayBackgroundMusic(id == CCB_ID_BATTLE_PAGE || id == CCB_ID_MAP_PAGE ? kBattleMusic
                                                                                                       : kSceneMusic);
    // A copy: removing while walking the live list would skip the child after each removal.
    std::vector<CCNode*> others;
    CCArray* children = m_pBackgroundRoot->getChildren();
    // A root with no children may have no array yet, so a null array is treated as empty.
    for (unsigned int i = 0; children != nullptr && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        // The battle page is never removed, so it keeps its state between visits.
        if (child != m_pBattlePage) {
            others.push_back(child);
        }
    }
    for (CCNode* child : others) {
        child->removeFromParent();
    }

    // The battle page is already a child of the root, so it is only made visible and is not added
    // again.
    if (id == CCB_ID_BATTLE_PAGE) {
        if (auto* delegate = dynamic_cast<CCCBDelegate*>(m_pBattlePage)) {
            delegate->importData(data);
        }
        m_pBattlePage->setVisible(true);
        return;
    }
    if (m_pBattlePage != nullptr && m_pBattlePage->isVisible()) {
        m_pBattlePage->setVisible(false);
    }
    m_pBackgroundRoot->addChild(page);
}

// Does nothing when `show` is false or when the battle page is missing or of another type.
void CMainScene::gotoChallengeView(bool show)
{
    if (!show) {
        return;
    }
    if (auto* page = dynamic_cast<CBattlePageView*>(m_pBattlePage)) {
        page->challengeView();
    }
}

void CMainScene::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    AccountControl::getInstance()->setDelegate(this);
    // Orders paid in an earlier run (or left by a crash) go to the server again.
    CRechargeControl::getInstance()->verifyUnfinishedPay();

    // Guide step 0 opens the fight-guide prompt, and step 7 points the guide at the battle button.
    // Any other step does nothing.
    const int step = CRookieGuide::getGuidStep(CRookieGuide::kFightGuide);
    if (step == 0) {
        auto* prompt = dynamic_cast<CGamePrompt*>(
            CScenseManager::getInstance()->pushUI(CCB_ID_GAME_PROMPT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE));
        if (prompt != nullptr) {
            prompt->setGuidContentView(CRookieGuide::kFightGuide, 0);
        }
    } else if (step == 7) {
        // Reaches the button through tags 2, then 1, then 2, and stops quietly if any link is
        // missing.
        CCNode* holder = getChildByTag(kBannerHolderTag);
        CCNode* banner = holder != nullptr ? holder->getChildByTag(kBannerTag) : nullptr;
        CCNode* button = banner != nullptr ? banner->getChildByTag(kBannerBattleTag) : nullptr;
        if (button != nullptr) {
            CRookieGuide::getInstance()->setGuidPos(button->getPosition(), banner, 0);
        }
    }
}

// Resetting the dialog id lets the log-off question be asked again after the scene comes back.
void CMainScene::onExit()
{
    CCLayer::onExit();
    _withdrawAccountListener();
    CMessageBox::detachDelegate(this);
    m_lLogOffDialogId = kNoDialog;
}

void CMainScene::_withdrawAccountListener()
{
    // The account control keeps a plain pointer: a sign-in result after a log-off or a kick
    // must not reach this scene once it has gone.
    AccountControl* account = AccountControl::getInstance();
    // Clears the listener only while it is still this scene, so a listener set later by another
    // object is left in place.
    if (account->getDelegate() == static_cast<AccountControlDelegate*>(this)) {
        account->setDelegate(nullptr);
    }
}

bool CMainScene::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Returns false so every touch passes on to handlers below.
    return false;
}

bool CMainScene::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

void CMainScene::registerWithTouchDispatcher()
{
    // Swallowing is switched on, but ccTouchBegan never claims a touch, so no touch is ever
    // swallowed.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void CMainScene::keyBackClicked()
{
    // Only one log-off question is open at a time; more back presses are ignored until it is
    // answered.
    if (m_lLogOffDialogId != kNoDialog) {
        return;
    }
    CMessageBox* box = CMessageBox::createMessageBox("注销", "是否确定注销并返回登录界面",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // The id is recorded only when the box exists, so a failed create leaves the back key able to
    // try again.
    if (box != nullptr) {
        m_lLogOffDialogId = CDialog::getDialogId();
    }
}

void CMainScene::onClickMessageBox(unsigned long dialogId, int button)
{
    // Answers from other dialogs that share this delegate are ignored.
    if (dialogId != m_lLogOffDialogId) {
        return;
    }
    if (button == CMessageBox::BUTTON_OK) {
        // Empties the scene, this page with it: nothing of this object is touched afterwards.
        CLoginNetworkControl::getInstance()->logOff();
    } else if (button == CMessageBox::BUTTON_CANCEL) {
        m_lLogOffDialogId = kNoDialog;
    }
}

// Any user info from the channel SDK ends the session and turns automatic sign-in off first; the
// name is not used.
void CMainScene::onGotSDKUserInfo(std::string /*name*/)
{
    AccountControl::getInstance()->setAutoLogin(false);
    CLoginNetworkControl::getInstance()->logOff();
}

void CMainScene::importData(void* /*data*/) {}

SEL_MenuHandler CMainScene::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CMainScene::onResolveCCBCCControlSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

// Takes only assignments aimed at this scene. bindLayoutMember does the name match for frame_root
// and fills m_pBackgroundRoot, and its result is returned unchanged.
bool CMainScene::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    return bindLayoutMember("CMainScene", "frame_root", pMemberVariableName, pNode, m_pBackgroundRoot);
}

// Runs after the member binding, so a layout with no frame_root leaves both the root and the
// battle page null and startLayer does nothing.
void CMainScene::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pBackgroundRoot == nullptr) {
        CCLog("CMainScene: the layout has no frame_root; no page can be shown");
        return;
    }
    m_pBattlePage = CCCBFactory::getInstance()->createCCB(CCB_ID_BATTLE_PAGE, nullptr, nullptr);
    if (m_pBattlePage != nullptr) {
        // The battle page stays hidden until startLayer(54) shows it.
        m_pBattlePage->setVisible(false);
        m_pBackgroundRoot->addChild(m_pBattlePage);
    }
}
