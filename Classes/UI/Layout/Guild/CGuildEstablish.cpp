/*
 * Runs the guild creation popup. onEnter subscribes to reply 120008 and builds the edit box once
 * over the input frame. editBoxReturn keeps the typed text in m_strName and shows it on the name
 * label. The establish button checks that name and sends 120007. A good reply passes the guild to
 * the delegate taken in importData, then removes the popup. All touches are swallowed at -229; the
 * buttons and the edit box sit at -230 so they still receive theirs.
 */
#include "Guild/CGuildEstablish.h"

#include "Guild/GuildInputBox.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// Registered in onEnter and withdrawn in onExit with the same array.
const int kGuildEstablishReplies[] = {CGuildEstablish::kReply};

const ccColor3B kGuildEstablishWhite = {255, 255, 255};

void guildEstablishToast(const char* text)
{
    TSToast::showToast(text, CGuildEstablish::kToastSeconds, kGuildEstablishWhite);
}

} // namespace

CGuildEstablish* CGuildEstablish::create()
{
    return createLayoutNode<CGuildEstablish>();
}

CGuildEstablish::~CGuildEstablish()
{
    // Detached first, so the edit box keeps no pointer to this popup once it is gone.
    if (m_pEditBox != nullptr) {
        m_pEditBox->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pccbGuildName);
    releaseLayoutMember(m_pccbPosInputName);
    releaseLayoutMember(m_pccbCancel);
    releaseLayoutMember(m_pccbEstablish);
    releaseLayoutMember(m_pccbClose);
}

void CGuildEstablish::importData(void* data)
{
    // May hold no delegate; doWithNetworkData checks before calling it.
    m_delegate = hostRefOf<CGuildEstablishDelegate>(data);
}

// ---- life cycle ----

void CGuildEstablish::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kGuildEstablishReplies, this);
    // Built on the first entry only; re-entering reuses the same box. Its text colour is taken
    // from the name label so typed text matches it.
    if (m_pEditBox == nullptr) {
        const ccColor3B colour = m_pccbGuildName != nullptr ? m_pccbGuildName->getColor() : kGuildEstablishWhite;
        m_pEditBox = createGuildInputBox("CGuildEstablish", m_pccbPosInputName, this, colour, INPUT_MODE_DEFAULT, this,
                                         kControlPriority);
    }
}

void CGuildEstablish::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kGuildEstablishReplies, this);
}

void CGuildEstablish::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildEstablish::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // An input popup: only its buttons close it.
    return true;
}

// ---- typing ----

void CGuildEstablish::editBoxEditingDidBegin(CCEditBox* editBox)
{
    // The label is hidden while typing so it does not show under the edit box.
    setVisibleIf(m_pccbGuildName, false);
    // The player goes on from the name typed before.
    if (editBox != nullptr) {
        editBox->setText(m_strName.c_str());
    }
}

void CGuildEstablish::editBoxReturn(CCEditBox* editBox)
{
    // As typed, blanks and all: the name's words are the server's to judge.
    m_strName = editBox != nullptr && editBox->getText() != nullptr ? editBox->getText() : "";
    // An empty entry puts kHint back on the label.
    if (m_pccbGuildName != nullptr) {
        m_pccbGuildName->setString(m_strName.empty() ? kHint : m_strName.c_str());
        m_pccbGuildName->setVisible(true);
    }
    if (editBox != nullptr) {
        // The box is cleared so that, outside editing, the name shows only on the label.
        editBox->setText("");
    }
}

// ---- creating ----

void CGuildEstablish::_onClickEstablish(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Without a name no request is sent.
    if (m_strName.empty()) {
        guildEstablishToast("请输入公会名称");
        return;
    }
    // Counted within the text's bytes: a name cut inside a character is not read past its end.
    if (GetTextCount(m_strName.c_str()) > kMaxNameCharacters) {
        // For example, a count of 9 is refused here, while 8 goes on to the request.
        guildEstablishToast("公会名称不能超过8个字");
        return;
    }
    AllianceCreate request;
    request.set_name(m_strName);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CGuildEstablish::_onClickCancel(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildEstablish::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    AllianceCreateRet reply;
    // A damaged body or a reply without guild info shows the failure toast, and the popup stays
    // open for another try.
    if (parseBody(reply, body).status == BodyParse::Damaged || !reply.has_allianceinfo()) {
        guildEstablishToast("创建公会失败");
        return;
    }
    // The popup closes whether or not a delegate is set.
    if (CGuildEstablishDelegate* host = m_delegate.get()) {
        host->onEstablishGuild(reply.allianceinfo());
    }
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CGuildEstablish::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildEstablish::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickCancel", cccontrol_selector(CGuildEstablish::_onClickCancel)},
        {"onClickEstablish", cccontrol_selector(CGuildEstablish::_onClickEstablish)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildEstablish::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildEstablish";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "guildName", n, pNode, m_pccbGuildName) ||
           bindLayoutMember(page, "posInputName", n, pNode, m_pccbPosInputName) ||
           bindLayoutMember(page, "btnCancel", n, pNode, m_pccbCancel) ||
           bindLayoutMember(page, "btnEstablish", n, pNode, m_pccbEstablish) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose);
}

void CGuildEstablish::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // -230 comes before the popup's swallowing handler at -229, so these buttons still get their
    // taps.
    for (CCControlButton* button : {m_pccbCancel, m_pccbEstablish, m_pccbClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
    // The frame only marks where the edit box goes; onEnter passes it to createGuildInputBox.
    setVisibleIf(m_pccbPosInputName, false);
    if (m_pccbGuildName != nullptr) {
        // Z order 1 raises the name label above its siblings at the default 0.
        m_pccbGuildName->setZOrder(1);
    }
}
