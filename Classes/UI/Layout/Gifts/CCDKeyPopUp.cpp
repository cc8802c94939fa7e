/*
 * Runs the CD-key popup. onNodeLoaded hides the layout's input frame, and onEnter builds an edit
 * box in its place and subscribes to the redeem reply. editBoxReturn stores the typed text in
 * m_strKey and shows it on the label, and the OK button sends it. doWithNetworkData shows the
 * rewards for status 0 and a toast for refusal statuses 1 to 3, leaving the popup open in both
 * cases. Touches are swallowed at -229 while the buttons and the box sit at -230.
 */
#include "Gifts/CCDKeyPopUp.h"

#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "Popups/ShowPlayerRewardEffect.h"
#include "TSToast.h"

#include "pb/ParseBody.h"

#include "CdkReward.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// onEnter registers and onExit withdraws this same array.
const int kCDKeyPopUpReplies[] = {CCDKeyPopUp::kReply};

const ccColor3B kCDKeyPopUpWhite = {255, 255, 255};

} // namespace

CCDKeyPopUp* CCDKeyPopUp::create()
{
    return createLayoutNode<CCDKeyPopUp>();
}

CCDKeyPopUp::~CCDKeyPopUp()
{
    // The box is owned by its parent rather than by this object, so its delegate is cleared to
    // keep it from calling back into a destroyed popup.
    if (m_pEditBox != nullptr) {
        m_pEditBox->setDelegate(nullptr);
    }
    releaseLayoutMember(m_pccbPosInput);
    releaseLayoutMember(m_pccbCDKey);
    releaseLayoutMember(m_pccbCancel);
    releaseLayoutMember(m_pccbOK);
}

// ---- life cycle ----

void CCDKeyPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // This relies on the bound input frame, so it works only once the layout has loaded.
    _createEditBox();
    registerPageReplies(kCDKeyPopUpReplies, this);
}

void CCDKeyPopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kCDKeyPopUpReplies, this);
}

void CCDKeyPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CCDKeyPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // An input popup: only its cancel button closes it.
    return true;
}

void CCDKeyPopUp::_createEditBox()
{
    // Returns early when a box already exists, so a second onEnter adds no second box. It also
    // returns when there is no frame, or no parent to hold the box.
    if (m_pEditBox != nullptr || m_pccbPosInput == nullptr || m_pccbPosInput->getParent() == nullptr) {
        return;
    }
    CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("img_29.png");
    if (background == nullptr) {
        CCLog("CCDKeyPopUp: no input frame img_29.png; no key can be typed");
        return;
    }
    // The box takes the frame's size, anchor and position, so it covers exactly where the frame
    // was.
    CCEditBox* box = CCEditBox::create(m_pccbPosInput->getContentSize(), background);
    if (box == nullptr) {
        return;
    }
    box->setFontColor(kCDKeyPopUpWhite);
    box->setInputMode(INPUT_MODE_DEFAULT);
    box->setDelegate(this);
    box->setReturnType(RETURN_KEY_DEFAULT);
    box->setAnchorPoint(m_pccbPosInput->getAnchorPoint());
    box->setPosition(m_pccbPosInput->getPosition());
    // At -230 the box is dispatched before the layer's swallowing delegate at -229; at any higher
    // value it would never get a touch.
    box->setTouchPriority(kControlPriority);
    // The box is added to the frame's parent, not to the frame, because the frame is hidden and a
    // hidden node's children are not drawn.
    m_pccbPosInput->getParent()->addChild(box);
    m_pEditBox = box;
}

// ---- editing ----

void CCDKeyPopUp::editBoxEditingDidBegin(CCEditBox* /*editBox*/)
{
    setVisibleIf(m_pccbCDKey, false);
}

void CCDKeyPopUp::editBoxReturn(CCEditBox* editBox)
{
    m_strKey = editBox != nullptr ? editBox->getText() : "";
    if (m_pccbCDKey != nullptr) {
        // An empty key shows the prompt again.
        m_pccbCDKey->setString(m_strKey.empty() ? kPrompt : m_strKey.c_str());
        m_pccbCDKey->setVisible(true);
    }
    if (editBox != nullptr) {
        // Emptying the box leaves the label as the only place the key is shown.
        editBox->setText("");
    }
}

// ---- redeeming ----

void CCDKeyPopUp::_onClickCancel(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CCDKeyPopUp::_onClickOK(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Nothing is sent without a key.
    if (m_strKey.empty()) {
        TSToast::showToast(kEmptyKeyToast, kEmptyKeySeconds, kCDKeyPopUpWhite);
        return;
    }
    // As typed: blanks and case belong to the key.
    OPCdkReward request;
    request.set_cdk(m_strKey);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

const char* CCDKeyPopUp::refusalText(int status)
{
    switch (status) {
    case 1:
        return "该CDK不存在！";
    case 2:
        return "该CDK已失效！";
    case 3:
        return "已使用过相同类型的CDK！";
    default:
        return nullptr;
    }
}

void CCDKeyPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    OPCdkRewardRet reply;
    // A reply that fails to parse or carries no status is ignored without any message.
    if (parseBody(reply, body).status == BodyParse::Damaged || !reply.has_status()) {
        return;
    }
    // Status 0 means success; rewards show only when the reply carries them, and the popup stays
    // open for another key.
    if (reply.status() == 0) {
        if (reply.has_rewards() && reply.rewards().has_rewards()) {
            CShowPlayerRewardEffect().showWearEffect(reply.rewards().rewards());
        }
        return;
    }
    // Statuses other than 0 to 3 get no toast.
    if (const char* text = refusalText(reply.status())) {
        TSToast::showToast(text, kRefusalSeconds, kCDKeyPopUpWhite);
    }
}

// ---- layout ----

SEL_MenuHandler CCDKeyPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CCDKeyPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // The layout's handler names map here to the underscore-prefixed methods.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickCancel", cccontrol_selector(CCDKeyPopUp::_onClickCancel)},
        {"onClickOK", cccontrol_selector(CCDKeyPopUp::_onClickOK)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CCDKeyPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CCDKeyPopUp";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "posInput", n, pNode, m_pccbPosInput) ||
           bindLayoutMember(page, "cdKey", n, pNode, m_pccbCDKey) ||
           bindLayoutMember(page, "btnCancel", n, pNode, m_pccbCancel) ||
           bindLayoutMember(page, "btnOK", n, pNode, m_pccbOK);
}

void CCDKeyPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    for (CCControlButton* button : {m_pccbOK, m_pccbCancel}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
    // The frame only marks where the box goes; the box draws its own background.
    setVisibleIf(m_pccbPosInput, false);
    if (m_pccbCDKey != nullptr) {
        // Z order 1 keeps the label drawn above siblings that keep the default order.
        m_pccbCDKey->setZOrder(1);
    }
}
