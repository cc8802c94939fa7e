/*
 * Drives CCTextFieldTTF through the shared IME dispatcher and checks the typed text, the displayed
 * text, the character count, attachment and keyboard state. A recording delegate logs each
 * callback with its text and byte length, and returns a configurable veto, so each table case can
 * compare the exact call sequence. Other tests check that a placeholder is not typed text and, by
 * sampling captured pixels, that the placeholder and typed text draw in their own colours.
 */
#include "SpriteSupport.h"

#include "text_input_node/CCIMEDispatcher.h"
#include "text_input_node/CCTextFieldTTF.h"

#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

class TextFieldTTFTest : public SpriteGLTest {
protected:
    void SetUp() override
    {
        SpriteGLTest::SetUp();
        // The fonts must be installed before a field is created with DroidSansFallback.ttf below.
        roots->installPackagedFonts();
    }
};

// Records every call; vetoes what it is told to.
struct RecordingFieldDelegate : CCTextFieldDelegate {
    std::vector<std::string> calls;
    bool vetoAttach = false, vetoDetach = false, vetoInsert = false, vetoNewline = false, vetoDelete = false;

    bool onTextFieldAttachWithIME(CCTextFieldTTF*) override
    {
        calls.push_back("attach");
        return vetoAttach;
    }
    bool onTextFieldDetachWithIME(CCTextFieldTTF*) override
    {
        calls.push_back("detach");
        return vetoDetach;
    }
    bool onTextFieldInsertText(CCTextFieldTTF*, const char* text, int len) override
    {
        // len counts bytes, not characters, so "a战" arrives as 4.
        const std::string piece(text, static_cast<size_t>(len));
        calls.push_back("insert " + piece + " " + std::to_string(len));
        // The field hands a newline over on its own, so the newline flag governs only that piece.
        return piece == "\n" ? vetoNewline : vetoInsert;
    }
    bool onTextFieldDeleteBackward(CCTextFieldTTF*, const char* text, int len) override
    {
        calls.push_back("delete " + std::string(text, static_cast<size_t>(len)) + " " + std::to_string(len));
        return vetoDelete;
    }
};

const std::string kBullet = "\xe2\x80\xa2";

std::string shown(CCTextFieldTTF* field)
{
    // Calls the label's getString, which returns what is displayed (placeholder, mask or text),
    // whereas the field's own getString returns the typed input.
    return field->CCLabelTTF::getString();
}

// The brightest red channel inside a box: the ink's full colour.
int brightest(int x0, int y0, int w, int h)
{
    const Image frame = capture();
    int best = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            best = std::max(best, static_cast<int>(frame.at(x, y).r));
        }
    }
    return best;
}

} // namespace

TEST_F(TextFieldTTFTest, TypingNewlinesBackspaceAndSecureEntry)
{
    struct Step {
        enum Kind { Type, Back, Secure, Plain, Place };
        Kind kind;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        RecordingFieldDelegate veto;
        const char* input;
        std::string display;
        int chars;
        bool attached;
        std::vector<std::string> calls;
    };
    RecordingFieldDelegate none;
    RecordingFieldDelegate vetoInsert;
    vetoInsert.vetoInsert = true;
    RecordingFieldDelegate vetoNewline;
    vetoNewline.vetoNewline = true;
    RecordingFieldDelegate vetoDelete;
    vetoDelete.vetoDelete = true;
    RecordingFieldDelegate vetoDetach;
    vetoDetach.vetoDetach = true;
    const Case cases[] = {
        {"letters, newline, letters",
         {{Step::Type, "ab\ncd"}},
         none,
         "ab",
         "ab",
         2,
         false,
         {"insert ab 2", "insert \n 1", "detach"}},
        {"only a newline", {{Step::Type, "\n"}}, none, "", "hint", 0, false, {"insert \n 1", "detach"}},
        {"backspace after a Chinese character",
         {{Step::Type, "a战"}, {Step::Back, ""}},
         none,
         "a",
         "a",
         1,
         true,
         {"insert a战 4", "delete 战 3"}},
        {"deleting the last character shows the placeholder",
         {{Step::Type, "战"}, {Step::Back, ""}},
         none,
         "",
         "hint",
         0,
         true,
         {"insert 战 3", "delete 战 3"}},
        {"character count", {{Step::Type, "战a"}}, none, "战a", "战a", 2, true, {"insert 战a 4"}},
        {"secure ab",
         {{Step::Secure, ""}, {Step::Type, "ab"}},
         none,
         "ab",
         kBullet + kBullet,
         2,
         true,
         {"insert ab 2"}},
        {"secure after typing, three bytes",
         {{Step::Type, "战"}, {Step::Secure, ""}},
         none,
         "战",
         kBullet + kBullet + kBullet,
         1,
         true,
         {"insert 战 3"}},
        {"secure off again",
         {{Step::Type, "战"}, {Step::Secure, ""}, {Step::Plain, ""}},
         none,
         "战",
         "战",
         1,
         true,
         {"insert 战 3"}},
        {"placeholder while text is present",
         {{Step::Type, "x"}, {Step::Place, "new"}},
         none,
         "x",
         "x",
         1,
         true,
         {"insert x 1"}},
        {"placeholder when empty", {{Step::Place, "new"}}, none, "", "new", 0, true, {}},
        {"vetoed insertion, newline not processed",
         {{Step::Type, "ab\n"}},
         vetoInsert,
         "",
         "hint",
         0,
         true,
         {"insert ab 2"}},
        {"vetoed newline", {{Step::Type, "ab\n"}}, vetoNewline, "ab", "ab", 2, true, {"insert ab 2", "insert \n 1"}},
        {"vetoed deletion",
         {{Step::Type, "ab"}, {Step::Back, ""}},
         vetoDelete,
         "ab",
         "ab",
         2,
         true,
         {"insert ab 2", "delete b 1"}},
        {"vetoed detach", {{Step::Type, "\n"}}, vetoDetach, "", "hint", 0, true, {"insert \n 1", "detach"}},
    };
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("hint", CCSizeZero, kCCTextAlignmentLeft,
                                                                         "DroidSansFallback.ttf", 20);
        ASSERT_NE(field, nullptr);
        // Attaching before the delegate is set keeps "attach" out of every expected call list.
        ASSERT_TRUE(field->attachWithIME());
        // A copy, so each case starts with an empty call log while the const table stays
        // untouched.
        RecordingFieldDelegate recorder = c.veto;
        field->setDelegate(&recorder);
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Type:
                ime->dispatchInsertText(s.text, static_cast<int>(std::string(s.text).size()));
                break;
            case Step::Back:
                ime->dispatchDeleteBackward();
                break;
            case Step::Secure:
                field->setSecureTextEntry(true);
                break;
            case Step::Plain:
                field->setSecureTextEntry(false);
                break;
            case Step::Place:
                field->setPlaceHolder(s.text);
                break;
            }
        }
        EXPECT_STREQ(field->getString(), c.input);
        EXPECT_EQ(shown(field), c.display);
        EXPECT_EQ(field->getCharCount(), c.chars);
        EXPECT_EQ(ime->getDelegateWithIME() == field, c.attached);
        EXPECT_EQ(recorder.calls, c.calls);
        // The recorder dies at the end of the iteration, so the field must not keep a pointer to
        // it. Detaching leaves no field attached when the next case starts.
        field->setDelegate(nullptr);
        field->detachWithIME();
    }
}

TEST_F(TextFieldTTFTest, AttachAndDetachOpenAndCloseTheKeyboard)
{
    CCTextFieldTTF* field =
        CCTextFieldTTF::textFieldWithPlaceHolder("hint", CCSizeZero, kCCTextAlignmentLeft, "Helvetica", 20);
    ASSERT_NE(field, nullptr);
    RecordingFieldDelegate refuse;
    refuse.vetoAttach = true;
    field->setDelegate(&refuse);
    // A refused attach returns false and leaves the keyboard closed.
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(view->keyboard().isOpen());

    field->setDelegate(nullptr);
    EXPECT_TRUE(field->attachWithIME());
    EXPECT_TRUE(view->keyboard().isOpen());
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText("ok\n", 3);
    // The newline detaches the field, which closes the keyboard, while the text before it is kept.
    EXPECT_FALSE(view->keyboard().isOpen()) << "the newline closes the keyboard";
    EXPECT_STREQ(field->getString(), "ok");
}

TEST_F(TextFieldTTFTest, APlaceholderGivenToInitIsNoTypedText)
{
    // Built with new and init rather than the factory, then handed to autorelease, which stands in
    // for the release the factory would arrange.
    CCTextFieldTTF* field = new CCTextFieldTTF();
    ASSERT_TRUE(field->initWithPlaceHolder("输入文字", CCSizeZero, kCCTextAlignmentLeft, "Helvetica", 20));
    field->autorelease();
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_STREQ(field->getPlaceHolder(), "输入文字");
    EXPECT_STREQ(field->CCLabelTTF::getString(), "输入文字") << "the placeholder is what shows";
    // Typing replaces the placeholder: the stored text is the 3-byte character and the count is 1.
    field->insertText("战", 3);
    EXPECT_STREQ(field->getString(), "战");
    EXPECT_EQ(field->getCharCount(), 1);
}

TEST_F(TextFieldTTFTest, PlaceholderDrawsInItsColourAndTheLabelColourComesBack)
{
    CCTextFieldTTF* field =
        CCTextFieldTTF::textFieldWithPlaceHolder("HHHH", CCSizeZero, kCCTextAlignmentLeft, "Helvetica", 32);
    ASSERT_NE(field, nullptr);
    field->setAnchorPoint(CCPoint(0, 0));
    field->setPosition(CCPoint(100, 100));
    CCScene* scene = CCScene::create();
    scene->addChild(field);
    const int w = static_cast<int>(field->getContentSize().width);
    const int h = static_cast<int>(field->getContentSize().height);
    ASSERT_GT(w, 0);

    drawFrame(scene);
    // With no text, the placeholder draws with a red of about 127, yet the field's own colour
    // reads 255 once the draw is done.
    EXPECT_NEAR(brightest(100, 100, w, h), 127, 2) << "placeholder colour";
    EXPECT_EQ(field->getColor().r, 255) << "the label's colour is restored after the draw";

    field->setColorSpaceHolder(ccc3(60, 60, 60));
    drawFrame(scene);
    EXPECT_NEAR(brightest(100, 100, w, h), 60, 2);

    // Typed text draws in the label's colour, 255, not in the placeholder colour set above.
    field->setString("HHHH");
    drawFrame(scene);
    EXPECT_NEAR(brightest(100, 100, w, h), 255, 2) << "typed text in the label's colour";
}
