/*
 * Draws colour and gradient layers and reads back their pixels and corner colours. It then drives
 * menus with single touches sent to the view in frame pixels. A Target receiving every item's
 * selector records the tags that fired, and each case compares that record and the menu's state.
 * The items are image items whose normal look is a plain node of the given size.
 */
#include "LayerFixtures.h"
#include "SpriteSupport.h"

#include "cocoa/CCSet.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

#include <string>

using namespace engine;
using namespace testsupport;

namespace {

using LayerDrawTest = SpriteGLTest;
using MenuTest = SpriteGLTest;

// Records which item fired.
class Target : public CCObject {
public:
    // Appends the sender's tag, comma-separated, so a case can tell none, one or several
    // activations apart.
    void fired(CCObject* sender)
    {
        activated += (activated.empty() ? "" : ",") + std::to_string(static_cast<CCNode*>(sender)->getTag());
    }
    std::string activated;
};

// The position is in the menu's space, and the plain node of size w by h serves as the item's
// look.
CCMenuItemImage* itemAt(float x, float y, float w, float h, int tag, Target* target)
{
    CCMenuItemImage* item = CCMenuItemImage::create();
    CCNode* look = CCNode::create();
    look->setContentSize(CCSize(w, h));
    item->setNormalImage(look);
    item->setPosition(CCPoint(x, y));
    item->setTag(tag);
    item->setTarget(target, menu_selector(Target::fired));
    return item;
}

// Frame touches in the view's space (origin top-left, frame pixels).
void touch(const char* phase, float x, float y)
{
    // Every touch uses id 0, so the three phases read as one finger.
    int id = 0;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (std::string(phase) == "began") {
        view->handleTouchesBegin(1, &id, &x, &y);
    } else if (std::string(phase) == "moved") {
        view->handleTouchesMove(1, &id, &x, &y);
    } else {
        view->handleTouchesEnd(1, &id, &x, &y);
    }
}

} // namespace

TEST_F(LayerDrawTest, ColourLayersAndGradientsFillTheirRectangles)
{
    drawFrame(colourLayersScene(100, 300));
    EXPECT_COLOR(50, 50, rgb(200, 100, 50), 1);
    // Blended over black; the frame's alpha channel is not of interest.
    RGBA faded50 = readPixel(150, 50);
    faded50.a = 255;
    EXPECT_TRUE(faded50.near(rgb(100, 50, 25), 1)) << faded50.str();
    EXPECT_COLOR(350, 956, rgb(255, 0, 0), 3);
    EXPECT_COLOR(350, 3, rgb(0, 0, 255), 3);
    EXPECT_COLOR(350, 480, rgb(128, 0, 127), 2);
    EXPECT_COLOR(250, 50, rgb(0, 0, 0), 0);
}

TEST_F(LayerDrawTest, BlendFunctionsAndGradientCornerFactors)
{
    CCLayerColor* plain = CCLayerColor::create();
    // create and direct construction differ in their blend source factor. create also gives zero
    // opacity and the 640 by 960 size.
    EXPECT_EQ(plain->getBlendFunc().src, 0x0302u);
    EXPECT_EQ(plain->getOpacity(), 0);
    EXPECT_TRUE(plain->getContentSize().equals(CCSize(640, 960)));
    CCLayerColor constructed;
    EXPECT_EQ(constructed.getBlendFunc().src, 1u);

    struct Case {
        CCPoint vector;
        bool compressed;
        float red[4];
    };
    // Red start, blue end: the red channel is the factor f of each corner.
    const Case cases[] = {
        {CCPoint(0, 0), true, {1, 1, 1, 1}},
        {CCPoint(1, 1), true, {1, 0.5f, 0.5f, 0}},
        {CCPoint(0, -1), true, {0, 0, 1, 1}},
        {CCPoint(0, -1), false, {0.5f - 0.35355339f, 0.5f - 0.35355339f, 0.5f + 0.35355339f, 0.5f + 0.35355339f}},
    };
    // With vector (1, 1) the corners run 1, 0.5, 0.5, 0. Without compressed interpolation, the (0,
    // -1) factors sit 0.35355339 either side of 0.5 instead of reaching 0 and 1.
    for (const Case& c : cases) {
        CCLayerGradient* g = CCLayerGradient::create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255), c.vector);
        g->setCompressedInterpolation(c.compressed);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(g->getSquareColors()[i].r, c.red[i], 1e-5)
                << "vertex " << i << " vector " << c.vector.x << "," << c.vector.y;
        }
    }
}

TEST_F(MenuTest, TapsThroughTheLetterboxSlidesAndMisses)
{
    useFrame(640, 1136);
    Target target;
    CCScene* scene = CCScene::create();
    CCMenu* menu = CCMenu::create(itemAt(-160, 0, 100, 100, 1, &target), itemAt(0, 0, 100, 100, 2, &target),
                                  itemAt(160, 0, 100, 100, 3, &target), nullptr);
    scene->addChild(menu);
    drawFrame(scene);

    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        const char* activated;
    };
    // Frame y 568 is design y 480 (88-pixel bars); frame y 40 lies in the bottom bar's area.
    const Case cases[] = {
        {"tap centre", 320, 568, 320, 568, "2"},
        {"tap outside", 320, 40, 320, 40, ""},
        {"slide from left to right", 160, 568, 480, 568, "3"},
        {"slide off every item", 160, 568, 10, 100, ""},
    };
    // The slide begins on item 1 at frame x 160 and ends on item 3 at x 480. The item under the
    // finger at the end fires, and ending off every item fires none. Every case must leave the
    // menu waiting.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.activated.clear();
        touch("began", c.x0, c.y0);
        touch("moved", c.x1, c.y1);
        touch("ended", c.x1, c.y1);
        EXPECT_EQ(target.activated, c.activated);
        EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    }
}

TEST_F(MenuTest, FirstItemWinsDisabledAndHiddenItemsAreSkipped)
{
    Target target;
    CCScene* scene = CCScene::create();
    CCMenuItemImage* first = itemAt(0, 0, 100, 100, 1, &target);
    CCMenuItemImage* second = itemAt(10, 0, 100, 100, 2, &target);
    CCMenu* menu = CCMenu::create(first, second, nullptr);
    scene->addChild(menu);
    drawFrame(scene);
    struct Case {
        bool firstEnabled;
        bool firstVisible;
        bool menuEnabled;
        const char* activated;
    };
    // The items at x 0 and 10 overlap at the tap. The first one added wins unless it is disabled
    // or hidden, and a disabled menu fires nothing. Each case sets all three flags anew.
    const Case cases[] = {
        {true, true, true, "1"}, {false, true, true, "2"}, {true, false, true, "2"}, {true, true, false, ""}};
    for (const Case& c : cases) {
        first->setEnabled(c.firstEnabled);
        first->setVisible(c.firstVisible);
        menu->setEnabled(c.menuEnabled);
        target.activated.clear();
        touch("began", 320, 480);
        touch("ended", 320, 480);
        EXPECT_EQ(target.activated, c.activated);
    }
}

TEST_F(MenuTest, MenuRegistersAtMinus128AndLeavingWhileTrackingResets)
{
    Target target;
    CCScene* scene = CCScene::create();
    CCMenuItemImage* item = itemAt(0, 0, 100, 100, 1, &target);
    CCMenu* menu = CCMenu::create(item, nullptr);
    scene->addChild(menu);
    drawFrame(scene);
    CCTouchDispatcher* dispatcher = director()->getTouchDispatcher();
    CCTouchHandler* handler = dispatcher->findHandler(dispatcher->getTargetedHandlers(), menu);
    ASSERT_NE(handler, nullptr);
    // The menu's targeted handler is expected at priority -128.
    EXPECT_EQ(handler->getPriority(), -128);

    touch("began", 320, 480);
    EXPECT_EQ(menu->getState(), kCCMenuStateTrackingTouch);
    EXPECT_TRUE(item->isSelected());
    // The retain keeps the menu alive while it is off the scene. Leaving while tracking must reset
    // the state and unselect the item.
    menu->retain();
    menu->removeFromParent();
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    EXPECT_FALSE(item->isSelected());
    scene->addChild(menu);
    menu->release();
    // This ended belongs to the touch that began before removal. The record of exactly "1" after
    // the next full tap shows that the leftover end fired nothing.
    touch("ended", 320, 480);
    touch("began", 320, 480);
    touch("ended", 320, 480);
    EXPECT_EQ(target.activated, "1") << "the next touch is accepted";
}

TEST_F(MenuTest, SpriteItemLooks)
{
    CCMenuItemImage* item = CCMenuItemImage::create();
    CCSprite* normal = CCSprite::create("quadrants.png");
    CCSprite* selected = CCSprite::create("quadrants.png");
    CCSprite* disabled = CCSprite::create("quadrants.png");
    item->setNormalImage(normal);
    EXPECT_TRUE(item->getContentSize().equals(CCSize(64, 64)));
    item->selected();
    EXPECT_TRUE(normal->isVisible()) << "no selected image: the normal one stays";
    item->setSelectedImage(selected);
    // Setting the same selected image twice must not add it twice: the children stay at two,
    // normal and selected.
    item->setSelectedImage(selected);
    EXPECT_EQ(item->getChildrenCount(), 2u);
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    item->unselected();
    item->setDisabledImage(disabled);
    item->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    EXPECT_EQ(normal->getTag(), 1);
    EXPECT_EQ(selected->getTag(), 2);
    EXPECT_EQ(disabled->getTag(), 3);
}
