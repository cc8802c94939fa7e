#include "RichTextArea.h"

#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichParser.h"
#include "platform/CCFileUtils.h"

using namespace engine;
using namespace engine::extension;

bool readMarkupFile(const std::string& path, std::string& text)
{
    unsigned long size = 0;
    // A longer file would be refused by the rich label anyway: it is not read whole.
    unsigned char* data =
        CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size, RSimpleHTMLParser::kMaxMarkupBytes);
    if (data == nullptr) {
        return false;
    }
    // The markup ends at the first zero byte, as a C string would.
    text.assign(reinterpret_cast<const char*>(data), size);
    delete[] data;
    text.resize(std::char_traits<char>::length(text.c_str()));
    return true;
}

CCScrollView* createRichTextArea(const std::string& markup, CCNode* frame, int touchPriority)
{
    if (frame == nullptr) {
        return nullptr;
    }
    const CCSize area = frame->getContentSize();
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), area, "default");
    if (label == nullptr) {
        return nullptr;
    }
    label->setAnchorPoint(CCPoint(0.0f, 0.0f));
    CCScrollView* view = CCScrollView::create(area);
    if (view == nullptr) {
        return nullptr;
    }
    view->setContentSize(label->getContentSize());
    view->setDirection(kCCScrollViewDirectionVertical);
    view->setPosition(frame->getPosition());
    view->setAnchorPoint(frame->getAnchorPoint());
    view->setTouchPriority(touchPriority);
    view->addChild(label);
    // Positive for a short text: it still starts at the top.
    view->setContentOffset(CCPoint(0.0f, area.height - label->getContentSize().height), false);
    return view;
}
