/*
 * GL tests of CCControlButton covering its defaults, the layout it does once at creation,
 * per-state content that falls back to the normal state, preferred sizing, and touch handling
 * driven by injected touches. The fixture makes a fresh EventRecorder for each test and registers
 * it as the button's target. placedButton builds a 100 x 40 button in a drawn scene so the
 * injector's touches can reach it. The touch table resets the fixture for each script, runs it,
 * pumps frames, and then compares the recorded event codes, the final state and the scale. Between
 * steps, pumped frames advance the zoom actions and drain autoreleased objects.
 */
#include "FramePump.h"
#include "TouchInjector.h"
#include "UiGLTest.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// One frame at 60 frames per second, so hold(12) advances 0.2 seconds.
constexpr float kFrame = 1.0f / 60.0f;

// Target for control events. Each event's integer code is appended in the order it arrives, and
// joined() separates them with commas. For example, codes 1 then 32 give "1,32", and no events
// give an empty string.
class EventRecorder : public CCObject {
public:
    void onEvent(CCObject*, CCControlEvent event) { events.push_back(std::to_string(event)); }
    std::string joined() const
    {
        std::string out;
        for (const std::string& e : events) {
            out += (out.empty() ? "" : ",") + e;
        }
        return out;
    }
    std::vector<std::string> events;
};

// A background that logs every preferred size it is given.
class SizeLoggingSprite : public CCScale9Sprite {
public:
    // Built the way the engine's factories build objects: init, then autorelease, so the caller
    // holds no reference of its own.
    static SizeLoggingSprite* create()
    {
        auto* sprite = new SizeLoggingSprite();
        sprite->init();
        sprite->autorelease();
        return sprite;
    }
    // Each size is logged in whole points, truncated by int, before the base class applies it. For
    // example, 200.7 by 60.2 logs "200x60".
    void setPreferredSize(CCSize size) override
    {
        sizes.push_back(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        CCScale9Sprite::setPreferredSize(size);
    }
    std::vector<std::string> sizes;
};

class ControlButtonTest : public UiGLTest {
protected:
    // A new recorder for each run. TearDown releases it, so the touch table's TearDown then SetUp
    // pair swaps in an empty one for every script.
    void SetUp() override
    {
        UiGLTest::SetUp();
        recorder = new EventRecorder();
    }
    void TearDown() override
    {
        recorder->release();
        UiGLTest::TearDown();
    }

    // A 100 x 40 button centred at (320, 480) in a running scene, every event recorded.
    CCControlButton* placedButton(CCNode** parentOut = nullptr)
    {
        CCScene* scene = CCScene::create();
        CCNode* parent = CCNode::create();
        scene->addChild(parent);
        CCControlButton* button = CCControlButton::create(CCScale9Sprite::createWithSpriteFrameName("nine.png"));
        button->setPreferredSize(CCSize(100, 40));
        button->setPosition(CCPoint(320, 480));
        // 511 has the low nine bits set, so every event code from 1 up to 256 reaches the
        // recorder.
        button->addTargetWithActionForControlEvents(recorder, cccontrol_selector(EventRecorder::onEvent), 511);
        parent->addChild(button);
        // Drawn once so the scene runs before any touch is injected. The default anchor is 0.5, so
        // the box spans x 270 to 370 and y 460 to 500.
        drawFrame(scene);
        if (parentOut != nullptr) {
            *parentOut = parent;
        }
        return button;
    }

    // Runs body with stderr captured and returns what it wrote, so a test can check a logged
    // warning.
    std::string captured(const std::function<void()>& body)
    {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }

    EventRecorder* recorder = nullptr;
};

TEST_F(ControlButtonTest, CreatedButtonsAreCompleteWithTheirDefaults)
{
    // A plain create() gets a Helvetica 12 title label, while a create with a background gets
    // Arial 30; both must come back fully set up.
    CCControlButton* plain = CCControlButton::create();
    ASSERT_NE(plain, nullptr);
    auto* label = dynamic_cast<CCLabelTTF*>(plain->getTitleLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 12.0f);
    EXPECT_EQ(label->getZOrder(), 1);
    EXPECT_TRUE(label->isVisible());
    EXPECT_NE(plain->getBackgroundSprite(), nullptr);
    EXPECT_EQ(plain->getState(), CONTROL_STATE_NORMAL);
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_TRUE(plain->getZoomOnTouchDown());
    EXPECT_TRUE(plain->doesAdjustBackgroundImage());
    EXPECT_TRUE(plain->isTouchEnabled());
    EXPECT_EQ(plain->getTouchPriority(), 1);
    EXPECT_EQ(plain->getHorizontalOrigin(), 8);
    EXPECT_EQ(plain->getVerticalMargin(), 2);
    EXPECT_EQ(plain->getLabelAnchorPoint().x, 0.5f);
    EXPECT_EQ(plain->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(plain->getOpacity(), 255);
    EXPECT_TRUE(plain->isOpacityModifyRGB());
    EXPECT_FALSE(plain->isPushed());
    ASSERT_NE(plain->getCurrentTitle(), nullptr);
    EXPECT_STREQ(plain->getCurrentTitle()->getCString(), "");

    CCControlButton* framed = CCControlButton::create(CCScale9Sprite::createWithSpriteFrameName("nine.png"));
    ASSERT_NE(framed, nullptr);
    EXPECT_STREQ(static_cast<CCLabelTTF*>(framed->getTitleLabel())->getFontName(), "Arial");
    EXPECT_EQ(static_cast<CCLabelTTF*>(framed->getTitleLabel())->getFontSize(), 30.0f);

    // A page passing the sprite of a frame that is not loaded still gets a whole button.
    CCControlButton* unframed = nullptr;
    const std::string out = captured(
        [&] { unframed = CCControlButton::create(CCScale9Sprite::createWithSpriteFrameName("not-loaded.png")); });
    ASSERT_NE(unframed, nullptr);
    EXPECT_NE(unframed->getBackgroundSpriteForState(CONTROL_STATE_NORMAL), nullptr);
    // Only the substring "empty one" is matched, not the whole warning.
    EXPECT_NE(out.find("empty one"), std::string::npos) << out;
    // A null frame for a state still leaves a sprite in that state's slot, never a null.
    unframed->setBackgroundSpriteFrameForState(nullptr, CONTROL_STATE_HIGHLIGHTED);
    EXPECT_NE(unframed->getBackgroundSpriteForState(CONTROL_STATE_HIGHLIGHTED), nullptr);
}

// The button lays itself out once, at the end of its making: that layout leaves it as a layout
// asked for again would.
TEST_F(ControlButtonTest, MadeButtonsAreLaidOutAsALayoutAgainLeavesThem)
{
    // Snapshot of what a layout sets, compared field by field before and after a second layout.
    struct Look {
        CCSize size;
        CCPoint titleAt;
        CCPoint titleAnchor;
        bool titleShown;
        CCSize backgroundSize;
        CCPoint backgroundAt;
        bool backgroundShown;
        std::string title;
    };
    const auto lookOf = [](CCControlButton* button) {
        Look look;
        look.size = button->getContentSize();
        look.titleAt = button->getTitleLabel()->getPosition();
        look.titleAnchor = button->getTitleLabel()->getAnchorPoint();
        look.titleShown = button->getTitleLabel()->isVisible();
        look.backgroundSize = button->getBackgroundSprite()->getContentSize();
        look.backgroundAt = button->getBackgroundSprite()->getPosition();
        look.backgroundShown = button->getBackgroundSprite()->isVisible();
        look.title = button->getCurrentTitle() != nullptr ? button->getCurrentTitle()->getCString() : "(none)";
        return look;
    };
    // Built by hand so the title init's result can be asserted; autorelease then hands it to the
    // pool like the factory-made buttons.
    auto* titled = new CCControlButton();
    ASSERT_TRUE(titled->initWithTitleAndFontNameAndFontSize("攻击", "DroidSansFallback.ttf", 24));
    titled->autorelease();
    const struct {
        const char* name;
        CCControlButton* button;
    } buttons[] = {
        {"plain", CCControlButton::create()},
        {"framed", CCControlButton::create(CCScale9Sprite::createWithSpriteFrameName("nine.png"))},
        {"titled", titled},
    };
    for (const auto& made : buttons) {
        SCOPED_TRACE(made.name);
        ASSERT_NE(made.button, nullptr);
        const Look first = lookOf(made.button);
        // Lays the button out again; the snapshot taken after this must equal the one taken right
        // after creation.
        made.button->needsLayout();
        const Look again = lookOf(made.button);
        EXPECT_EQ(first.size.width, again.size.width);
        EXPECT_EQ(first.size.height, again.size.height);
        EXPECT_EQ(first.titleAt.x, again.titleAt.x);
        EXPECT_EQ(first.titleAt.y, again.titleAt.y);
        EXPECT_EQ(first.titleAnchor.x, 0.5f);
        EXPECT_EQ(again.titleAnchor.y, 0.5f);
        EXPECT_TRUE(first.titleShown);
        EXPECT_EQ(first.backgroundSize.width, again.backgroundSize.width);
        EXPECT_EQ(first.backgroundSize.height, again.backgroundSize.height);
        EXPECT_EQ(first.backgroundAt.x, again.backgroundAt.x);
        EXPECT_EQ(first.backgroundAt.y, again.backgroundAt.y);
        EXPECT_TRUE(first.backgroundShown);
        EXPECT_EQ(first.title, again.title);
        // Sized around its title with the margins, the title in the middle.
        const CCSize titleSize = made.button->getTitleLabel()->getContentSize();
        // 16 and 4 are twice the horizontal origin of 8 and twice the vertical margin of 2 from
        // the defaults test. For example, a 40 x 20 title gives a 56 x 24 button.
        EXPECT_FLOAT_EQ(first.size.width, titleSize.width + 16);
        EXPECT_FLOAT_EQ(first.size.height, titleSize.height + 4);
        EXPECT_FLOAT_EQ(first.titleAt.x, first.size.width / 2);
    }
    // The CJK title must come back as the same string and make the button wider than its margins
    // alone.
    EXPECT_EQ(lookOf(titled).title, "攻击");
    EXPECT_GT(titled->getContentSize().width, 16.0f);
}

TEST_F(ControlButtonTest, StatesFallBackToTheNormalContent)
{
    CCControlButton* button = CCControlButton::create();
    button->setTitleForState(CCString::create("OK"), CONTROL_STATE_NORMAL);
    button->setTitleForState(CCString::create("Push"), CONTROL_STATE_HIGHLIGHTED);
    // Only the normal state gets a title colour, so the highlighted and selected states read 10,
    // 20, 30 from it.
    button->setTitleColorForState(ccc3(10, 20, 30), CONTROL_STATE_NORMAL);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "OK");

    button->setHighlighted(true);
    EXPECT_EQ(button->getState(), CONTROL_STATE_HIGHLIGHTED);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "Push");
    EXPECT_STREQ(static_cast<CCLabelTTF*>(button->getTitleLabel())->getString(), "Push");
    EXPECT_EQ(button->getCurrentTitleColor().g, 20); // the normal colour
    // There is no highlighted label, so the shown label stays the normal one, now carrying the
    // highlighted title's text.
    EXPECT_EQ(button->getTitleLabel(), button->getTitleLabelForState(CONTROL_STATE_NORMAL));

    button->setHighlighted(false);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "OK");
    button->setEnabled(false);
    // Disabling takes the disabled state, but with no disabled title the normal "OK" is still
    // shown.
    EXPECT_EQ(button->getState(), CONTROL_STATE_DISABLED);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "OK");
    button->setHighlighted(false); // letting go of a highlight returns to normal, disabled or not
    EXPECT_EQ(button->getState(), CONTROL_STATE_NORMAL);

    EXPECT_EQ(button->getTitleColorForState(CONTROL_STATE_SELECTED).b, 30);
    EXPECT_EQ(button->getBackgroundSpriteForState(CONTROL_STATE_SELECTED),
              button->getBackgroundSpriteForState(CONTROL_STATE_NORMAL));

    // A size for a state without its own label goes to the normal label.
    button->setTitleTTFSizeForState(30, CONTROL_STATE_HIGHLIGHTED);
    EXPECT_EQ(button->getTitleTTFSizeForState(CONTROL_STATE_NORMAL), 30.0f);
    button->setTitleTTFForState("Arial", CONTROL_STATE_DISABLED);
    EXPECT_STREQ(button->getTitleTTFForState(CONTROL_STATE_DISABLED), "Arial");
    EXPECT_STREQ(button->getTitleTTFForState(CONTROL_STATE_NORMAL), "Helvetica");
    // Setting a font for the disabled state gives it a label of its own: it is Arial while the
    // normal label stays Helvetica, and it still shows "OK".
    EXPECT_STREQ(static_cast<CCLabelTTF*>(button->getTitleLabelForState(CONTROL_STATE_DISABLED))->getString(), "OK");
    EXPECT_STREQ(button->getTitleBMFontForState(CONTROL_STATE_NORMAL), "");
    // The zoom actions hold the button while it never runs.
    button->cleanup();
}

// Setting the same label and sprite again for the state that already holds them must keep them
// alive, parented and installed. The frame pump first drains the pool, so the button is their only
// holder.
TEST_F(ControlButtonTest, ContentSetAgainForItsOwnStateStaysAlive)
{
    CCControlButton* button = CCControlButton::create();
    // Retained so the button outlives the frame pump; it is cleaned up and released at the end.
    button->retain();
    CCLabelTTF* label = CCLabelTTF::create("Push", "Helvetica", 12);
    CCScale9Sprite* background = CCScale9Sprite::createWithSpriteFrameName("nine.png");
    button->setTitleLabelForState(label, CONTROL_STATE_HIGHLIGHTED);
    button->setBackgroundSpriteForState(background, CONTROL_STATE_HIGHLIGHTED);
    pumpFrame(kFrame); // only the button's table and child list hold them now

    button->setTitleLabelForState(label, CONTROL_STATE_HIGHLIGHTED);
    button->setBackgroundSpriteForState(background, CONTROL_STATE_HIGHLIGHTED);
    EXPECT_EQ(button->getTitleLabelForState(CONTROL_STATE_HIGHLIGHTED), label);
    EXPECT_EQ(label->getParent(), button);
    EXPECT_STREQ(label->getString(), "Push");
    EXPECT_EQ(button->getBackgroundSpriteForState(CONTROL_STATE_HIGHLIGHTED), background);
    EXPECT_EQ(background->getParent(), button);
    // Highlighting shows the highlighted pair, which proves they are still the live objects the
    // button holds.
    button->setHighlighted(true);
    EXPECT_EQ(button->getTitleLabel(), label);
    EXPECT_EQ(button->getBackgroundSprite(), background);
    button->cleanup();
    button->release();
}

TEST_F(ControlButtonTest, PreferredSizeAndBackgroundAdjustment)
{
    CCControlButton* button = CCControlButton::create(CCScale9Sprite::createWithSpriteFrameName("nine.png"));
    button->setTitleForState(CCString::create("Start"), CONTROL_STATE_NORMAL);
    // Measured by the label's bounding box, which the margins below are added to.
    const CCSize title = button->getTitleLabel()->boundingBox().size;
    ASSERT_GT(title.width, 0.0f);
    CCScale9Sprite* background = button->getBackgroundSprite();
    EXPECT_FLOAT_EQ(background->getContentSize().width, title.width + 16);
    EXPECT_FLOAT_EQ(background->getContentSize().height, title.height + 4);
    EXPECT_FLOAT_EQ(button->getContentSize().width, title.width + 16);

    // A non-zero preferred size switches background adjustment off. The background is centred, so
    // a width of 200 puts it at x 100, and a height of 60 puts the title at y 30.
    button->setPreferredSize(CCSize(200, 60));
    EXPECT_FALSE(button->doesAdjustBackgroundImage());
    EXPECT_EQ(background->getPreferredSize().width, 200.0f);
    EXPECT_EQ(button->getContentSize().width, 200.0f);
    EXPECT_EQ(button->getContentSize().height, 60.0f);
    EXPECT_EQ(background->getPosition().x, 100.0f);
    EXPECT_EQ(button->getTitleLabel()->getPosition().y, 30.0f);

    // A new background is sized one point larger first, so that it lays itself out anew.
    SizeLoggingSprite* logged = SizeLoggingSprite::create();
    logged->setSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("nine.png"));
    logged->setPreferredSize(CCSize(200, 60));
    // The sizes from the sprite's own setup are dropped, so only those the button gives remain.
    logged->sizes.clear();
    button->setBackgroundSpriteForState(logged, CONTROL_STATE_HIGHLIGHTED);
    // The 201 x 61 call differs from the sprite's 200 x 60, so the following 200 x 60 call is also
    // a change and leaves its positions dirty.
    EXPECT_EQ(logged->sizes, (std::vector<std::string>{"201x61", "200x60"}));
    EXPECT_TRUE(logged->arePositionsDirty());

    // A zero preferred size turns adjustment back on, and the button shrinks again to its title
    // plus margins.
    button->setPreferredSize(CCSizeZero);
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    EXPECT_FLOAT_EQ(button->getContentSize().width, title.width + 16);
}

// One row of the touch table: optional setup on the button or its parent, then the touches, then
// the comma-joined event codes, the state and the scale expected twelve frames later.
struct TouchScript {
    const char* name;
    std::function<void(CCControlButton*, CCNode*)> prepare;
    std::function<void(CCControlButton*)> run;
    std::string events;
    CCControlState state;
    float scale;
};

TEST_F(ControlButtonTest, TouchScriptsGiveEventsStatesAndZoom)
{
    // Inside is the button's centre; outside is 180 points to the right of it, past the right edge
    // at 370.
    const float inX = 320, inY = 480, outX = 500, outY = 480;
    const auto hold = [](int frames) { pumpFrames(frames, kFrame); };
    const std::vector<TouchScript> scripts = {
        {"tap", nullptr,
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             TouchInjector::end(0, inX, inY);
         },
         "1,32", CONTROL_STATE_NORMAL, 1.0f},
        {"press and hold", nullptr, [&](CCControlButton*) { TouchInjector::begin(0, inX, inY); }, "1",
         CONTROL_STATE_HIGHLIGHTED, 1.1f},
        {"drag inside", nullptr,
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             TouchInjector::move(0, inX + 5, inY);
         },
         "1,2", CONTROL_STATE_HIGHLIGHTED, 1.1f},
        {"drag out", nullptr,
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             hold(12);
             TouchInjector::move(0, outX, outY);
             TouchInjector::move(0, outX + 5, outY);
         },
         "1,16,4", CONTROL_STATE_NORMAL, 1.0f},
        {"drag out and in again", nullptr,
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             TouchInjector::move(0, outX, outY);
             hold(12);
             TouchInjector::move(0, inX, inY);
         },
         "1,16,8", CONTROL_STATE_HIGHLIGHTED, 1.1f},
        {"release outside", nullptr,
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             TouchInjector::move(0, outX, outY);
             TouchInjector::end(0, outX, outY);
         },
         "1,16,64", CONTROL_STATE_NORMAL, 1.0f},
        // The release is tested against the box as zoomed: 372 lies past 370 but within 375.
        {"release in the zoomed margin", nullptr,
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             hold(12);
             TouchInjector::end(0, 372, inY);
         },
         "1,32", CONTROL_STATE_NORMAL, 1.0f},
        {"cancel", nullptr,
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             TouchInjector::cancel(0, inX, inY);
         },
         "1,128", CONTROL_STATE_NORMAL, 1.0f},
        {"selected ignores drags", [](CCControlButton* b, CCNode*) { b->setSelected(true); },
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             TouchInjector::move(0, outX, outY);
             TouchInjector::end(0, inX, inY);
         },
         "1,32", CONTROL_STATE_NORMAL, 1.0f},
        {"disabled while held", nullptr,
         [&](CCControlButton* b) {
             // Disabling mid-press drops the highlight at once, yet the release still records the
             // same code as a plain tap.
             TouchInjector::begin(0, inX, inY);
             b->setEnabled(false);
             TouchInjector::move(0, inX + 5, inY);
             EXPECT_EQ(b->getState(), CONTROL_STATE_NORMAL);
             TouchInjector::end(0, inX, inY);
         },
         "1,32", CONTROL_STATE_NORMAL, 1.0f},
        {"two touches", nullptr,
         [&](CCControlButton*) {
             // Both touches begin on the button and both begins are recorded, but only one release
             // code follows.
             TouchInjector::begin({{0, CCPoint(inX, inY)}, {1, CCPoint(inX + 10, inY)}});
             TouchInjector::end(0, inX, inY);
             TouchInjector::end(1, inX + 10, inY);
         },
         "1,1,32", CONTROL_STATE_NORMAL, 1.0f},
        {"hidden parent", [](CCControlButton*, CCNode* parent) { parent->setVisible(false); },
         [&](CCControlButton*) {
             // With the parent hidden, the button takes neither touch and nothing is recorded.
             TouchInjector::begin(0, inX, inY);
             TouchInjector::end(0, inX, inY);
         },
         "", CONTROL_STATE_NORMAL, 1.0f},
        {"disabled", [](CCControlButton* b, CCNode*) { b->setEnabled(false); },
         [&](CCControlButton*) {
             TouchInjector::begin(0, inX, inY);
             TouchInjector::end(0, inX, inY);
         },
         "", CONTROL_STATE_DISABLED, 1.0f},
        {"zoom off", [](CCControlButton* b, CCNode*) { b->setZoomOnTouchDown(false); },
         [&](CCControlButton*) { TouchInjector::begin(0, inX, inY); }, "1", CONTROL_STATE_HIGHLIGHTED, 1.0f},
        {"a touch on the box's edge", nullptr,
         [&](CCControlButton*) {
             // (270, 460) is the box's bottom-left corner, 320 - 50 and 480 - 20, and it still
             // counts as inside.
             TouchInjector::begin(0, 270, 460);
             TouchInjector::end(0, 270, 460);
         },
         "1,32", CONTROL_STATE_NORMAL, 1.0f},
    };
    for (const TouchScript& script : scripts) {
        SCOPED_TRACE(script.name);
        // Resets the fixture so each script starts with an empty recorder and a new scene.
        TearDown();
        SetUp();
        CCNode* parent = nullptr;
        CCControlButton* button = placedButton(&parent);
        if (script.prepare) {
            script.prepare(button, parent);
        }
        script.run(button);
        // Twelve frames pass before the scale is read, so the expected 1.1 or 1.0 is the settled
        // value.
        hold(12);
        EXPECT_EQ(recorder->joined(), script.events);
        EXPECT_EQ(button->getState(), script.state);
        // Compared within 1e-4 because the zoom leaves a float scale.
        EXPECT_NEAR(button->getScale(), script.scale, 1e-4);
        // The view's touch slots outlive the view: free what the script left pressed.
        TouchInjector::cancel({{0, CCPoint(inX, inY)}, {1, CCPoint(inX, inY)}});
        // The director's teardown does not clean the scene: the zoom would keep the button.
        parent->removeFromParentAndCleanup(true);
    }
}

// The catcher is at touch priority 5 and the button at 1. While the button is visible it takes the
// touch and the catcher gets nothing; once the button is hidden, the touch reaches the catcher.
TEST_F(ControlButtonTest, AHiddenButtonLetsTheTouchFallThrough)
{
    class Catcher : public CCLayer {
    public:
        bool ccTouchBegan(CCTouch*, CCEvent*) override
        {
            ++caught;
            return true;
        }
        int caught = 0;
    };
    CCNode* parent = nullptr;
    CCControlButton* button = placedButton(&parent);
    auto* catcher = new Catcher();
    catcher->init();
    catcher->autorelease();
    // One-by-one mode, so its ccTouchBegan override is called for each touch.
    catcher->setTouchMode(kCCTouchesOneByOne);
    catcher->setTouchPriority(5);
    catcher->setTouchEnabled(true);
    parent->addChild(catcher);
    // One more frame with the catcher in the scene before any touch is injected.
    drawFrame();

    TouchInjector::begin(0, 320, 480);
    TouchInjector::end(0, 320, 480);
    EXPECT_EQ(catcher->caught, 0); // swallowed by the button
    button->setVisible(false);
    TouchInjector::begin(1, 320, 480);
    TouchInjector::end(1, 320, 480);
    EXPECT_EQ(catcher->caught, 1);
    // Only the first tap reached the button; the hidden button records nothing for the second one.
    EXPECT_EQ(recorder->joined(), "1,32");
}

} // namespace
