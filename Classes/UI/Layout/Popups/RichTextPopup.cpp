/*
 * Shared machinery for popups that show a markup file as scrolling rich text. readMarkupFile loads
 * at most the parser's byte limit, and createRichTextArea wraps it in an HTML label inside a
 * vertical scroll view placed like the "pos" frame. onEnter enables touch and calls the subclass's
 * _showText, which ends in _showMarkupFile. The popup swallows touches at m_nTouchPriority. The
 * close buttons (set in onNodeLoaded) and the scroll view sit one number lower, so the dispatcher
 * serves them first. onExit takes the popup off the dispatcher, and the template is built for
 * CCLayer and CDialog.
 */
#include "Popups/RichTextPopup.h"

#include "Frame/Dialog.h"
#include "LayoutMember.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichParser.h"
#include "platform/CCFileUtils.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstring>

using namespace engine;
using namespace engine::extension;

bool readMarkupFile(const std::string& path, std::string& text)
{
    // Receives the count of bytes actually read.
    unsigned long size = 0;
    // A longer file would be refused by the rich label anyway: it is not read whole.
    unsigned char* data =
        CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size, RSimpleHTMLParser::kMaxMarkupBytes);
    // On failure `text` is left as it was.
    if (data == nullptr) {
        return false;
    }
    // The markup ends at the first zero byte, as a C string would.
    text.assign(reinterpret_cast<const char*>(data), size);
    // The buffer from getFileData belongs to the caller.
    delete[] data;
    // For example, 10 bytes read with a zero at index 4 leave a 4-character string.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return true;
}

CCScrollView* createRichTextArea(const std::string& markup, CCNode* frame, int touchPriority)
{
    if (frame == nullptr) {
        return nullptr;
    }
    // The frame's size is both the label's layout width and the visible window.
    const CCSize area = frame->getContentSize();
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), area, "default");
    if (label == nullptr) {
        return nullptr;
    }
    // The anchor is bottom-left, so the label's origin is the content's origin and the offset
    // below is measured from it.
    label->setAnchorPoint(CCPoint(0.0f, 0.0f));
    CCScrollView* view = CCScrollView::create(area);
    if (view == nullptr) {
        return nullptr;
    }
    // The scroll range is label height minus area height. For example, an area 300 high over a
    // label 800 high scrolls through offsets -500 to 0, and the start offset is -500.
    view->setContentSize(label->getContentSize());
    view->setDirection(kCCScrollViewDirectionVertical);
    // Position and anchor are copied from the frame, so the view only lines up with "pos" when
    // added to a node sharing "pos"'s coordinate space.
    view->setPosition(frame->getPosition());
    view->setAnchorPoint(frame->getAnchorPoint());
    view->setTouchPriority(touchPriority);
    view->addChild(label);
    // Positive for a short text: it still starts at the top.
    view->setContentOffset(CCPoint(0.0f, area.height - label->getContentSize().height), false);
    return view;
}

template <class Layer>
CRichTextPopup<Layer>::~CRichTextPopup()
{
    // m_pTextArea is not released here, since it is held only as a child, never retained.
    releaseLayoutMember(m_pccbPos);
    releaseLayoutMember(m_pccbSmallClose);
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pBackGround);
}

template <class Layer>
void CRichTextPopup<Layer>::onEnter()
{
    CCLayer::onEnter();
    this->setTouchEnabled(true);
    // Runs on each entry; the text area guard keeps it to one build.
    _showText();
}

template <class Layer>
void CRichTextPopup<Layer>::onExit()
{
    CCLayer::onExit();
    // Without this the dispatcher would keep routing touches to a popup no longer on screen.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

template <class Layer>
void CRichTextPopup<Layer>::_showMarkupFile(const std::string& path, CCNode* parent)
{
    // Only one text area per popup; a second call is ignored.
    if (m_pTextArea != nullptr || parent == nullptr) {
        return;
    }
    std::string markup;
    if (!readMarkupFile(path, markup)) {
        return;
    }
    // One priority above the popup's own. For example -1000 gives -1001, so drags reach the scroll
    // view before the swallowing handler.
    CCScrollView* area = createRichTextArea(markup, m_pccbPos, m_nTouchPriority - 1);
    if (area == nullptr) {
        return;
    }
    parent->addChild(area);
    m_pTextArea = area;
}

template <class Layer>
void CRichTextPopup<Layer>::registerWithTouchDispatcher()
{
    // Swallowing at this priority blocks every handler with a higher number, which makes the popup
    // modal.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority, true);
}

template <class Layer>
bool CRichTextPopup<Layer>::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Without a placed background every touch is claimed and nothing closes the popup.
    if (m_pBackGround == nullptr || m_pBackGround->getParent() == nullptr) {
        return true;
    }
    // boundingBox is in the parent's coordinates, so the touch is converted into that same space.
    const CCPoint at = m_pBackGround->getParent()->convertTouchToNodeSpace(pTouch);
    if (!m_pBackGround->boundingBox().containsPoint(at)) {
        // The dispatcher is still in this call when the popup leaves.
        this->retain();
        _onClose();
        this->autorelease();
    }
    // Touches inside the background are claimed too, so nothing under the popup sees them.
    return true;
}

template <class Layer>
void CRichTextPopup<Layer>::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _onClose();
}

template <class Layer>
void CRichTextPopup<Layer>::_onClose()
{
    // Cleanup also stops the popup's actions and scheduled callbacks.
    this->removeFromParentAndCleanup(true);
}

template <class Layer>
SEL_MenuHandler CRichTextPopup<Layer>::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

template <class Layer>
SEL_CCControlHandler CRichTextPopup<Layer>::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Both close buttons name this one selector; any other name resolves to nothing.
    if (pTarget == this && std::strcmp(pSelectorName, "onClickClose") == 0) {
        return cccontrol_selector(CRichTextPopup::_onClickClose);
    }
    return nullptr;
}

template <class Layer>
bool CRichTextPopup<Layer>::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* name = pMemberVariableName;
    // The first matching name binds and stops the chain; m_pPage labels the log lines.
    return bindLayoutMember(m_pPage, "pos", name, pNode, m_pccbPos) ||
           bindLayoutMember(m_pPage, "btnClose", name, pNode, m_pccbClose) ||
           bindLayoutMember(m_pPage, "btnSmallClose", name, pNode, m_pccbSmallClose) ||
           bindLayoutMember(m_pPage, "background", name, pNode, m_pBackGround);
}

template <class Layer>
void CRichTextPopup<Layer>::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The buttons get the same one-above priority as the text, so they answer before the popup's
    // swallowing touch.
    for (CCControlButton* button : {m_pccbSmallClose, m_pccbClose}) {
        if (button != nullptr) {
            button->setTouchPriority(m_nTouchPriority - 1);
        }
    }
}

// The help page is a plain layer, the announcement a numbered dialog.
template class CRichTextPopup<CCLayer>;
template class CRichTextPopup<CDialog>;
