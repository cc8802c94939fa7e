#ifndef CLASSES_UI_LAYOUT_SHOP_FAIRTABS_H
#define CLASSES_UI_LAYOUT_SHOP_FAIRTABS_H

#include "LayoutMember.h"

#include "base_nodes/CCNode.h"

// The shop frame's tabs, as its tab pages find them: the frame's content node is the child
// tagged 3 of a tab page's grandparent, and holds the item shop (1), the coin purchase (2) and
// the coupon draw (3).
namespace fairtabs {

constexpr int kContentTag = 3;
constexpr int kItemShopTag = 1;
constexpr int kCoinShopTag = 2;
constexpr int kDrawTag = 3;

// Shows the tab `shown` of the frame that holds `page` and hides the other two. Without that tab
// nothing changes: hiding the shown one would leave the frame with no tab and no tab button to
// come back by.
inline void showTab(engine::CCNode* page, int shown)
{
    engine::CCNode* frame = page->getParent() != nullptr ? page->getParent()->getParent() : nullptr;
    engine::CCNode* content = frame != nullptr ? frame->getChildByTag(kContentTag) : nullptr;
    if (content == nullptr || content->getChildByTag(shown) == nullptr) {
        return;
    }
    for (int tag : {kItemShopTag, kCoinShopTag, kDrawTag}) {
        setVisibleIf(content->getChildByTag(tag), tag == shown);
    }
}

} // namespace fairtabs

#endif
