/*
 * Runs the signature change popup: a tap on the content button reveals a hidden IME text field,
 * typing and deleting keep m_strSignature in step with the field, and hiding the keyboard puts the
 * text back on the content label. OK checks that mirrored text and sends it. The reply is
 * registered on enter and withdrawn on exit; on success it stores the text in the player data and
 * swaps this popup for the account page. The text field is made once, on the first enter, and is
 * owned by the layout's input holder rather than by this popup.
 */
#include "Account/CChangeSignaturePopUp.h"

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

// The one reply id this page listens for, given to both registerPageReplies and
// withdrawPageReplies so that both calls cover the same ids.
const int kChangeSignaturePopUpReplies[] = {CChangeSignaturePopUp::kReply};
const ccColor3B kChangeSignaturePopUpWhite = {255, 255, 255};

} // namespace

CChangeSignaturePopUp* CChangeSignaturePopUp::create()
{
    return createLayoutNode<CChangeSignaturePopUp>();
}

CChangeSignaturePopUp::~CChangeSignaturePopUp()
{
    // The field belongs to the input holder, so it is not released here; clearing its delegate
    // keeps it from calling back into a destroyed popup.
    if (m_pTextField != nullptr) {
        m_pTextField->setDelegate(nullptr);
    }
    // Each of these was retained when it was bound in onAssignCCBMemberVariable.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbBtnCancel);
    releaseLayoutMember(m_pccbBtnOK);
    releaseLayoutMember(m_pccbBtnClose);
    releaseLayoutMember(m_pccbBtnContent);
    releaseLayoutMember(m_pccbContent);
}

// ---- life cycle ----

void CChangeSignaturePopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    registerPageReplies(kChangeSignaturePopUpReplies, this);
    // Runs on every enter, but _createTextField returns at once once the field exists.
    _createTextField();
}

void CChangeSignaturePopUp::onExit()
{
    CCLayer::onExit();
    // Pairs with registerWithTouchDispatcher, which setTouchEnabled(true) triggers on enter;
    // otherwise the dispatcher would keep a delegate for a popup no longer in the scene.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kChangeSignaturePopUpReplies, this);
    if (m_pTextField != nullptr) {
        // Closes the keyboard if it is still open when the popup leaves the scene.
        m_pTextField->detachWithIME();
    }
}

void CChangeSignaturePopUp::registerWithTouchDispatcher()
{
    // The delegate swallows touches at -229; onNodeLoaded puts the buttons at -230 so they are
    // offered touches first.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CChangeSignaturePopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claims every touch, so with swallowing on nothing beneath the popup reacts; only the buttons
    // close it.
    return true;
}

void CChangeSignaturePopUp::_createTextField()
{
    if (m_pTextField != nullptr) {
        return;
    }
    CCNode* place = nullptr;
    // place supplies the position and holder becomes the parent; without a holder no signature can
    // be typed, but cancel still works.
    CCNode* holder = inputHolder(this, &place);
    if (holder == nullptr) {
        CCLog("CChangeSignaturePopUp: no input place (child 1 of child 4); no signature can be typed");
        return;
    }
    CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("", CCSize(440.0f, 100.0f), kCCTextAlignmentLeft,
                                                                     "DroidSansFallback.ttf", 22);
    if (field == nullptr) {
        return;
    }
    field->setDelegate(this);
    // Stays hidden until textFieldPressed; meanwhile the content label shows the text.
    field->setVisible(false);
    field->setPosition(place->getPosition());
    holder->addChild(field);
    m_pTextField = field;
}

// ---- typing ----

void CChangeSignaturePopUp::textFieldPressed(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pTextField == nullptr) {
        return;
    }
    m_pTextField->setVisible(true);
    m_pTextField->attachWithIME();
    // The label and the field share the spot, so the label hides while editing; keyboardWillHide
    // shows it again.
    setVisibleIf(m_pccbContent, false);
    if (!m_strSignature.empty()) {
        // Refills the field from the mirror, because keyboardWillHide emptied it.
        m_pTextField->setString(m_strSignature.c_str());
    }
}

bool CChangeSignaturePopUp::onTextFieldAttachWithIME(CCTextFieldTTF* /*sender*/)
{
    return false;
}

bool CChangeSignaturePopUp::onTextFieldDetachWithIME(CCTextFieldTTF* /*sender*/)
{
    return false;
}

bool CChangeSignaturePopUp::onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int nLen)
{
    if (sender == nullptr || text == nullptr || nLen <= 0) {
        return false;
    }
    // The return key resets the field to the mirror and adds nothing to it.
    if (text[0] == '\n') {
        sender->setString(m_strSignature.c_str());
        return false;
    }
    // The field appends the piece after this call: mirror what it will hold.
    m_strSignature = std::string(sender->getString()) + std::string(text, static_cast<size_t>(nLen));
    // For example, with "ab" in the field and "c" typed, the mirror becomes "abc" before the field
    // itself shows it.
    return false;
}

bool CChangeSignaturePopUp::onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* /*delText*/, int nLen)
{
    if (sender == nullptr) {
        return false;
    }
    std::string rest = sender->getString();
    // Keeps all but the last nLen characters: "abcd" with nLen 1 gives "abc"; a count of zero or
    // less, or one not below the length, leaves an empty string.
    rest.resize(nLen > 0 && static_cast<size_t>(nLen) < rest.size() ? rest.size() - static_cast<size_t>(nLen) : 0);
    m_strSignature = rest;
    return false;
}

void CChangeSignaturePopUp::keyboardWillShow(CCIMEKeyboardNotificationInfo& /*info*/) {}

void CChangeSignaturePopUp::keyboardDidShow(CCIMEKeyboardNotificationInfo& /*info*/) {}

const char* CChangeSignaturePopUp::signatureCheckText(int result)
{
    switch (result) {
    case 2:
        return "输入个数超过20个！";
    case 3:
        return "签名不能包含非法字符";
    default:
        return nullptr;
    }
}

void CChangeSignaturePopUp::keyboardWillHide(CCIMEKeyboardNotificationInfo& /*info*/)
{
    if (m_pTextField == nullptr) {
        return;
    }
    // The field is emptied here and refilled on the next press, so the mirror is the only copy of
    // the text in between.
    m_pTextField->setString("");
    // A refused signature is only reported; it stays in the mirror and on the label, and onOK
    // checks it again before sending.
    if (const char* refusal = signatureCheckText(IsNameValid(m_strSignature.c_str(), kSignatureLimit))) {
        TSToast::showToast(refusal, kCheckSeconds, kChangeSignaturePopUpWhite);
    }
    m_pTextField->setVisible(false);
    if (m_pccbContent != nullptr) {
        m_pccbContent->setString(m_strSignature.empty() ? kHint : m_strSignature.c_str());
        m_pccbContent->setVisible(true);
    }
}

void CChangeSignaturePopUp::keyboardDidHide(CCIMEKeyboardNotificationInfo& /*info*/)
{
    if (m_pTextField != nullptr) {
        // Ends the field's IME session once the keyboard is gone, whatever closed it.
        m_pTextField->detachWithIME();
    }
}

// ---- sending ----

void CChangeSignaturePopUp::onOK(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Checks for empty first, then IsNameValid with the 20 limit; each refusal shows a toast and
    // sends nothing.
    if (m_strSignature.empty()) {
        TSToast::showToast("修改的签名不能为空", kEmptySeconds, kChangeSignaturePopUpWhite);
        return;
    }
    if (const char* refusal = signatureCheckText(IsNameValid(m_strSignature.c_str(), kSignatureLimit))) {
        TSToast::showToast(refusal, kCheckSeconds, kChangeSignaturePopUpWhite);
        return;
    }
    OPSign request;
    request.set_sign(m_strSignature);
    // The popup stays open; only a successful reply in doWithNetworkData closes it.
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CChangeSignaturePopUp::onCencel(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CChangeSignaturePopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    OPSignRet reply;
    // A body that fails to parse, has no result, or carries any result but 1 leaves the popup open
    // and shows nothing.
    if (!parseBody(reply, body).ok() || !reply.has_result() || reply.result() != 1) {
        return;
    }
    // Stores the mirror as it stands now, which is the sent text unless the player typed again
    // before the reply.
    CDataCenter::getInstance()->getPlayerDataCenter()->setSignature(m_strSignature);
    // removeFromParentAndCleanup can drop the last reference to this popup; the retain keeps it
    // alive until pushUI returns, and the release afterwards may free it.
    retain();
    removeFromParentAndCleanup(true);
    CScenseManager::getInstance()->pushUI(CCB_ID_ACCOUNT, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    release();
}

// ---- layout ----

SEL_MenuHandler CChangeSignaturePopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CChangeSignaturePopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Resolves only this popup's own selectors, and the three names must match those in the layout
    // file.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onOK", cccontrol_selector(CChangeSignaturePopUp::onOK)},
        {"onCencel", cccontrol_selector(CChangeSignaturePopUp::onCencel)},
        {"textFieldPressed", cccontrol_selector(CChangeSignaturePopUp::textFieldPressed)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CChangeSignaturePopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CChangeSignaturePopUp";
    const char* n = pMemberVariableName;
    // Stops at the first name that binds; an unknown name returns false.
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "btnCancel", n, pNode, m_pccbBtnCancel) ||
           bindLayoutMember(page, "btnOK", n, pNode, m_pccbBtnOK) ||
           bindLayoutMember(page, "btnClose", n, pNode, m_pccbBtnClose) ||
           bindLayoutMember(page, "btnContent", n, pNode, m_pccbBtnContent) ||
           bindLayoutMember(page, "content", n, pNode, m_pccbContent);
}

void CChangeSignaturePopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Puts the four buttons at -230, ahead of the layer's swallowing -229 handler; unbound ones
    // are skipped.
    for (CCControlButton* button : {m_pccbBtnCancel, m_pccbBtnOK, m_pccbBtnClose, m_pccbBtnContent}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
