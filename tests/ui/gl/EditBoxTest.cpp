/*
 * Drives the Linux edit box through injected touches, the input-method dispatcher and the scripted
 * input path, and checks the delegate callbacks, the labels and caret, the length and byte limits,
 * and how the view slides for the on-screen keyboard. Each test gets a retained scene and a
 * BoxRecorder whose log the assertions compare, mostly through joined. placedBox adds a box to
 * that scene and draws a frame before the test acts on it. tap sends a press and a release at the
 * box centre. refresh delivers keyboard notifications, so tests that check the view's offset call
 * it after each open or close.
 */
#include "FramePump.h"
#include "TouchInjector.h"
#include "UiGLTest.h"

#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "platform/CCTouchForwarder.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "text_input_node/CCIMEDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Step handed to pumpFrame and pumpFrames: one sixtieth of a second.
constexpr float kEditBoxFrame = 1.0f / 60.0f;
// UTF-8 bytes that a password box shows for each byte of its text; SecureTextShowsOneBulletPerByte
// repeats it once per byte to build the expected label.
const char* const kBullet = "\xe2\x97\x8f";

// Logs every callback as "name:event", text changes with their text.
class BoxRecorder : public CCEditBoxDelegate {
public:
    // The log is borrowed, not owned, so it must outlive the recorder; the fixture declares log
    // before recorder to make this hold.
    explicit BoxRecorder(std::vector<std::string>* log) : m_log(log) {}
    // Optional hook run after "return" is logged, so a test can act from inside the return
    // callback, for example by removing the box.
    std::function<void(CCEditBox*)> onReturn;

    void editBoxEditingDidBegin(CCEditBox* box) override { note(box, "didBegin"); }
    void editBoxEditingDidEnd(CCEditBox* box) override { note(box, "didEnd"); }
    void editBoxTextChanged(CCEditBox* box, const std::string& text) override { note(box, "changed:" + text); }
    void editBoxReturn(CCEditBox* box) override
    {
        note(box, "return");
        if (onReturn) {
            onReturn(box);
        }
    }

private:
    void note(CCEditBox* box, const std::string& what)
    {
        const int tag = box->getTag();
        // A tag of 0 or below gives a bare event name; tag 1 adds the prefix "A:" and tag 2 adds
        // "B:", which is how tests with two boxes tell their entries apart.
        m_log->push_back((tag > 0 ? std::string(1, static_cast<char>('A' + tag - 1)) + ":" : std::string()) + what);
    }
    std::vector<std::string>* m_log;
};

// Joins with commas and no trailing separator: {"a", "b"} gives "a,b", and an empty list gives an
// empty string.
std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : ",") + item;
    }
    return out;
}

class EditBoxTest : public UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        scene = CCScene::create();
        // This retain is matched by the release in TearDown, so the scene lives through every
        // frame the test pumps.
        scene->retain();
    }
    void TearDown() override
    {
        scene->release();
        UiGLTest::TearDown();
    }

    // A box of `size` centred at `at`, in the running scene, its events logged.
    CCEditBox* placedBox(const CCPoint& at, CCSize size = CCSize(200, 40), int tag = 0)
    {
        // Every box gets the "nine.png" frame as its normal background. EXPECT is used instead of
        // ASSERT because gtest's ASSERT macros only work in functions that return void.
        CCEditBox* box = CCEditBox::create(size, CCScale9Sprite::createWithSpriteFrameName("nine.png"));
        EXPECT_NE(box, nullptr);
        box->setPosition(at);
        box->setTag(tag);
        // All boxes in a test share the fixture's recorder, so their events interleave in one log.
        box->setDelegate(&recorder);
        scene->addChild(box);
        // Draws one frame with the scene, so the box is on screen before the caller taps it or
        // reads pixels.
        drawFrame(scene);
        return box;
    }

    static CCEditBoxImplLinux* implOf(CCEditBox* box)
    {
        // Returns null when the box uses some other implementation class; the first test asserts
        // that it is the Linux one.
        return dynamic_cast<CCEditBoxImplLinux*>(box->getEditBoxImpl());
    }

    // A release inside the box, as a finger would.
    static void tap(CCEditBox* box)
    {
        // The centre of the content size, converted to world space to match the injected touch; a
        // box centred at (320, 600) gives (320, 600).
        const CCPoint c =
            box->convertToWorldSpace(CCPoint(box->getContentSize().width / 2, box->getContentSize().height / 2));
        // Both phases use touch id 0. A press alone or a release outside does not open the box, as
        // APressAloneOrAReleaseOutsideDoesNotOpen checks.
        TouchInjector::begin(0, c.x, c.y);
        TouchInjector::end(0, c.x, c.y);
    }

    // Delivers the keyboard's notifications, as the next display refresh does.
    static void refresh() { CCDirectorCaller::sharedDirectorCaller()->refresh(); }

    CCScene* scene = nullptr;
    std::vector<std::string> log;
    // Built from the address of log, which is valid only because log is declared, and so
    // constructed, first.
    BoxRecorder recorder{&log};
};

TEST_F(EditBoxTest, CreateMakesAButtonWithTheLinuxFieldAndItsBackgrounds)
{
    CCScale9Sprite* pressed = CCScale9Sprite::createWithSpriteFrameName("nine.png");
    CCScale9Sprite* disabled = CCScale9Sprite::createWithSpriteFrameName("nine.png");
    CCEditBox* box =
        CCEditBox::create(CCSize(200, 40), CCScale9Sprite::createWithSpriteFrameName("nine.png"), pressed, disabled);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(implOf(box), nullptr);
    EXPECT_EQ(implOf(box)->getCCEditBox(), box);
    // A fresh box does not zoom when pressed.
    EXPECT_FALSE(box->getZoomOnTouchDown());
    EXPECT_EQ(box->getPreferredSize().width, 200.0f);
    EXPECT_EQ(box->getContentSize().height, 40.0f);
    EXPECT_EQ(box->getPosition().x, 0.0f);
    EXPECT_EQ(box->getBackgroundSpriteForState(CONTROL_STATE_HIGHLIGHTED), pressed);
    EXPECT_EQ(box->getBackgroundSpriteForState(CONTROL_STATE_DISABLED), disabled);
    // -1 is the unlimited maximum, the same value the length table uses for its unlimited rows.
    EXPECT_EQ(box->getMaxLength(), -1);
    EXPECT_STREQ(box->getText(), "");
    // A null text, font name or placeholder is ignored. The font size stays 26, which is 40 × 2 /
    // 3 = 26.67 truncated, so the 30 passed alongside the null name never reaches the field.
    box->setText(nullptr);
    box->setFont(nullptr, 30);
    box->setPlaceHolder(nullptr);
    EXPECT_STREQ(box->getText(), "") << "nulls are ignored";
    EXPECT_EQ(implOf(box)->getFieldFontSize(), 26);
}

TEST_F(EditBoxTest, ATapOpensAndReturnEndsWithTheCallbacksInOrder)
{
    CCEditBox* box = placedBox(CCPoint(320, 600));
    box->setText("x");
    tap(box);
    ASSERT_TRUE(implOf(box)->isEditing());
    EXPECT_TRUE(view->keyboard().isOpen());
    EXPECT_NE(CCIMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);
    // "ab" arrives as one piece, so it gives a single changed event carrying the whole text "xab".
    EXPECT_TRUE(CCEditBoxScriptedInput::type(box, "ab"));
    // Return ends editing before the delegate hears it, so didEnd comes before return in the log.
    EXPECT_TRUE(CCEditBoxScriptedInput::pressReturn(box));
    EXPECT_EQ(joined(log), "didBegin,changed:xab,didEnd,return");
    EXPECT_FALSE(implOf(box)->isEditing());
    EXPECT_FALSE(view->keyboard().isOpen());
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);
    EXPECT_STREQ(box->getText(), "xab");
    // Once editing ends, the inactive label takes the final text and is shown again.
    EXPECT_STREQ(implOf(box)->getInactiveTextLabel()->getString(), "xab");
    EXPECT_TRUE(implOf(box)->getInactiveTextLabel()->isVisible());
    EXPECT_FALSE(CCEditBoxScriptedInput::type(box, "c")) << "no typing after the end";
}

TEST_F(EditBoxTest, APressAloneOrAReleaseOutsideDoesNotOpen)
{
    CCEditBox* box = placedBox(CCPoint(320, 600));
    // A press at the centre alone does not open the box.
    TouchInjector::begin(0, 320, 600);
    EXPECT_FALSE(implOf(box)->isEditing());
    // The release is 200 points above the press, well outside the 40-high box, so neither touch
    // phase opens it and no callback fires.
    TouchInjector::end(0, 320, 800);
    EXPECT_FALSE(implOf(box)->isEditing());
    EXPECT_TRUE(log.empty());
}

// Typed text through the input-method dispatcher, as the view hands on SDL's text events.
TEST_F(EditBoxTest, TheInputMethodBackEndTypesDeletesAndReturns)
{
    CCEditBox* box = placedBox(CCPoint(320, 600));
    tap(box);
    CCEGLViewKeyboard& keyboard = view->keyboard();
    // Text goes in through the view's keyboard object, the same path the view's text events take.
    keyboard.insertText("a", 1);
    keyboard.insertText("\xe6\x88\x98", 3);
    // The backward delete removes the whole three-byte character, not one byte, so the text goes
    // back to "a".
    keyboard.deleteBackward();
    // This piece holds a byte that is not valid UTF-8, so all of it is refused, "b" included, and
    // nothing is logged.
    keyboard.insertText("b\xff", 2);
    // A line feed does not enter the text. It ends editing like Return, logging didEnd and then
    // return.
    keyboard.insertText("\n", 1);
    EXPECT_EQ(joined(log), "didBegin,changed:a,changed:a\xe6\x88\x98,changed:a,didEnd,return");
    EXPECT_STREQ(box->getText(), "a");
}

// One row of the length table: the starting text, the maximum (-1 means unlimited), the operation
// with its range or text, whether the change should be taken, and the text afterwards, where null
// means initial followed by text.
struct LengthCase {
    const char* name;
    const char* initial;
    int maxLength;
    // Type appends text, Replace uses location and length in UTF-16 units, and Delete calls
    // deleteBackward and ignores the other fields.
    enum Op { Type, Replace, Delete } op;
    int location;
    int length;
    const char* text;
    bool taken;
    const char* after;
};

TEST_F(EditBoxTest, TheLengthRuleCountsUtf16UnitsAndRefusesPiecesWhole)
{
    const char* war = "\xe6\x88\x98";      // 战: one unit
    const char* grin = "\xf0\x9f\x98\x80"; // 😀: two units
    const std::string war5 = std::string(war) + war + war + war + war;
    const std::string aGrin = std::string("a") + grin;
    // Three rows traced. "two replaced by one" takes "abcd", replaces the two units at 1 with "x"
    // and leaves "axd", three units against a maximum of 4. "grin counts two" is refused because
    // "abc" plus two units would be 5. "a range splitting a pair" starts at unit 2, between the
    // two units that follow "a", so it is refused.
    const std::vector<LengthCase> cases = {
        {"full box refuses one more", "abcd", 4, LengthCase::Type, 0, 0, "e", false, "abcd"},
        {"two replaced by one", "abcd", 4, LengthCase::Replace, 1, 2, "x", true, "axd"},
        {"two replaced by two", "abcd", 4, LengthCase::Replace, 2, 2, "yz", true, "abyz"},
        {"war counts one", "abc", 4, LengthCase::Type, 0, 0, war, true, nullptr},
        {"grin counts two", "abc", 4, LengthCase::Type, 0, 0, grin, false, "abc"},
        {"grin fits two", "ab", 4, LengthCase::Type, 0, 0, grin, true, nullptr},
        {"a piece too long is refused whole", "", 4, LengthCase::Type, 0, 0, war5.c_str(), false, ""},
        {"grin replaced by two letters", aGrin.c_str(), 4, LengthCase::Replace, 1, 2, "bc", true, "abc"},
        {"a range splitting a pair", aGrin.c_str(), 4, LengthCase::Replace, 2, 1, "b", false, aGrin.c_str()},
        {"a range past the end", "ab", 4, LengthCase::Replace, 1, 5, "", false, "ab"},
        {"not UTF-8", "ab", -1, LengthCase::Type, 0, 0, "\xff", false, "ab"},
        {"a cut sequence", "ab", -1, LengthCase::Type, 0, 0, "c\xe6\x88", false, "ab"},
        {"an overlong slash", "ab", -1, LengthCase::Type, 0, 0, "\xc0\xaf", false, "ab"},
        {"a control character", "ab", -1, LengthCase::Type, 0, 0, "c\td", false, "ab"},
        {"a line feed replacing a range", "ab", -1, LengthCase::Replace, 1, 1, "c\nd", false, "ab"},
        {"unlimited", "abcdefgh", -1, LengthCase::Type, 0, 0, "ijklmnop", true, "abcdefghijklmnop"},
        {"zero allows nothing", "", 0, LengthCase::Type, 0, 0, "a", false, ""},
        {"a deletion shortens a text set too long", "abcdef", 4, LengthCase::Delete, 0, 0, "", true, "abcde"},
        {"a deletion takes a whole character", aGrin.c_str(), -1, LengthCase::Delete, 0, 0, "", true, "a"},
        {"nothing to delete", "", -1, LengthCase::Delete, 0, 0, "", false, ""},
    };
    CCEditBox* box = placedBox(CCPoint(320, 600));
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        box->setText(c.initial);
        box->setMaxLength(c.maxLength);
        ASSERT_TRUE(CCEditBoxScriptedInput::begin(box));
        // Clearing after begin drops the didBegin entry, so the log holds only what the change
        // itself caused.
        log.clear();
        bool taken = false;
        switch (c.op) {
        case LengthCase::Type:
            taken = CCEditBoxScriptedInput::type(box, c.text);
            break;
        case LengthCase::Replace:
            taken = CCEditBoxScriptedInput::replace(box, c.location, c.length, c.text);
            break;
        case LengthCase::Delete:
            taken = implOf(box)->deleteBackward();
            break;
        }
        EXPECT_EQ(taken, c.taken);
        const std::string after = c.after != nullptr ? c.after : std::string(c.initial) + c.text;
        EXPECT_EQ(box->getText(), after);
        // An accepted change logs exactly one event, a deletion included; a deletion is taken even
        // when the text already exceeds the maximum.
        EXPECT_EQ(log.size(), c.taken ? 1u : 0u) << "a refused change tells nobody";
        // Dropping the focus lets the next row's begin start a fresh editing session on the same
        // box.
        CCEditBoxScriptedInput::loseFocus(box);
    }
}

TEST_F(EditBoxTest, TypedTextIsBoundedWhateverTheMaximum)
{
    CCEditBox* box = placedBox(CCPoint(320, 600));
    ASSERT_TRUE(CCEditBoxScriptedInput::begin(box));
    // The maximum stays at its default of -1, so only kMaxTextBytes can stop the loop; the 1000
    // rounds bound the loop in case nothing does.
    const std::string piece(200, 'x');
    int taken = 0;
    for (int i = 0; i < 1000 && CCEditBoxScriptedInput::type(box, piece); ++i) {
        ++taken;
    }
    // A piece that would pass the cap is refused whole, so the number taken is the cap divided by
    // 200, rounded down.
    EXPECT_EQ(taken, static_cast<int>(CCEditBoxImplLinux::kMaxTextBytes / piece.size()));
    EXPECT_LE(std::string(box->getText()).size(), CCEditBoxImplLinux::kMaxTextBytes);
}

TEST_F(EditBoxTest, InactiveLabelsSitAtTheLeftInTheMiddleAndClipAtTheWidthLessTen)
{
    // 200 × 40 centred at (320, 480) puts the box's left edge at 220 and its vertical middle at
    // 480.
    CCEditBox* box = placedBox(CCPoint(320, 480), CCSize(200, 40));
    CCEditBoxImplLinux* impl = implOf(box);
    CCLabelTTF* text = impl->getInactiveTextLabel();
    CCLabelTTF* placeholder = impl->getPlaceholderLabel();
    for (CCLabelTTF* label : {text, placeholder}) {
        EXPECT_EQ(label->getParent(), box);
        EXPECT_EQ(label->getZOrder(), 9999);
        EXPECT_EQ(label->getAnchorPoint().x, 0.0f);
        EXPECT_EQ(label->getAnchorPoint().y, 0.5f);
        // With anchor (0, 0.5), both labels start 5 points in from the left and sit at 20, half
        // the 40 height.
        EXPECT_EQ(label->getPosition().x, 5.0f);
        EXPECT_EQ(label->getPosition().y, 20.0f);
        EXPECT_EQ(label->getFontSize(), 26.0f) << "40 x 2 / 3 truncated";
    }
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(text->isVisible());
    // The placeholder's default colour is grey, 166.
    EXPECT_EQ(placeholder->getColor().r, 166);
    EXPECT_EQ(placeholder->getColor().g, 166);

    box->setText("WWWWWWWWWWWW");
    drawFrame();
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(placeholder->isVisible());
    // The clip width is 200 less 10, which is 190. The label is clipped by cutting its texture
    // rect, not by scaling it, so the texture is wider than 190 and the scale stays 1.
    EXPECT_EQ(text->getTextureRect().size.width, 190.0f);
    EXPECT_GT(text->getTexture()->getContentSize().width, 190.0f) << "the label is cut, not shrunk";
    EXPECT_EQ(text->getScaleX(), 1.0f);

    // Read back: white glyph pixels inside the clip, none right of it (box left is 220).
    auto whiteIn = [](int x0, int x1) {
        // Counts near-white pixels in rows 475 to 485 around the middle at 480, for x from x0 up
        // to but not including x1.
        int white = 0;
        for (int x = x0; x < x1; ++x) {
            for (int y = 475; y < 486; ++y) {
                const RGBA p = readPixel(x, y);
                white += p.r > 220 && p.g > 220 && p.b > 220 ? 1 : 0;
            }
        }
        return white;
    };
    // 230 to 400 lies inside the clip, which runs from 220 + 5 = 225 to 225 + 190 = 415, so glyphs
    // show there.
    EXPECT_GT(whiteIn(230, 400), 0);
    // 416 onward is right of the clip edge at 415, so no glyph pixel may appear.
    EXPECT_EQ(whiteIn(416, 480), 0);

    // A wider box undoes the earlier cut.
    box->setPreferredSize(CCSize(600, 40));
    box->setText("WWWWWWWWWWWW");
    // At 600 wide the clip becomes 590, and the rect covers the whole texture again.
    EXPECT_EQ(text->getTextureRect().size.width, text->getTexture()->getContentSize().width);

    box->setText("");
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(placeholder->isVisible());
}

// The placeholder is a whole hint: wider than the box less ten, it shrinks to that width (at
// its own font size) instead of running past the box; a short one keeps its size.
TEST_F(EditBoxTest, ALongPlaceholderShrinksToTheBox)
{
    CCEditBox* box = placedBox(CCPoint(320, 480), CCSize(200, 40));
    CCLabelTTF* placeholder = implOf(box)->getPlaceholderLabel();
    box->setPlaceHolder("请输入您的电话号码");
    // 190 is again the width less ten; here the hint is scaled down rather than cut, and its font
    // size stays 26.
    EXPECT_NEAR(placeholder->boundingBox().size.width, 190.0f, 0.01f);
    EXPECT_LT(placeholder->getScale(), 1.0f);
    EXPECT_EQ(placeholder->getFontSize(), 26.0f);
    box->setPlaceHolder("ab");
    // A short hint goes back to scale 1, so the scale is worked out afresh on each setPlaceHolder.
    EXPECT_EQ(placeholder->getScale(), 1.0f);
    // A wider box and a smaller font let the long hint stand at its size again.
    box->setPlaceHolder("请输入您的电话号码");
    box->setPreferredSize(CCSize(600, 40));
    EXPECT_EQ(placeholder->getScale(), 1.0f);
    box->setPreferredSize(CCSize(200, 40));
    // At size 12 the long hint fits inside 190 even in the 200-wide box.
    box->setFont("", 12);
    EXPECT_EQ(placeholder->getScale(), 1.0f);
}

TEST_F(EditBoxTest, ColoursPlaceholderAndFontReachTheirOwnLabels)
{
    CCEditBox* box = placedBox(CCPoint(320, 480));
    CCEditBoxImplLinux* impl = implOf(box);
    box->setPlaceHolder("\xe8\xbe\x93\xe5\x85\xa5");
    EXPECT_STREQ(impl->getPlaceholderLabel()->getString(), "\xe8\xbe\x93\xe5\x85\xa5");
    box->setPlaceholderFontColor(ccc3(10, 20, 30));
    // The placeholder's colour changes on its own; the text label's blue stays at 255.
    EXPECT_EQ(impl->getPlaceholderLabel()->getColor().b, 30);
    EXPECT_EQ(impl->getInactiveTextLabel()->getColor().b, 255) << "only the placeholder's colour";
    box->setFontColor(ccc3(200, 0, 0));
    EXPECT_EQ(impl->getInactiveTextLabel()->getColor().r, 200);
    // Setting the text colour leaves the placeholder's blue at 30.
    EXPECT_EQ(impl->getPlaceholderLabel()->getColor().b, 30);
    box->setFont("DejaVuSans.ttf", 18);
    EXPECT_STREQ(impl->getInactiveTextLabel()->getFontName(), "DejaVuSans.ttf");
    // One setFont call changes the name and size of both labels.
    EXPECT_EQ(impl->getPlaceholderLabel()->getFontSize(), 18.0f);
    box->setFont("", 20);
    EXPECT_STREQ(impl->getFieldFontName(), "DroidSansFallback.ttf") << "an empty name is the system font";
}

TEST_F(EditBoxTest, EditingShowsTheLiveTextWithACaretInPlaceOfTheLabels)
{
    CCEditBox* box = placedBox(CCPoint(320, 480), CCSize(200, 40));
    CCEditBoxImplLinux* impl = implOf(box);
    box->setText("ab");
    ASSERT_TRUE(CCEditBoxScriptedInput::begin(box));
    // While editing, both inactive labels hide, and the editing label and caret show in their
    // place.
    EXPECT_FALSE(impl->getInactiveTextLabel()->isVisible());
    EXPECT_FALSE(impl->getPlaceholderLabel()->isVisible());
    ASSERT_TRUE(impl->getEditingLabel()->isVisible());
    EXPECT_TRUE(impl->getCaret()->isVisible());
    EXPECT_EQ(impl->getEditingLabel()->getPosition().x, 5.0f);
    const float before = impl->getCaret()->getPosition().x;
    // The caret sits at the end of the shown text: the 5-point inset plus the label's visible
    // width.
    EXPECT_NEAR(before, 5.0f + impl->getEditingLabel()->getTextureRect().size.width, 0.01f);
    CCEditBoxScriptedInput::type(box, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    EXPECT_STREQ(impl->getEditingLabel()->getString(), "abWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // After 32 characters the visible rect is cut to 190 and shifted right, with its origin above
    // 0, so the end of the text is what shows.
    EXPECT_EQ(impl->getEditingLabel()->getTextureRect().size.width, 190.0f);
    EXPECT_GT(impl->getEditingLabel()->getTextureRect().origin.x, 0.0f) << "the typed end stays in view";
    // 5 + 190 = 195: the caret stands at the right edge of the clip.
    EXPECT_EQ(impl->getCaret()->getPosition().x, 195.0f);
    CCEditBoxScriptedInput::pressReturn(box);
    EXPECT_FALSE(impl->getEditingLabel()->isVisible());
    EXPECT_FALSE(impl->getCaret()->isVisible());
    EXPECT_TRUE(impl->getInactiveTextLabel()->isVisible());
}

TEST_F(EditBoxTest, SecureTextShowsOneBulletPerByte)
{
    CCEditBox* box = placedBox(CCPoint(320, 480));
    implOf(box)->setInputFlag(INPUT_FLAG_PASSWORD);
    box->setText("a\xe6\x88\x98");
    std::string bullets;
    // The text is 'a' plus three escaped bytes, four bytes in all, so four bullets are expected;
    // bullets count bytes, not characters.
    for (int i = 0; i < 4; ++i) {
        bullets += kBullet;
    }
    EXPECT_EQ(implOf(box)->getInactiveTextLabel()->getString(), bullets);
    // Masking changes only the label; getText still returns the real bytes.
    EXPECT_STREQ(box->getText(), "a\xe6\x88\x98");
}

TEST_F(EditBoxTest, InputModeAndReturnTypeAreKeptAndOutOfRangeIsTheDefault)
{
    CCEditBox* box = placedBox(CCPoint(320, 480));
    box->setInputMode(INPUT_MODE_PHONE);
    box->setReturnType(RETURN_KEY_DONE);
    EXPECT_EQ(implOf(box)->getInputMode(), INPUT_MODE_PHONE);
    EXPECT_EQ(implOf(box)->getReturnType(), RETURN_KEY_DONE);
    // 9 and -1 are values these setters do not keep, so both settings fall back to their defaults.
    box->setInputMode(static_cast<EditBoxInputMode>(9));
    box->setReturnType(static_cast<KeyboardReturnType>(-1));
    EXPECT_EQ(implOf(box)->getInputMode(), INPUT_MODE_DEFAULT);
    EXPECT_EQ(implOf(box)->getReturnType(), RETURN_KEY_DEFAULT);
}

// A 300-point keyboard at the bottom of the 640 x 960 view (window points, y down).
TEST_F(EditBoxTest, ALowBoxSlidesTheViewUpAndBackAHighOneMovesNothing)
{
    // The rect is in window points with y pointing down, so its top at 660 is 300 points above the
    // bottom of the 960-high view.
    view->keyboard().setKeyboardRect(CCRect(0, 660, 640, 300));
    // Tags 1 and 2 give the log prefixes A: and B:.
    CCEditBox* low = placedBox(CCPoint(320, 120), CCSize(200, 40), 1);
    CCEditBox* high = placedBox(CCPoint(320, 700), CCSize(200, 40), 2);

    tap(high);
    // The view moves only when the notifications are delivered, so each open and close is followed
    // by refresh.
    refresh();
    EXPECT_EQ(view->keyboard().getTargetFrame().origin.y, 0.0f) << "a box above the keyboard moves nothing";
    CCEditBoxScriptedInput::pressReturn(high);
    refresh();

    tap(low);
    refresh();
    // Box bottom 100, less the margin of 4: 300 - 96.
    EXPECT_EQ(low->getAdjustHeight(), 204.0f);
    // The view frame moves up by the adjust height, which shows as the negative origin -204.
    EXPECT_EQ(view->keyboard().getTargetFrame().origin.y, -204.0f);
    CCEditBoxScriptedInput::pressReturn(low);
    refresh();
    EXPECT_EQ(view->keyboard().getTargetFrame().origin.y, 0.0f) << "back in place when the keyboard hides";
}

TEST_F(EditBoxTest, AnIdleBoxNeverMovesTheViewUp)
{
    view->keyboard().setKeyboardRect(CCRect(0, 660, 640, 300));
    CCEditBox* low = placedBox(CCPoint(320, 120));
    // Somebody else opens the keyboard: the low box hears it but is not being edited.
    view->setIMEKeyboardState(true);
    refresh();
    // The idle box still computes 204, the same value as when it is being edited.
    EXPECT_EQ(low->getAdjustHeight(), 204.0f);
    // Only a box that is being edited applies the adjustment.
    EXPECT_EQ(view->keyboard().getTargetFrame().origin.y, 0.0f);
    view->setIMEKeyboardState(false);
}

TEST_F(EditBoxTest, ASecondBoxTakingTheFocusEndsTheFirstAndTheViewFollowsIt)
{
    view->keyboard().setKeyboardRect(CCRect(0, 660, 640, 300));
    CCEditBox* high = placedBox(CCPoint(320, 700), CCSize(200, 40), 1);
    CCEditBox* low = placedBox(CCPoint(320, 120), CCSize(200, 40), 2);
    tap(high);
    refresh();
    ASSERT_TRUE(view->keyboard().isKeyboardShown());
    CCEditBoxScriptedInput::type(high, "h");
    // On the desktop a touch would dismiss the keyboard first: the focus moves by the script.
    CCEditBoxScriptedInput::begin(low);
    // Moving the focus ends A with didEnd and return before B's didBegin.
    EXPECT_EQ(joined(log), "A:didBegin,A:changed:h,A:didEnd,A:return,B:didBegin");
    EXPECT_FALSE(implOf(high)->isEditing());
    EXPECT_TRUE(implOf(low)->isEditing());
    EXPECT_TRUE(view->keyboard().isOpen()) << "the keyboard stays up between the fields";
    // No keyboard notification is left waiting after the hand-over, because the keyboard never
    // closed.
    EXPECT_FALSE(view->keyboard().hasPending());
    EXPECT_STREQ(implOf(high)->getInactiveTextLabel()->getString(), "h");
    // A tick later the adjustment is redone for the newly focused box.
    pumpFrames(2, kEditBoxFrame);
    // The same 204 as the low box in the earlier test, now reached with no hide and show in
    // between.
    EXPECT_EQ(view->keyboard().getTargetFrame().origin.y, -204.0f);
    CCEditBoxScriptedInput::type(low, "l");
    // Each box keeps its own text after the hand-over.
    EXPECT_STREQ(high->getText(), "h");
    EXPECT_STREQ(low->getText(), "l");
}

TEST_F(EditBoxTest, LeavingTheSceneWhileEditingEndsWithBothCallbacks)
{
    CCEditBox* box = placedBox(CCPoint(320, 600));
    CCEditBoxScriptedInput::begin(box);
    CCEditBoxScriptedInput::type(box, "q");
    // Removal from the scene ends editing with the same two callbacks, in the same order as
    // Return, and gives back both the IME and the keyboard.
    box->removeFromParent();
    EXPECT_EQ(joined(log), "didBegin,changed:q,didEnd,return");
    EXPECT_FALSE(view->keyboard().isOpen());
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);
}

TEST_F(EditBoxTest, ATouchWhileTheKeyboardIsShownEndsTheEditing)
{
    CCEditBox* box = placedBox(CCPoint(320, 600));
    tap(box);
    refresh();
    ASSERT_TRUE(view->touchForwarder().isKeyboardShown());
    // Touch id 7 at (10, 10) is far from the box centred at (320, 600); a touch that begins there
    // while the keyboard is shown ends editing.
    const CCPlatformTouch touch{7, 10.0f, 10.0f};
    view->touchForwarder().forward(ccTouchPhase::kBegan, &touch, 1);
    // There is no changed event, since nothing was typed.
    EXPECT_EQ(joined(log), "didBegin,didEnd,return");
    EXPECT_FALSE(implOf(box)->isEditing());
    EXPECT_FALSE(view->keyboard().isOpen());
}

TEST_F(EditBoxTest, ADelegateMayDropTheBoxFromItsReturn)
{
    CCEditBox* box = placedBox(CCPoint(320, 600));
    // The return hook removes the box from the scene while its own return callback is still
    // running; the checks below show the log, the IME and the keyboard still end up right.
    recorder.onReturn = [](CCEditBox* b) { b->removeFromParent(); };
    // Nothing but the scene and the touch dispatcher holds it.
    pumpFrame(kEditBoxFrame);
    CCEditBoxScriptedInput::begin(box);
    CCEditBoxScriptedInput::pressReturn(box);
    // The log ends at return: nothing follows the removal.
    EXPECT_EQ(joined(log), "didBegin,didEnd,return");
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);
    EXPECT_FALSE(view->keyboard().isOpen());
}

TEST_F(EditBoxTest, ABoxDestroyedWhileEditingGivesTheKeyboardBackSilently)
{
    // The box is never added to a scene, so only this test's retain and release decide when it
    // dies.
    CCEditBox* box = CCEditBox::create(CCSize(200, 40), CCScale9Sprite::createWithSpriteFrameName("nine.png"));
    box->retain();
    box->setDelegate(&recorder);
    ASSERT_TRUE(CCEditBoxScriptedInput::begin(box));
    log.clear();
    box->release();
    // After the release, one frame passes. The box is gone without a single callback, and the IME
    // and keyboard are free.
    pumpFrame(kEditBoxFrame);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getDelegateWithIME(), nullptr);
    EXPECT_FALSE(view->keyboard().isOpen());
    // The dismiss callback outlives the box and finds nobody.
    view->keyboard().setOpen(true);
    refresh();
    const CCPlatformTouch touch{7, 10.0f, 10.0f};
    view->touchForwarder().forward(ccTouchPhase::kBegan, &touch, 1);
    EXPECT_TRUE(log.empty());
    // Closes the keyboard that this test opened by hand.
    view->keyboard().setOpen(false);
}

} // namespace
