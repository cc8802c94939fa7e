/*
 * Lets the player type a new role name and, once it is checked and confirmed, asks the server to
 * set it. onEnter registers for the reply and builds the edit box in the layout's input holder.
 * editBoxReturn copies the typed text into m_strName, which onOK checks for validity and price
 * before opening a confirmation box. Only OK on that recorded box sends the request, and only a
 * successful reply stores the name, closes the popup and pushes a fresh account page.
 */
#include "Account/CChangeRoleNamePopUp.h"

#include "Frame/Dialog.h"
#include "Account/InputPlace.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "Player.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The one reply this popup listens for, registered in onEnter and withdrawn in onExit.
const int kReplies[] = {CChangeRoleNamePopUp::kReply};
const ccColor3B kWhite = {255, 255, 255};

CPlayerData* changeRoleNamePopUpPlayer()
{
    return CDataCenter::getInstance()->getPlayerDataCenter();
}

} // namespace

CChangeRoleNamePopUp* CChangeRoleNamePopUp::create()
{
    return createLayoutNode<CChangeRoleNamePopUp>();
}

CChangeRoleNamePopUp::~CChangeRoleNamePopUp()
{
    // The edit box stops calling back into this popup before its fields go away.
    if (m_pEditBox != nullptr) {
        m_pEditBox->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbBtnCancel);
    releaseLayoutMember(m_pccbBtnOK);
    releaseLayoutMember(m_pccbBtnClose);
    releaseLayoutMember(m_pccbBtnContent);
    releaseLayoutMember(m_pccbContent);
}

// ---- life cycle ----

void CChangeRoleNamePopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // _createEditBox returns early once a box exists, so entering again adds no second box.
    registerPageReplies(kReplies, this);
    _createEditBox();
}

void CChangeRoleNamePopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
    // Detaching from CMessageBox keeps a confirmation still on screen from calling
    // onClickMessageBox on a popup that has left the scene.
    CMessageBox::detachDelegate(this);
}

void CChangeRoleNamePopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CChangeRoleNamePopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // An input popup: only its buttons close it.
    return true;
}

void CChangeRoleNamePopUp::_createEditBox()
{
    if (m_pEditBox != nullptr) {
        return;
    }
    CCNode* place = nullptr;
    // inputHolder returns the node the box is added to and sets place to the node whose position
    // the box takes. On any failure m_pEditBox stays null, no name can be typed, and the next
    // onEnter tries again.
    CCNode* holder = inputHolder(this, &place);
    if (holder == nullptr) {
        CCLog("CChangeRoleNamePopUp: no input place (child 1 of child 4); no name can be typed");
        return;
    }
    CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("img_393.png");
    if (background == nullptr) {
        CCLog("CChangeRoleNamePopUp: no input frame img_393.png; no name can be typed");
        return;
    }
    CCEditBox* box = CCEditBox::create(CCSize(450.0f, 70.0f), background);
    if (box == nullptr) {
        return;
    }
    box->setFontColor(kWhite);
    box->setInputMode(INPUT_MODE_DEFAULT);
    box->setReturnType(RETURN_KEY_DEFAULT);
    box->setDelegate(this);
    box->setTouchPriority(kControlPriority);
    box->setPosition(place->getPosition());
    holder->addChild(box);
    m_pEditBox = box;
}

// ---- typing ----

void CChangeRoleNamePopUp::editBoxEditingDidBegin(CCEditBox* /*editBox*/)
{
    setVisibleIf(m_pccbContent, false);
}

void CChangeRoleNamePopUp::editBoxReturn(CCEditBox* editBox)
{
    // m_strName is what onOK checks and sends, and a null box yields an empty name. The label
    // shows the name, or the hint when it is empty, and the box is cleared so only the label shows
    // text.
    m_strName = editBox != nullptr ? editBox->getText() : "";
    if (m_pccbContent != nullptr) {
        m_pccbContent->setString(m_strName.empty() ? kHint : m_strName.c_str());
        m_pccbContent->setVisible(true);
    }
    if (editBox != nullptr) {
        editBox->setText("");
    }
}

// ---- confirming ----

const char* CChangeRoleNamePopUp::nameCheckText(int result)
{
    // The texts ask for a name, refuse more than seven characters, and refuse illegal characters.
    // Any other result, 0 included, gets null and lets onOK go on.
    switch (result) {
    case 1:
        return "请输入角色名字";
    case 2:
        return "角色名字不能超过7个字";
    case 3:
        return "角色名字不能包含非法字符";
    default:
        return nullptr;
    }
}

void CChangeRoleNamePopUp::onOK(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The name check comes before the price check. Diamonds are only compared here, not taken: a
    // balance of 199 is refused, and 200 passes.
    if (const char* refusal = nameCheckText(IsNameValid(m_strName.c_str(), kNameLimit))) {
        TSToast::showToast(refusal, kCheckSeconds, kWhite);
        return;
    }
    if (changeRoleNamePopUpPlayer()->getGolden() < kPrice) {
        TSToast::showToast("钻石不足，请充值", kNoDiamondSeconds, kWhite);
        return;
    }
    CMessageBox* box = CMessageBox::createMessageBox("提示", "更改角色名需要消耗200钻石，是否继续？",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // Recorded so onClickMessageBox acts only for this box; it is 0 when no box was made.
    m_lDialogId = box != nullptr ? CDialog::getDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CChangeRoleNamePopUp::onClickMessageBox(unsigned long dialogId, int button)
{
    // Other dialogs, Cancel, and a box that was never recorded are all ignored, and the popup
    // stays open.
    if (m_lDialogId == 0 || dialogId != m_lDialogId || button != CMessageBox::BUTTON_OK) {
        return;
    }
    OPPlayerChangeName request;
    request.set_name(m_strName);
    // Sends the current m_strName as command 20021; the answer arrives through doWithNetworkData.
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CChangeRoleNamePopUp::onCencel(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CChangeRoleNamePopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    OPPlayerChangeNameRet reply;
    // An unparsable reply or any result other than 1 leaves the popup open with no message.
    if (!parseBody(reply, body).ok() || reply.result() != 1) {
        return;
    }
    // The name is stored before the account page is pushed, so that page's fill in onEnter already
    // shows it.
    changeRoleNamePopUpPlayer()->setName(m_strName);
    // Kept alive over the removal: the account page is pushed after it.
    retain();
    removeFromParentAndCleanup(true);
    CScenseManager::getInstance()->pushUI(CCB_ID_ACCOUNT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    release();
}

// ---- layout ----

SEL_MenuHandler CChangeRoleNamePopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CChangeRoleNamePopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // Selector names must match the layout file, including the spelling onCencel.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onOK", cccontrol_selector(CChangeRoleNamePopUp::onOK)},
        {"onCencel", cccontrol_selector(CChangeRoleNamePopUp::onCencel)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CChangeRoleNamePopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CChangeRoleNamePopUp";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "btnCancel", n, pNode, m_pccbBtnCancel) ||
           bindLayoutMember(page, "btnOK", n, pNode, m_pccbBtnOK) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbBtnClose) ||
           bindLayoutMember(page, "btnContent", n, pNode, m_pccbBtnContent) ||
           bindLayoutMember(page, "content", n, pNode, m_pccbContent);
}

void CChangeRoleNamePopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // All four buttons sit at -230, ahead of the popup's swallowing handler at -229, as the edit
    // box does.
    for (CCControlButton* button : {m_pccbBtnCancel, m_pccbBtnOK, m_pccbBtnClose, m_pccbBtnContent}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
