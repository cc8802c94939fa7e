/*
 * Tests CMessageBox, which is built from the GeneralDecisionPopUp layout, against the buttons each
 * flags value creates, where those buttons sit and how they look. It also checks the answer each
 * button and the close button send to a CMessageBoxDelegate, modality over layers below, delegates
 * that open or remove boxes from inside an answer, dialog ids, and layout files that are wrong or
 * damaged. RecordingDelegate logs each (dialogId, button) pair and then runs an optional
 * follow-up. Boxes are retained where the test inspects them after they have left the scene, and
 * each tap comes after a step() that follows the box's creation.
 */
#include "WidgetTest.h"
#include "LayoutWriter.h"

#include "Frame/MessageBox.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// One delegate callback: the id of the box that answered and the value of the button pressed.
struct Answer {
    unsigned long id;
    int button;
};

class RecordingDelegate : public CMessageBoxDelegate {
public:
    void onClickMessageBox(unsigned long dialogId, int button) override
    {
        // The answer is logged before then() runs, so it is kept even when then() opens another
        // box or removes the one answering.
        answers.push_back({dialogId, button});
        if (then) {
            then();
        }
    }
    std::vector<Answer> answers;
    std::function<void()> then;
};

class MessageBoxTest : public WidgetTest {
protected:
    static void tapNode(CCNode* node)
    {
        // tap() takes world coordinates, so the node's position is converted through its parent;
        // the tap lands on the node's anchor point.
        const CCPoint at = node->getParent()->convertToWorldSpace(node->getPosition());
        tap(at.x, at.y);
    }
    // A box that has answered is expected to be detached from the scene.
    bool inScene(CCNode* node) { return node->getParent() == manager->getScene(); }
};

TEST_F(MessageBoxTest, FlagsPickButtonsSlotsTagsAndTheCloseAnswer)
{
    struct Case {
        int flags;
        std::vector<std::pair<int, const char*>> buttons; // answer and slot, left to right
        int closeAnswer;
    };
    // Bits 1, 2 and 4 each add a button, and bits 8 and 64 add nothing. One button goes to
    // nodeCenter, two go to nodeLeft and nodeRight, and three fill all three slots. The close
    // button answers 2 only when bits 1 and 2 are both set, and 1 otherwise, even when there are
    // no buttons at all.
    const std::vector<Case> cases = {
        {0, {}, 1},
        {1, {{1, "nodeCenter"}}, 1},
        {2, {{2, "nodeCenter"}}, 1},
        {3, {{1, "nodeLeft"}, {2, "nodeRight"}}, 2},
        {4, {{4, "nodeCenter"}}, 1},
        {5, {{1, "nodeLeft"}, {4, "nodeRight"}}, 1},
        {6, {{2, "nodeLeft"}, {4, "nodeRight"}}, 1},
        {7, {{1, "nodeLeft"}, {2, "nodeCenter"}, {4, "nodeRight"}}, 2},
        {7 | 8 | 64, {{1, "nodeLeft"}, {2, "nodeCenter"}, {4, "nodeRight"}}, 2},
    };
    // For each answer, the title on every state and the tag: 1000, 1001 or 1002.
    const std::map<int, std::pair<const char*, int>> looks = {
        {1, {"确定", 1000}}, {2, {"取消", 1001}}, {4, {"忽略", 1002}}};
    for (const Case& c : cases) {
        RecordingDelegate delegate;
        CMessageBox* box = CMessageBox::createMessageBox("内容", c.flags, &delegate, false);
        ASSERT_NE(box, nullptr) << c.flags;
        // Retained because tapping close takes the box out of the scene, and the test still reads
        // its id afterwards.
        box->retain();
        // The overload without a title still gives the box a visible default title.
        EXPECT_STREQ(box->getTitleLabel()->getString(), "提示");
        EXPECT_TRUE(box->getTitleLabel()->isVisible());
        // Each of the three answers is checked both ways, so a button the flags do not ask for
        // must be absent.
        for (int answer : {1, 2, 4}) {
            const bool wanted = std::any_of(c.buttons.begin(), c.buttons.end(),
                                            [&](const std::pair<int, const char*>& b) { return b.first == answer; });
            EXPECT_EQ(box->getButton(answer) != nullptr, wanted) << c.flags << " answer " << answer;
        }
        for (const auto& [answer, slotName] : c.buttons) {
            CCControlButton* button = box->getButton(answer);
            ASSERT_NE(button, nullptr);
            CCControlButton* slot = box->getSlot(slotName);
            // A button is placed by taking its slot's parent and position, so both must match.
            EXPECT_EQ(button->getParent(), slot->getParent()) << c.flags;
            EXPECT_TRUE(button->getPosition().equals(slot->getPosition())) << c.flags << " " << slotName;
            EXPECT_EQ(button->getTag(), looks.at(answer).second);
            EXPECT_EQ(button->getTouchPriority(), -1000);
            for (CCControlState state :
                 {CONTROL_STATE_NORMAL, CONTROL_STATE_HIGHLIGHTED, CONTROL_STATE_DISABLED, CONTROL_STATE_SELECTED}) {
                EXPECT_STREQ(button->getTitleForState(state)->getCString(), looks.at(answer).first);
            }
            EXPECT_FLOAT_EQ(button->getPreferredSize().width, 120.0f);
            EXPECT_FLOAT_EQ(button->getPreferredSize().height, 48.0f);
        }
        // Every button answers its own value; the close button last, in a box of its own.
        for (const auto& [answer, slotName] : c.buttons) {
            (void)slotName;
            RecordingDelegate one;
            CMessageBox* again = CMessageBox::createMessageBox("内容", c.flags, &one, false);
            ASSERT_NE(again, nullptr);
            again->retain();
            // Read right after creation, the static counter is the id just given to this box.
            const unsigned long id = CDialog::getDialogId();
            step();
            tapNode(again->getButton(answer));
            ASSERT_EQ(one.answers.size(), 1u) << c.flags << " " << answer;
            EXPECT_EQ(one.answers[0].button, answer);
            EXPECT_EQ(one.answers[0].id, id);
            EXPECT_FALSE(inScene(again));
            again->release();
        }
        step();
        tapNode(box->getCloseButton());
        ASSERT_EQ(delegate.answers.size(), 1u) << c.flags;
        EXPECT_EQ(delegate.answers[0].button, c.closeAnswer) << c.flags;
        // The close answer carries the id of the box it closes, not the id of the boxes made
        // since.
        EXPECT_EQ(delegate.answers[0].id, box->getBoxDialogId());
        EXPECT_FALSE(inScene(box));
        box->release();
    }
}

TEST_F(MessageBoxTest, PlainAndMarkupTextsGoToTheirOwnLabel)
{
    // This overload takes a title before the content, and the title replaces the default one.
    CMessageBox* plain = CMessageBox::createMessageBox("标题", "普通文字", 1, nullptr, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->getTitleLabel()->getString(), "标题");
    EXPECT_STREQ(plain->getContentLabel()->getString(), "普通文字");
    EXPECT_TRUE(plain->getContentLabel()->isVisible());
    // A plain box still has a rich label, left empty.
    ASSERT_NE(plain->getRichLabel(), nullptr);
    EXPECT_STREQ(plain->getRichLabel()->getString(), "");
    plain->setContentAlignment(kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
    EXPECT_EQ(plain->getContentLabel()->getHorizontalAlignment(), kCCTextAlignmentLeft);

    const char* markup = "<font color=\"#ff0000\">红色</font>";
    // The last argument true sends the text to the rich label, hides the plain label and puts the
    // rich label at the plain label's position.
    CMessageBox* rich = CMessageBox::createMessageBox(markup, 3, nullptr, true);
    ASSERT_NE(rich, nullptr);
    EXPECT_FALSE(rich->getContentLabel()->isVisible());
    EXPECT_STREQ(rich->getRichLabel()->getString(), markup);
    EXPECT_FLOAT_EQ(rich->getRichLabel()->getPositionX(), rich->getContentLabel()->getPositionX());
    EXPECT_FLOAT_EQ(rich->getRichLabel()->getPositionY(), rich->getContentLabel()->getPositionY());
    rich->setOKButtonTitleForState("好的", CONTROL_STATE_NORMAL);
    EXPECT_STREQ(rich->getButton(1)->getTitleForState(CONTROL_STATE_NORMAL)->getCString(), "好的");
    plain->setOKButtonTitleForState("x", CONTROL_STATE_NORMAL); // has OK
    CMessageBox* cancelOnly = CMessageBox::createMessageBox("x", 2, nullptr, false);
    cancelOnly->setOKButtonTitleForState("x", CONTROL_STATE_NORMAL); // no OK: nothing
    EXPECT_EQ(cancelOnly->getButton(1), nullptr);
}

TEST_F(MessageBoxTest, ABoxIsModalAgainstTheLayerBelowAndClosesWithoutADelegate)
{
    TouchCountingLayer* below = TouchCountingLayer::create();
    manager->pushUI(below, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_NONE);
    CMessageBox* box = CMessageBox::createMessageBox("内容", 1, nullptr, false);
    ASSERT_NE(box, nullptr);
    box->retain();
    step();
    // While the box is up, a touch never reaches the layer below it.
    tap(20, 20);
    EXPECT_EQ(below->began, 0);
    // With no delegate, pressing a button still closes the box.
    tapNode(box->getButton(1));
    EXPECT_FALSE(inScene(box));
    tap(20, 20);
    EXPECT_EQ(below->began, 1);
    box->release();
}

TEST_F(MessageBoxTest, ADelegateMayOpenTheNextBoxOrEmptyTheSceneFromItsAnswer)
{
    RecordingDelegate delegate;
    CMessageBox* second = nullptr;
    // Only the first answer opens a box, so the second box cannot chain a third.
    delegate.then = [&] {
        if (second == nullptr) {
            second = CMessageBox::createMessageBox("第二个", 1, &delegate, false);
        }
    };
    CMessageBox* first = CMessageBox::createMessageBox("第一个", 3, &delegate, false);
    ASSERT_NE(first, nullptr);
    const unsigned long firstId = CDialog::getDialogId();
    step();
    // Answering 2 on the first box opens the second from inside the callback; the second gets a
    // larger id and is the scene's only child, because the first box is gone.
    tapNode(first->getButton(2));
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->getBoxDialogId(), firstId);
    EXPECT_TRUE(inScene(second));
    EXPECT_EQ(manager->getScene()->getChildrenCount(), 1u);

    // A log-off from the answer removes every child, the answering box included.
    RecordingDelegate logOff;
    logOff.then = [&] { manager->removeAllUIs(); };
    // The scene is emptied and given a main-scene layer, so the box is one of two children before
    // it answers.
    manager->removeAllUIs();
    manager->pushUI(TouchCountingLayer::create(), ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE);
    CMessageBox* box = CMessageBox::createMessageBox("退出", 3, &logOff, false);
    ASSERT_NE(box, nullptr);
    step();
    // Outside a touch nothing but the scene holds the box while it answers.
    box->getButton(1)->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // The step after the answer lets the removal finish before the children are counted.
    step();
    ASSERT_EQ(logOff.answers.size(), 1u);
    EXPECT_EQ(logOff.answers[0].button, 1);
    // The answer removed every UI, the answering box included, and the delegate still got exactly
    // one answer.
    EXPECT_EQ(manager->getScene()->getChildrenCount(), 0u);
}

TEST_F(MessageBoxTest, IdsGrowByOneAndMatchTheAnswer)
{
    const unsigned long before = CDialog::getDialogId();
    RecordingDelegate delegate;
    CMessageBox* a = CMessageBox::createMessageBox("a", 1, &delegate, false);
    ASSERT_NE(a, nullptr);
    const unsigned long idA = CDialog::getDialogId();
    CMessageBox* b = CMessageBox::createMessageBox("b", 1, &delegate, false);
    ASSERT_NE(b, nullptr);
    const unsigned long idB = CDialog::getDialogId();
    // Each box takes the next id, one above the last.
    EXPECT_EQ(idA, before + 1);
    EXPECT_EQ(idB, idA + 1);
    step();
    // b is tapped first, so the first answer carries idB: answers follow the box tapped, not the
    // order of creation.
    tapNode(b->getButton(1));
    tapNode(a->getButton(1));
    ASSERT_EQ(delegate.answers.size(), 2u);
    EXPECT_EQ(delegate.answers[0].id, idB);
    EXPECT_EQ(delegate.answers[1].id, idA);
}

TEST_F(MessageBoxTest, MembersOfTheWrongKindAreLeftOutAndABrokenPageGivesNoBox)
{
    // "btnClose" as a plain label and no slots at all: the box opens, answers nothing by them.
    LayoutNode close;
    // A member named btnClose but built as a label is left out, so the box has no close button.
    close.className = "CCLabelTTF";
    close.memberKind = 1;
    close.memberName = "btnClose";
    LayoutNode root;
    root.className = "GeneralDecisionPopUp";
    root.children = {close};
    LayoutDocument doc;
    doc.root = root;
    roots->write(roots->res() + "/GeneralDecisionPopUp.ccbi", writeLayout(doc));
    CMessageBox* box = CMessageBox::createMessageBox("x", 3, nullptr, false);
    // The box still opens even though the layout has no slots, no buttons and no rich label.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getCloseButton(), nullptr);
    EXPECT_EQ(box->getButton(1), nullptr);
    EXPECT_EQ(box->getRichLabel(), nullptr);

    // A file that does not parse as a layout makes createMessageBox return null.
    roots->write(roots->res() + "/GeneralDecisionPopUp.ccbi", "damaged");
    const unsigned long before = CDialog::getDialogId();
    RecordingDelegate delegate;
    EXPECT_EQ(CMessageBox::createMessageBox("x", 1, &delegate, false), nullptr);
    // The failed build takes no id from the counter.
    EXPECT_EQ(CDialog::getDialogId(), before);
}

// Run as a ctest entry of its own: nothing else may build a dialog first.
TEST(DialogIdProcessTest, DISABLED_TheFirstDialogOfAProcessIsNumberOne)
{
    // The counter starts at zero and each CDialog construction raises it by one, even for a bare
    // subclass.
    EXPECT_EQ(CDialog::getDialogId(), 0u);
    struct Probe : CDialog {};
    auto* first = new Probe();
    EXPECT_EQ(CDialog::getDialogId(), 1u);
    auto* second = new Probe();
    EXPECT_EQ(CDialog::getDialogId(), 2u);
    second->release();
    first->release();
}

} // namespace
