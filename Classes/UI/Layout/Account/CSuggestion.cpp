/*
 * Runs the suggestion popup. The layout loader binds four buttons and raises their touch priority,
 * then onEnter builds a text field over the suggestion area and a phone edit box over the phone
 * area, each added to its area's parent, and subscribes to the reply. Typing passes through the
 * text field delegate, which enforces the character limit and ends editing on a newline. The IME
 * callbacks move the whole layer up while the keyboard covers the area and put it back on hide.
 * Submit checks both inputs and sends one request; the reply or the close button removes the
 * layer, and onExit undoes the touch, reply and IME hookups.
 */
#include "Account/CSuggestion.h"

#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"

#include "Player.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "cocoa/CCAffineTransform.h"
#include "platform/CCEGLViewProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The reply ids subscribed in onEnter and withdrawn in onExit; both calls take this same array.
const int kSuggestionReplies[] = {CSuggestion::kReply};
// Used for the typed text, the placeholder and every toast on this page.
const ccColor3B kSuggestionWhite = {255, 255, 255};

} // namespace

CSuggestion* CSuggestion::create()
{
    // Goes through createLayoutNode, the friend declared in the header, because the constructor is
    // private.
    return createLayoutNode<CSuggestion>();
}

CSuggestion::~CSuggestion()
{
    // The text field is a child of another node and may still be alive, so its delegate pointer
    // back to this layer is cleared first.
    if (m_pTextField != nullptr) {
        m_pTextField->setDelegate(nullptr);
    }
    // The buttons are released because they were retained when bound; the two inputs were not
    // retained and are left to their parents.
    releaseLayoutMember(m_pccbBtnClose);
    releaseLayoutMember(m_pccbBtnSubmit);
    releaseLayoutMember(m_pccbBtnSuggestion);
    releaseLayoutMember(m_pccbBtnPhone);
}

// ---- life cycle ----

void CSuggestion::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch after CCLayer::onEnter makes the layer register through
    // registerWithTouchDispatcher.
    setTouchEnabled(true);
    // Each input is built only while its pointer is still null, so entering again does not
    // duplicate them.
    _createInputs();
    registerPageReplies(kSuggestionReplies, this);
}

void CSuggestion::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kSuggestionReplies, this);
    // Closes the keyboard if the field still holds it when the page leaves.
    if (m_pTextField != nullptr) {
        m_pTextField->detachWithIME();
    }
}

void CSuggestion::registerWithTouchDispatcher()
{
    // Swallowing at -229 while ccTouchBegan accepts every touch makes the page modal. The buttons
    // and phone box sit at -230 so they are served before this layer.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CSuggestion::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

void CSuggestion::_createInputs()
{
    // The field is placed as a sibling of the suggestion button, so both the button and its parent
    // must exist. Example: a 400x200 area gives a 380x180 field shifted by (10,10), which leaves a
    // 10-point margin on each side when the anchor is the lower-left corner.
    if (m_pTextField == nullptr && m_pccbBtnSuggestion != nullptr && m_pccbBtnSuggestion->getParent() != nullptr) {
        const CCSize area = m_pccbBtnSuggestion->getContentSize();
        CCTextFieldTTF* field =
            CCTextFieldTTF::textFieldWithPlaceHolder(kPlaceholder, CCSize(area.width - 20.0f, area.height - 20.0f),
                                                     kCCTextAlignmentLeft, "DroidSansFallback.ttf", 26);
        if (field != nullptr) {
            field->setDelegate(this);
            field->setVisible(true);
            field->setColor(kSuggestionWhite);
            field->setColorSpaceHolder(kSuggestionWhite);
            field->setAnchorPoint(m_pccbBtnSuggestion->getAnchorPoint());
            field->setPosition(m_pccbBtnSuggestion->getPosition() + CCPoint(10.0f, 10.0f));
            m_pccbBtnSuggestion->getParent()->addChild(field);
            m_pTextField = field;
        }
    }
    if (m_pPhone == nullptr && m_pccbBtnPhone != nullptr && m_pccbBtnPhone->getParent() != nullptr) {
        CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("img_393.png");
        // Without this sprite frame no phone box is made; m_pPhone stays null, so a later onEnter
        // tries again.
        if (background == nullptr) {
            CCLog("CSuggestion: no input frame img_393.png; no phone number can be typed");
            return;
        }
        CCEditBox* box = CCEditBox::create(m_pccbBtnPhone->getContentSize(), background);
        if (box != nullptr) {
            box->setPlaceHolder("请输入您的电话号码");
            box->setInputMode(INPUT_MODE_PHONE);
            box->setAnchorPoint(m_pccbBtnPhone->getAnchorPoint());
            box->setPosition(m_pccbBtnPhone->getPosition());
            // Set to -230 so the box gets its taps before the modal layer at -229 swallows them.
            box->setTouchPriority(kControlPriority);
            m_pccbBtnPhone->getParent()->addChild(box);
            m_pPhone = box;
        }
    }
}

// ---- typing ----

void CSuggestion::_onClickSuggestion(CCObject* /*sender*/, unsigned int /*event*/)
{
    // keyboardWillShow moves the layer only while this flag is set, and only a newline typed into
    // the field clears it.
    m_bEditing = true;
    if (m_pTextField != nullptr) {
        m_pTextField->attachWithIME();
    }
}

// Does nothing; the phone number is typed through the edit box built in _createInputs.
void CSuggestion::_onClickPhone(CCObject* /*sender*/, unsigned int /*event*/) {}

bool CSuggestion::onTextFieldAttachWithIME(CCTextFieldTTF* /*sender*/)
{
    // Returning false lets the field attach to and detach from the IME as usual.
    return false;
}

bool CSuggestion::onTextFieldDetachWithIME(CCTextFieldTTF* /*sender*/)
{
    return false;
}

bool CSuggestion::onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int nLen)
{
    // Returning true rejects the insertion; returning false lets the field append it.
    if (sender == nullptr || text == nullptr || nLen <= 0) {
        return false;
    }
    // A newline is never inserted into the field; it only ends editing.
    if (text[0] == '\n') {
        m_bEditing = false;
        return false;
    }
    const std::string joined = std::string(sender->getString()) + std::string(text, static_cast<size_t>(nLen));
    // The insertion is counted together with the existing text, so pasted text is checked as one
    // piece. Example: 199 characters plus 2 new ones counts 201, which is over 200, so a toast
    // shows and both new characters are dropped rather than trimmed to fit.
    if (GetTextCount(joined.c_str()) > kSuggestionLimit) {
        TSToast::showToast("你输入的字数超过200字", kToastSeconds, kSuggestionWhite);
        return true;
    }
    return false;
}

bool CSuggestion::onTextFieldDeleteBackward(CCTextFieldTTF* /*sender*/, const char* /*delText*/, int /*nLen*/)
{
    return false;
}

void CSuggestion::keyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    if (!m_bEditing || m_pccbBtnSuggestion == nullptr) {
        return;
    }
    const CCSize size = m_pccbBtnSuggestion->getContentSize();
    // The area's local bounds are turned into world coordinates so they can be compared with the
    // keyboard's final frame.
    const CCRect area = CCRectApplyAffineTransform(CCRect(0.0f, 0.0f, size.width, size.height),
                                                   m_pccbBtnSuggestion->nodeToWorldTransform());
    if (!area.intersectsRect(info.end)) {
        return;
    }
    float viewportY = 0.0f;
    if (CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView()) {
        viewportY = view->getViewPortRect().origin.y;
    }
    // Example: keyboard top at 400, area bottom at 250 and viewport y 0 give a shift of 150, which
    // lifts the area's bottom to the keyboard's top.
    const float shift = info.end.getMaxY() - area.getMinY() - viewportY;
    setPositionY(getPositionY() + shift);
}

void CSuggestion::keyboardDidShow(CCIMEKeyboardNotificationInfo& /*info*/) {}

void CSuggestion::keyboardWillHide(CCIMEKeyboardNotificationInfo& /*info*/)
{
    // Returns to the origin instead of undoing the shift, so the layer is expected to rest at
    // (0,0) when the keyboard is hidden.
    setPosition(CCPoint(0.0f, 0.0f));
}

void CSuggestion::keyboardDidHide(CCIMEKeyboardNotificationInfo& /*info*/) {}

// ---- sending ----

void CSuggestion::_onClickSubmit(CCObject* /*sender*/, unsigned int /*event*/)
{
    const std::string text = m_pTextField != nullptr ? m_pTextField->getString() : "";
    const std::string phone = m_pPhone != nullptr && m_pPhone->getText() != nullptr ? m_pPhone->getText() : "";
    // An empty suggestion stops here; an empty phone number is allowed and is sent as "".
    if (text.empty()) {
        TSToast::showToast("请填写您的建议", kToastSeconds, kSuggestionWhite);
        return;
    }
    if (GetTextCount(phone.c_str()) > kPhoneLimit) {
        TSToast::showToast("电话号码不能超过13个字符", kToastSeconds, kSuggestionWhite);
        return;
    }
    OPMsg request;
    request.set_msg(text);
    request.set_telphone(phone);
    // The page stays open after sending and closes only when the reply arrives.
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CSuggestion::doWithNetworkData(int commandId, const std::string& /*body*/)
{
    // Other command ids are ignored; the reply body is never read.
    if (commandId != kReply) {
        return;
    }
    TSToast::showToast("非常感谢您的建议", kToastSeconds, kSuggestionWhite);
    // Removing with cleanup runs onExit, which withdraws the reply subscription and the touch
    // delegate.
    removeFromParentAndCleanup(true);
}

void CSuggestion::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CSuggestion::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CSuggestion::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors requested for this layer are resolved; the layout supplies the names.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CSuggestion::_onClickClose)},
        {"onClickSubmit", cccontrol_selector(CSuggestion::_onClickSubmit)},
        {"onClickSuggestion", cccontrol_selector(CSuggestion::_onClickSuggestion)},
        {"onClickPhone", cccontrol_selector(CSuggestion::_onClickPhone)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CSuggestion::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CSuggestion";
    const char* n = pMemberVariableName;
    // The bindings are tried in order and stop at the first one that accepts the name.
    return bindLayoutMember(page, "btnClose", n, pNode, m_pccbBtnClose) ||
           bindLayoutMember(page, "btnSubmit", n, pNode, m_pccbBtnSubmit) ||
           bindLayoutMember(page, "btnSuggestion", n, pNode, m_pccbBtnSuggestion) ||
           bindLayoutMember(page, "btnPhone", n, pNode, m_pccbBtnPhone);
}

void CSuggestion::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Lifts each bound button above the layer's swallowing priority so it still receives taps;
    // buttons that were not bound are skipped.
    for (CCControlButton* button : {m_pccbBtnClose, m_pccbBtnSubmit, m_pccbBtnSuggestion, m_pccbBtnPhone}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
