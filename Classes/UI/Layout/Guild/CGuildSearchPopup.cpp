/*
 * Runs the guild-id search popup. onEnter subscribes to the search reply and builds a numeric edit
 * box once, over the posInputId placeholder. When the box returns, the typed text is parsed into
 * m_guildId, and the search button sends that id. The reply either hands the found guild to the
 * delegate taken from the page data and closes the popup, or shows a toast and leaves the popup
 * open. Touches are swallowed at kTouchPriority, so only the buttons and the edit box, set one
 * step ahead at kControlPriority, act.
 */
#include "Guild/CGuildSearchPopup.h"

#include "Guild/GuildInputBox.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

const int kGuildSearchPopupReplies[] = {CGuildSearchPopup::kReply};

const ccColor3B kGuildSearchPopupWhite = {255, 255, 255};

} // namespace

CGuildSearchPopup* CGuildSearchPopup::create()
{
    return createLayoutNode<CGuildSearchPopup>();
}

CGuildSearchPopup::~CGuildSearchPopup()
{
    // Detaches the popup as the edit box's delegate before the popup goes away, so the box calls
    // no method on it afterwards.
    if (m_pEditBox != nullptr) {
        m_pEditBox->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pccbGuildId);
    releaseLayoutMember(m_pccbPosInputId);
    releaseLayoutMember(m_pccbCancel);
    releaseLayoutMember(m_pccbSearch);
    releaseLayoutMember(m_pccbClose);
}

void CGuildSearchPopup::importData(void* data)
{
    // The page's data becomes a host reference; doWithNetworkData calls it only when get() yields
    // a host, so a missing host means a found guild is reported to no one.
    m_delegate = hostRefOf<CGuildSearchPopupDelegate>(data);
}

// ---- life cycle ----

void CGuildSearchPopup::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Subscribes to the search reply only while on screen; onExit withdraws it.
    registerPageReplies(kGuildSearchPopupReplies, this);
    // The null check keeps a second onEnter, after the popup left and re-entered a parent, from
    // adding another edit box.
    if (m_pEditBox == nullptr) {
        m_pEditBox = createGuildInputBox("CGuildSearchPopup", m_pccbPosInputId, this, kGuildSearchPopupWhite,
                                         INPUT_MODE_NUMBERS, this, kControlPriority);
    }
}

void CGuildSearchPopup::onExit()
{
    CCLayer::onExit();
    // Undoes the targeted registration made in registerWithTouchDispatcher, so the popup stops
    // swallowing touches once off screen.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kGuildSearchPopupReplies, this);
}

void CGuildSearchPopup::registerWithTouchDispatcher()
{
    // Swallowing at -229 blocks everything beneath the popup; the buttons and edit box at -230 are
    // served first, because the dispatcher serves lower numbers first.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildSearchPopup::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // An input popup: only its buttons close it.
    return true;
}

// ---- typing ----

long long CGuildSearchPopup::parseGuildId(const std::string& text)
{
    // A desktop keyboard is not held to digits, so any text comes here; a number past the
    // 64-bit range names no guild rather than the clamped end of the range.
    errno = 0;
    // For example, "  42abc" gives 42. "abc" leaves end at the start and gives 0. A twenty-digit
    // number sets ERANGE and gives 0.
    char* end = nullptr;
    const long long id = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end == text.c_str()) {
        return 0;
    }
    return id;
}

void CGuildSearchPopup::editBoxEditingDidBegin(CCEditBox* /*editBox*/)
{
    // Hides the label while typing, so it does not show over the edit box's own text.
    setVisibleIf(m_pccbGuildId, false);
}

void CGuildSearchPopup::editBoxReturn(CCEditBox* editBox)
{
    // A null box or null text counts as empty.
    const std::string text = editBox != nullptr && editBox->getText() != nullptr ? editBox->getText() : "";
    // Empty input resets the id to 0, which the search button refuses; the label then shows the
    // hint again.
    m_guildId = text.empty() ? 0 : parseGuildId(text);
    if (m_pccbGuildId != nullptr) {
        m_pccbGuildId->setString(text.empty() ? kHint : text.c_str());
        m_pccbGuildId->setVisible(true);
    }
    if (editBox != nullptr) {
        // The box is cleared because the typed text lives on in the label and in m_guildId.
        editBox->setText("");
    }
}

// ---- searching ----

void CGuildSearchPopup::_onClickSearch(CCObject* /*sender*/, unsigned int /*event*/)
{
    // 0 means nothing usable was typed, including text that parseGuildId rejected.
    if (m_guildId == 0) {
        TSToast::showToast("请输入公会ID", kToastSeconds, kGuildSearchPopupWhite);
        return;
    }
    AllianceSearch request;
    request.set_allianceid(m_guildId);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CGuildSearchPopup::_onClickCancel(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildSearchPopup::doWithNetworkData(int commandId, const std::string& body)
{
    // Other command ids can reach this delegate and are ignored.
    if (commandId != kReply) {
        return;
    }
    AllianceSearchRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CGuildSearchPopup: bad reply %d", commandId);
        return;
    }
    // A reply without a guild keeps the popup open so another id can be tried.
    if (!reply.has_allianceinfo()) {
        TSToast::showToast("没有搜索到此公会", kToastSeconds, kGuildSearchPopupWhite);
        return;
    }
    // The record lives only in this reply, so the delegate must copy what it keeps before the call
    // returns.
    if (CGuildSearchPopupDelegate* host = m_delegate.get()) {
        host->onSearchGuild(&reply.allianceinfo());
    }
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CGuildSearchPopup::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildSearchPopup::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickCancel", cccontrol_selector(CGuildSearchPopup::_onClickCancel)},
        {"onClickSearch", cccontrol_selector(CGuildSearchPopup::_onClickSearch)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildSearchPopup::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildSearchPopup";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "guildId", n, pNode, m_pccbGuildId) ||
           bindLayoutMember(page, "posInputId", n, pNode, m_pccbPosInputId) ||
           bindLayoutMember(page, "btnCancel", n, pNode, m_pccbCancel) ||
           bindLayoutMember(page, "btnSearch", n, pNode, m_pccbSearch) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose);
}

void CGuildSearchPopup::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Buttons sit at -230, one step ahead of the popup's swallowing -229, so they still receive
    // touches.
    for (CCControlButton* button : {m_pccbCancel, m_pccbSearch, m_pccbClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
    // The placeholder sprite only marks where the edit box goes, so it is hidden; the label is
    // raised above the box.
    setVisibleIf(m_pccbPosInputId, false);
    if (m_pccbGuildId != nullptr) {
        m_pccbGuildId->setZOrder(1);
    }
}
