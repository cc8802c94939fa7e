/*
 * Implements the login page. onEnter registers the page with the account control, shows the
 * version and the current server, and builds an edit box over the account label. It then either
 * schedules the channel sign-in or turns auto sign-in back on for next time. The choose button
 * pushes the server chooser with this page as its delegate; chooseServer closes the chooser and
 * keeps a pointer into the runtime server list. Start game checks the server, the account and
 * maintenance in that order before handing the server id to CLoginNetworkControl.
 */
#include "Login/Login.h"

#include "CRookieGuide.h"
#include "LayoutMember.h"
#include "Login/LoginNetworkControl.h"
#include "SceneManager.h"
#include "SoundManager.h"

#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/user_default/CCUserDefault.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

namespace {
const char* const kTextChooseServer = "请选择服务器";
const char* const kTextEnterAccount = "请输入账号";
const char* const kTextMaintenance = "十分抱歉 %s 停服维护，您可以选择其它服务器或等待服务器恢复！";

// Shows a box with one OK button and no delegate, and does nothing if no box was made. centred
// picks centre or left horizontal alignment, with vertical centring either way.
void showBox(const std::string& text, bool centred)
{
    CMessageBox* box = CMessageBox::createMessageBox(text, CMessageBox::BUTTON_OK, nullptr, false);
    if (box == nullptr) {
        return;
    }
    box->setContentAlignment(centred ? kCCTextAlignmentCenter : kCCTextAlignmentLeft, kCCVerticalTextAlignmentCenter);
}
} // namespace

Login* Login::create()
{
    return createLayoutNode<Login>();
}

Login::~Login()
{
    // The account control keeps a plain pointer to its listener.
    AccountControl* account = AccountControl::getInstance();
    // Another page may have registered since this one did. Clearing only this page's own pointer
    // leaves that registration intact.
    if (account->getDelegate() == static_cast<AccountControlDelegate*>(this)) {
        account->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pBackground);
    releaseLayoutMember(m_pccbVersion);
    releaseLayoutMember(m_pccbUserAccount);
    releaseLayoutMember(m_pccbServerName);
    releaseLayoutMember(m_pSwitchAccountBtn);
}

void Login::onEnter()
{
    CCLayer::onEnter();
    AccountControl* account = AccountControl::getInstance();
    account->setDelegate(this);
    SoundManager::getInstance()->PlayBackgroundMusic(0);
    _resetGuide();
    setKeypadEnabled(true);

    CGameRuntimeInfor* facts = CGameRuntimeInfor::getInstance();
    if (m_pccbVersion != nullptr) {
        m_pccbVersion->setString(FormatString("ver %s", facts->getVersion().c_str()).c_str());
    }
    // Null when no server has been chosen yet, in which case start game asks the player to choose
    // one.
    m_pCurrentServer = facts->getCurrentLoginServer();
    if (m_pCurrentServer != nullptr && m_pccbServerName != nullptr) {
        m_pccbServerName->setString(m_pCurrentServer->name.c_str());
    }
    // Builds the field on the first enter only. Later enters find m_pAccountEditBox set and reuse
    // it.
    _buildAccountField();
    if (m_pAccountEditBox != nullptr) {
        // An empty name leaves the placeholder text that was copied from the label.
        if (!account->getName().empty()) {
            m_pAccountEditBox->setText(account->getName().c_str());
        }
        // The field only shows what the channel sign-in delivered.
        m_pAccountEditBox->setTouchEnabled(false);
    }

    // When auto sign-in was turned off, it is skipped for this one enter and turned back on, so
    // the next enter signs in again.
    if (account->isAutoLogin()) {
        startAutoSdkLoginListener();
    } else {
        account->setAutoLogin(true);
    }

    // The announcement page is pushed above this page only while a saved announcement file exists
    // in the writable path.
    if (CCFileUtils::sharedFileUtils()->isFileExist(GetCommonWritablePath("announcement.txt"))) {
        CScenseManager::getInstance()->pushUI(CCB_ID_ANNOUNCEMENT_PAGE, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    }
}

void Login::onExit()
{
    CCLayer::onExit();
}

void Login::_resetGuide()
{
    CCUserDefault* settings = CCUserDefault::sharedUserDefault();
    // The keys come out as KEY_FIGHT_4 and KEY_REFINE_5. A key that was never set reads false and
    // restarts that guide.
    const std::string fight = FormatString("KEY_FIGHT_%d", 4);
    const std::string refine = FormatString("KEY_REFINE_%d", 5);
    if (!settings->getBoolForKey(fight.c_str(), false)) {
        CRookieGuide::setGuidStep(CRookieGuide::kFightGuide, CRookieGuide::kFightGuideStart);
    }
    if (!settings->getBoolForKey(refine.c_str(), false)) {
        CRookieGuide::setGuidStep(CRookieGuide::kRefineGuide, CRookieGuide::kRefineGuideStart);
    }
}

void Login::_buildAccountField()
{
    // Runs once. It returns early when the box already exists or when there is no label to copy
    // the size, text and place from.
    if (m_pAccountEditBox != nullptr || m_pccbUserAccount == nullptr) {
        return;
    }
    // Loads the atlas that holds the background frame. Without that frame, or if the box fails,
    // nothing is built and the page has no account field.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("images2.plist");
    CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("img_393.png");
    if (background == nullptr) {
        return;
    }
    // Sized to the label's dimensions. The label's text becomes the placeholder, and its anchor
    // and position are copied, so the box covers the label exactly.
    m_pAccountEditBox = CCEditBox::create(m_pccbUserAccount->getDimensions(), background, nullptr, nullptr);
    if (m_pAccountEditBox == nullptr) {
        return;
    }
    m_pAccountEditBox->setPlaceholderFontColor(ccc3(255, 255, 255));
    m_pAccountEditBox->setPlaceHolder(m_pccbUserAccount->getString());
    m_pAccountEditBox->setAnchorPoint(m_pccbUserAccount->getAnchorPoint());
    m_pAccountEditBox->setInputMode(INPUT_MODE_DEFAULT);
    m_pAccountEditBox->setDelegate(this);
    m_pAccountEditBox->setReturnType(RETURN_KEY_DEFAULT);
    m_pAccountEditBox->setPosition(m_pccbUserAccount->getPosition());
    // The page's children keep the box alive. m_pAccountEditBox is a plain pointer and is not
    // released in the destructor.
    addChild(m_pAccountEditBox);
}

void Login::startAutoSdkLoginListener()
{
    // One shot after kAutoLoginDelay seconds, so each enter makes at most one sign-in call.
    scheduleOnce(schedule_selector(Login::_autoSdkLoginCallBack), kAutoLoginDelay);
}

void Login::_autoSdkLoginCallBack(float /*dt*/)
{
    _doSDKLogin();
}

void Login::_doSDKLogin()
{
    // The page is the listener, and the signed-in name comes back through onGotSDKUserInfo.
    AccountControl::getInstance()->login(this);
}

void Login::_doSDKSwitchAccount(CCObject* /*sender*/, CCControlEvent /*event*/)
{
    AccountControl::getInstance()->switchAccount(this);
}

// The text set here is what start game checks for emptiness.
void Login::onGotSDKUserInfo(std::string name)
{
    if (m_pAccountEditBox != nullptr) {
        m_pAccountEditBox->setText(name.c_str());
    }
}

void Login::chooseServer(int serverId)
{
    // The chooser is closed first, then the id is looked up anew. An id not in the list leaves
    // m_pCurrentServer null and the label unchanged.
    CScenseManager::getInstance()->removeUI(SCENSE_NODE_TAG_SERVER_LIST);
    m_pCurrentServer = CGameRuntimeInfor::getInstance()->getServer(serverId);
    if (m_pCurrentServer != nullptr && m_pccbServerName != nullptr) {
        m_pccbServerName->setString(m_pCurrentServer->name.c_str());
    }
}

void Login::_onStartGame(CCObject* /*sender*/, CCControlEvent /*event*/)
{
    // Checks run in order: server, then account text, then maintenance. The first check that fails
    // shows its box and stops.
    if (m_pCurrentServer == nullptr) {
        showBox(kTextChooseServer, true);
        return;
    }
    const char* account = m_pAccountEditBox != nullptr ? m_pAccountEditBox->getText() : nullptr;
    if (account == nullptr || account[0] == '\0') {
        showBox(kTextEnterAccount, true);
        return;
    }
    if (m_pCurrentServer->status == SERVER_STATE_MAINTENANCE) {
        // The downloaded name is an argument, never the format.
        showBox(FormatString(kTextMaintenance, m_pCurrentServer->name.c_str()), false);
        return;
    }
    // Only the id goes on. The network control looks up the address itself and refuses an entry
    // with no usable address.
    CLoginNetworkControl::getInstance()->login(m_pCurrentServer->id);
}

void Login::_onClickChooseServer(CCObject* /*sender*/, CCControlEvent /*event*/)
{
    // The chooser reads its data as this interface, which is not the page's first base.
    CLoadingFrameServerItemDelegate* chooser = this;
    CScenseManager::getInstance()->pushUI(CCB_ID_LOADING_FRAME_SEVER, ZORDER_INSCENSE_POPUP,
                                          SCENSE_NODE_TAG_SERVER_LIST, static_cast<void*>(chooser), nullptr);
}

void Login::keyBackClicked()
{
    AccountControl::getInstance()->exit();
}

void Login::editBoxReturn(CCEditBox* /*editBox*/) {}

void Login::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

SEL_MenuHandler Login::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler Login::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this page's three handlers resolve. Any other target or name yields null.
    if (pTarget != this) {
        return nullptr;
    }
    if (std::strcmp(pSelectorName, "onClickChooseServer") == 0) {
        return cccontrol_selector(Login::_onClickChooseServer);
    }
    if (std::strcmp(pSelectorName, "onStartGame") == 0) {
        return cccontrol_selector(Login::_onStartGame);
    }
    if (std::strcmp(pSelectorName, "onSwitchAccount") == 0) {
        return cccontrol_selector(Login::_doSDKSwitchAccount);
    }
    return nullptr;
}

bool Login::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "Login";
    const char* name = pMemberVariableName;
    // Each layout name is tried in turn, and the result is true at the first binding that matches.
    return bindLayoutMember(page, "background", name, pNode, m_pBackground) ||
           bindLayoutMember(page, "version", name, pNode, m_pccbVersion) ||
           bindLayoutMember(page, "userAccount", name, pNode, m_pccbUserAccount) ||
           bindLayoutMember(page, "serverName", name, pNode, m_pccbServerName) ||
           bindLayoutMember(page, "btn_switchAccount", name, pNode, m_pSwitchAccountBtn);
}

void Login::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
