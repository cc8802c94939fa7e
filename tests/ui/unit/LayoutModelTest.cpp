/*
 * Unit tests for the objects the layout reader fills in: sequences, channels, keyframes, value
 * wrappers, the animation manager and the reader itself. Most are checked right after
 * construction, with no file read. addModelSequence appends named sequences to a manager. The two
 * delegate classes differ only in whether they are also a CCObject. MinimalPage overrides just the
 * resolver, assigner and loader-listener callbacks a page must provide, so the other callbacks
 * keep their base defaults. The tests cover default values, value typing, retain counts when a
 * setter gets the object it already holds, first-match lookups, moving base values between nodes,
 * document lists and delegate retention.
 */
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBKeyframe.h"
#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCBSequence.h"
#include "CCBReader/CCBSequenceProperty.h"
#include "CCBReader/CCBValue.h"
#include "CCBReader/CCData.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "EngineTest.h"
#include "Recorder.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Adds no members; the tests below run with EngineTest's setup under this suite name.
class LayoutModelTest : public EngineTest {};

// Builds a sequence with the given name and id and appends it to the manager's sequence list.
// Duplicate names or ids are accepted, which the lookup test needs.
CCBSequence* addModelSequence(CCBAnimationManager* manager, const char* name, int id)
{
    CCBSequence* seq = new CCBSequence();
    seq->setName(name);
    seq->setSequenceId(id);
    manager->getSequences()->addObject(seq);
    // Drops the reference taken by new, so the manager's list now keeps the sequence alive. The
    // returned pointer is valid only while the manager holds it.
    seq->release();
    return seq;
}

// A delegate that is not a CCObject, so the manager has nothing to retain; the delegate test keeps
// one on the stack.
class PlainDelegate : public CCBAnimationManagerDelegate {
public:
    void onSequenceCompleted(const char*) override {}
};

// The same empty callback, but also a CCObject, so its retain count shows whether the manager
// retains it.
class ObjectDelegate : public CCObject, public CCBAnimationManagerDelegate {
public:
    void onSequenceCompleted(const char*) override {}
};

// Only what every page must provide.
class MinimalPage : public CCObject,
                    public CCBSelectorResolver,
                    public CCBMemberVariableAssigner,
                    public CCNodeLoaderListener {
public:
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(CCObject*, const char*) override { return nullptr; }
    // Resolves only "onButton", and only when the target is this page. Any other name or target,
    // including null, gives nullptr.
    SEL_CCControlHandler onResolveCCBCCControlSelector(CCObject* target, const char* name) override
    {
        if (target == this && std::strcmp(name, "onButton") == 0) {
            return cccontrol_selector(MinimalPage::onButton);
        }
        return nullptr;
    }
    // Returns false for every outlet, telling the caller the variable was not taken.
    bool onAssignCCBMemberVariable(CCObject*, const char*, CCNode*) override { return false; }
    // Counts calls so a test can see the hook ran. The node and loader arguments are ignored, so
    // nulls are fine.
    void onNodeLoaded(CCNode*, CCNodeLoader*) override { loaded++; }
    // The target of the resolved control selector. It stores the event so the test can see the
    // call arrived.
    void onButton(CCObject*, CCControlEvent event) { lastEvent = event; }

    // Number of onNodeLoaded calls so far.
    int loaded = 0;
    // Event from the latest onButton call; 0 until one happens.
    CCControlEvent lastEvent = 0;
};

} // namespace

TEST_F(LayoutModelTest, Defaults)
{
    CCBSequence* seq = new CCBSequence();
    EXPECT_EQ(seq->getDuration(), 0.0f);
    // STREQ passes only for a non-null string, so this shows the default name is an allocated
    // empty string, not null.
    EXPECT_STREQ(seq->getName(), "");
    EXPECT_EQ(seq->getSequenceId(), 0);
    EXPECT_EQ(seq->getChainedSequenceId(), 0);
    EXPECT_EQ(seq->getCallbackChannel(), nullptr);
    EXPECT_EQ(seq->getSoundChannel(), nullptr);
    seq->release();

    CCBSequenceProperty* prop = new CCBSequenceProperty();
    EXPECT_STREQ(prop->getName(), "");
    EXPECT_EQ(prop->getType(), 0);
    // ASSERT, not EXPECT, so a missing array stops the test before count() dereferences it.
    ASSERT_NE(prop->getKeyframes(), nullptr);
    EXPECT_EQ(prop->getKeyframes()->count(), 0u);
    prop->release();

    CCBKeyframe* kf = new CCBKeyframe();
    EXPECT_EQ(kf->getTime(), 0.0f);
    EXPECT_EQ(kf->getEasingType(), CCB_EASING_INSTANT);
    EXPECT_EQ(kf->getEasingOpt(), 0.0f);
    EXPECT_EQ(kf->getValue(), nullptr);
    kf->release();

    CCBAnimationManager* manager = new CCBAnimationManager();
    EXPECT_EQ(manager->getSequences()->count(), 0u);
    EXPECT_EQ(manager->getAutoPlaySequenceId(), 0);
    EXPECT_EQ(manager->getRootNode(), nullptr);
    EXPECT_EQ(manager->getRootContainerSize().width, 0.0f);
    EXPECT_EQ(manager->getRootContainerSize().height, 0.0f);
    EXPECT_EQ(manager->getDelegate(), nullptr);
    EXPECT_EQ(manager->getRunningSequence(), nullptr);
    EXPECT_EQ(manager->getOwner(), nullptr);
    EXPECT_FALSE(manager->isJSControlled());
    EXPECT_STREQ(manager->getLastCompletedSequenceName(), "");
    EXPECT_EQ(manager->getDocumentControllerName(), "");
    // The constructor creates all six document and callback arrays, and each starts empty.
    for (CCArray* list : {manager->getKeyframeCallbacks(), manager->getDocumentCallbackNames(),
                          manager->getDocumentCallbackNodes(), manager->getDocumentCallbackControlEvents(),
                          manager->getDocumentOutletNames(), manager->getDocumentOutletNodes()}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0u);
    }
    EXPECT_EQ(manager->getKeyframeCallFuncs()->count(), 0u);
    // On an empty manager, an unknown name gives -1 and an unknown id gives null.
    EXPECT_EQ(manager->getSequenceId("any"), -1);
    EXPECT_EQ(manager->getSequence(0), nullptr);
    manager->release();

    CCBReader* reader = new CCBReader();
    // Both cursors read -1 until bytes are given to the reader.
    EXPECT_EQ(reader->getCurrentByte(), -1);
    EXPECT_EQ(reader->getCurrentBit(), -1);
    // The reader creates its own animation manager on construction.
    EXPECT_NE(reader->getAnimationManager(), nullptr);
    EXPECT_FALSE(reader->isJSControlled());
    EXPECT_EQ(reader->getCCBRootPath(), "");
    EXPECT_EQ(reader->getOwner(), nullptr);
    EXPECT_TRUE(reader->getLoadedSpriteSheet().empty());
    reader->release();
}

// Each create overload tags the value with the kind of its argument, and the getter for that kind
// returns it unchanged.
TEST_F(LayoutModelTest, ValuesAnswerForTheirOwnKind)
{
    CCBValue* i = CCBValue::create(-7);
    EXPECT_EQ(i->getType(), kIntValue);
    EXPECT_EQ(i->getIntValue(), -7);
    CCBValue* f = CCBValue::create(0.5f);
    EXPECT_EQ(f->getType(), kFloatValue);
    EXPECT_EQ(f->getFloatValue(), 0.5f);
    CCBValue* t = CCBValue::create(true);
    EXPECT_EQ(t->getType(), kBoolValue);
    EXPECT_TRUE(t->getBoolValue());
    EXPECT_FALSE(CCBValue::create(false)->getBoolValue());
    CCBValue* b = CCBValue::create(static_cast<unsigned char>(200));
    EXPECT_EQ(b->getType(), kUnsignedCharValue);
    EXPECT_EQ(b->getByteValue(), 200);
    CCBValue* s = CCBValue::create("text");
    EXPECT_EQ(s->getType(), kStringValue);
    EXPECT_STREQ(s->getStringValue(), "text");
    // A bool is true only when the stored number is 1, not for any non-zero int.
    EXPECT_FALSE(CCBValue::create(2)->getBoolValue());
    // Even an int of 1 reads as false; together with the next line this shows a getter for another
    // kind than the stored one answers false or 0.
    EXPECT_FALSE(CCBValue::create(1)->getBoolValue());
    // A bool value asked for its int gives 0, not 1.
    EXPECT_EQ(t->getIntValue(), 0);

    const ccColor3B rgb{1, 2, 3};
    // The wrapper returns the three color components unchanged.
    ccColor3BWapper* c = ccColor3BWapper::create(rgb);
    EXPECT_EQ(c->getColor().r, 1);
    EXPECT_EQ(c->getColor().g, 2);
    EXPECT_EQ(c->getColor().b, 3);

    const unsigned char bytes[] = {1, 2, 3};
    CCData* data = new CCData(bytes, 3);
    // The data object copies the bytes: its buffer is at a different address but holds the same
    // three bytes.
    EXPECT_NE(data->getBytes(), bytes);
    EXPECT_EQ(data->getSize(), 3u);
    EXPECT_EQ(std::memcmp(data->getBytes(), bytes, 3), 0);
    data->release();
}

// Setting a keyframe value or channel to the object it already holds must keep the count; null
// releases.
TEST_F(LayoutModelTest, KeyframeValueAndChannelsReplacedWithThemselvesStayAlive)
{
    CCBKeyframe* kf = new CCBKeyframe();
    // The recorder adds its name to log when it is destroyed, which the checks below read.
    Recorder* value = new Recorder(log, "value");
    kf->setValue(value);
    value->release();
    // After the release, the keyframe holds the only reference.
    EXPECT_EQ(value->referenceCount(), 1u);
    // Self-assignment: if the setter released the old value before retaining the new one, the
    // count would reach zero and the log would not stay empty.
    kf->setValue(kf->getValue());
    ASSERT_TRUE(log->lines().empty());
    EXPECT_EQ(kf->getValue(), value);
    EXPECT_EQ(value->referenceCount(), 1u);
    // Null drops the last reference, so the value is destroyed and logged.
    kf->setValue(nullptr);
    EXPECT_EQ(log->joined(), "value");
    EXPECT_EQ(kf->getValue(), nullptr);

    Recorder* last = new Recorder(log, "last");
    kf->setValue(last);
    last->release();
    // Releasing the keyframe releases the value it holds, so "last" is logged after "value".
    kf->release();
    EXPECT_EQ(log->joined(), "value,last");

    CCBSequence* seq = new CCBSequence();
    CCBSequenceProperty* channel = new CCBSequenceProperty();
    seq->setCallbackChannel(channel);
    seq->setSoundChannel(channel);
    // 3 = one from new plus one per slot; each slot retains even when both hold the same object.
    EXPECT_EQ(channel->retainCount(), 3u);
    // Reassigning each slot to its own content changes nothing, as the next check confirms.
    seq->setCallbackChannel(seq->getCallbackChannel());
    seq->setSoundChannel(seq->getSoundChannel());
    EXPECT_EQ(channel->retainCount(), 3u);
    seq->setCallbackChannel(nullptr);
    EXPECT_EQ(seq->getCallbackChannel(), nullptr);
    EXPECT_EQ(channel->retainCount(), 2u);
    // Releasing the sequence releases the sound slot's reference, leaving only the test's own.
    seq->release();
    EXPECT_EQ(channel->retainCount(), 1u);
    channel->release();
}

// Names match exactly and case-sensitively, and both lookups return the earliest sequence in list
// order.
TEST_F(LayoutModelTest, SequenceLookupsTakeTheFirstMatch)
{
    CCBAnimationManager* manager = new CCBAnimationManager();
    CCBSequence* first = addModelSequence(manager, "show", 4);
    addModelSequence(manager, "show", 9);
    CCBSequence* hide = addModelSequence(manager, "hide", 4);
    // "show" exists with ids 4 and 9; the one added first, id 4, wins.
    EXPECT_EQ(manager->getSequenceId("show"), 4);
    EXPECT_EQ(manager->getSequenceId("hide"), 4);
    EXPECT_EQ(manager->getSequenceId("Show"), -1);
    EXPECT_EQ(manager->getSequenceId("sho"), -1);
    // A null name gives -1 rather than a match.
    EXPECT_EQ(manager->getSequenceId(nullptr), -1);
    // Id 4 belongs to both "show" and "hide"; the earlier-added "show" is returned.
    EXPECT_EQ(manager->getSequence(4), first);
    EXPECT_NE(manager->getSequence(4), hide);
    EXPECT_EQ(manager->getSequence(9)->getSequenceId(), 9);
    // An id that no sequence has gives null.
    EXPECT_EQ(manager->getSequence(5), nullptr);
    manager->release();
}

// Base values are kept per node and per property name. moveAnimationsFromNode moves both these
// values and the node's sequence dictionary to another node.
TEST_F(LayoutModelTest, BaseValuesNodesAndTheirMove)
{
    CCBAnimationManager* manager = new CCBAnimationManager();
    CCNode* placeholder = CCNode::create();
    CCNode* embedded = CCNode::create();
    CCNode* stranger = CCNode::create();

    // A node whose record set no base value has none (and no dictionary at all).
    EXPECT_EQ(manager->getBaseValue(stranger, "position"), nullptr);

    // Made with create, so the autorelease pool holds a reference alongside the manager's.
    Recorder* oldValue = Recorder::create(log, "old");
    manager->setBaseValue(oldValue, placeholder, "opacity");
    EXPECT_EQ(manager->getBaseValue(placeholder, "opacity"), oldValue);
    EXPECT_EQ(manager->getBaseValue(placeholder, "color"), nullptr);
    CCBValue* newValue = CCBValue::create(static_cast<unsigned char>(7));
    // Setting the same node and property again replaces the stored value.
    manager->setBaseValue(newValue, placeholder, "opacity");
    EXPECT_EQ(manager->getBaseValue(placeholder, "opacity"), newValue);
    // The replaced value is dropped by the manager (the pool still holds it).
    EXPECT_EQ(oldValue->referenceCount(), 1u);

    CCDictionary* seqs = CCDictionary::create();
    // The dictionary is stored under the node; the lookups below use the node pointer cast to long
    // as the key.
    manager->addNode(placeholder, seqs);
    EXPECT_EQ(manager->getNodeSequences()->count(), 1u);

    manager->moveAnimationsFromNode(placeholder, embedded);
    EXPECT_EQ(manager->getBaseValue(placeholder, "opacity"), nullptr);
    EXPECT_EQ(manager->getBaseValue(embedded, "opacity"), newValue);
    EXPECT_EQ(manager->getNodeSequences()->objectForKey(reinterpret_cast<long>(placeholder)), nullptr);
    EXPECT_EQ(manager->getNodeSequences()->objectForKey(reinterpret_cast<long>(embedded)), seqs);
    // Moved, not copied: the old key is gone and the count stays 1.
    EXPECT_EQ(manager->getNodeSequences()->count(), 1u);

    // A node with nothing to move changes nothing.
    manager->moveAnimationsFromNode(stranger, placeholder);
    // Placeholder got nothing from the stranger, and embedded keeps its value.
    EXPECT_EQ(manager->getBaseValue(placeholder, "opacity"), nullptr);
    EXPECT_EQ(manager->getBaseValue(embedded, "opacity"), newValue);
    manager->release();
}

TEST_F(LayoutModelTest, ContainerSizeRootNodeAndScriptBookkeeping)
{
    CCBAnimationManager* manager = new CCBAnimationManager();
    manager->setRootContainerSize(CCSize(640, 960));
    // A null node falls back to the root container size, 640x960.
    EXPECT_EQ(manager->getContainerSize(nullptr).width, 640.0f);
    EXPECT_EQ(manager->getContainerSize(nullptr).height, 960.0f);
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(30, 40));
    // A real node gives its own content size, 30x40, not the root's.
    EXPECT_EQ(manager->getContainerSize(node).width, 30.0f);
    EXPECT_EQ(manager->getContainerSize(node).height, 40.0f);
    manager->setRootNode(node);
    EXPECT_EQ(manager->getRootNode(), node);
    // -1 is stored as given; the setter does no range check.
    manager->setAutoPlaySequenceId(-1);
    EXPECT_EQ(manager->getAutoPlaySequenceId(), -1);

    manager->setDocumentControllerName("Controller");
    manager->addDocumentCallbackName("onTap");
    manager->addDocumentCallbackNode(node);
    // The event is stored as a CCInteger, hence the cast when reading it back.
    manager->addDocumentCallbackControlEvents(32);
    manager->addDocumentOutletName("m_pLabel");
    manager->addDocumentOutletNode(node);
    EXPECT_EQ(manager->getDocumentControllerName(), "Controller");
    // Names are stored as CCString objects in the order added, so index 0 is the first name.
    EXPECT_STREQ(static_cast<CCString*>(manager->getDocumentCallbackNames()->objectAtIndex(0))->getCString(), "onTap");
    EXPECT_EQ(manager->getDocumentCallbackNodes()->objectAtIndex(0), node);
    EXPECT_EQ(static_cast<CCInteger*>(manager->getDocumentCallbackControlEvents()->objectAtIndex(0))->getValue(), 32);
    EXPECT_STREQ(static_cast<CCString*>(manager->getDocumentOutletNames()->objectAtIndex(0))->getCString(), "m_pLabel");
    EXPECT_EQ(manager->getDocumentOutletNodes()->objectAtIndex(0), node);
    manager->release();
}

// The manager retains a delegate only when it is also a CCObject; a plain delegate is kept as a
// bare pointer.
TEST_F(LayoutModelTest, DelegateIsRetainedOnlyWhenItIsAnObject)
{
    CCBAnimationManager* manager = new CCBAnimationManager();
    ObjectDelegate* object = new ObjectDelegate();
    manager->setDelegate(object);
    EXPECT_EQ(manager->getDelegate(), object);
    // 2 = the reference from new plus the manager's retain.
    EXPECT_EQ(object->retainCount(), 2u);
    // Setting the same delegate again adds no second retain.
    manager->setDelegate(object);
    EXPECT_EQ(object->retainCount(), 2u);

    PlainDelegate plain;
    // Switching to a plain delegate releases the previous object delegate, bringing it back to 1.
    manager->setDelegate(&plain);
    EXPECT_EQ(object->retainCount(), 1u);
    EXPECT_EQ(manager->getDelegate(), &plain);

    manager->setDelegate(object);
    // Releasing the manager releases the delegate it retained.
    manager->release();
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();

    CCBAnimationManager* other = new CCBAnimationManager();
    other->setDelegate(&plain);
    // Replacing a plain delegate with null has nothing to release and clears the pointer.
    other->setDelegate(nullptr);
    EXPECT_EQ(other->getDelegate(), nullptr);
    other->release();
}

// Calls go through the base interface pointers, so callbacks MinimalPage does not override answer
// with their base defaults.
TEST_F(LayoutModelTest, BindingInterfaceDefaults)
{
    MinimalPage* page = new MinimalPage();
    CCBSelectorResolver* resolver = page;
    CCBMemberVariableAssigner* assigner = page;
    // Not overridden: the base gives null for any call-func name.
    EXPECT_EQ(resolver->onResolveCCBCCCallFuncSelector(page, "onAnything"), nullptr);
    // Not overridden: the base custom-property hook returns false.
    EXPECT_FALSE(assigner->onAssignCCBCustomProperty(page, "key", CCBValue::create(1)));
    EXPECT_FALSE(assigner->onAssignCCBMemberVariable(page, "m_pUnknown", nullptr));

    // The resolved handler is a member-function pointer; calling it on the page with event 32 runs
    // onButton.
    SEL_CCControlHandler handler = resolver->onResolveCCBCCControlSelector(page, "onButton");
    ASSERT_NE(handler, nullptr);
    (page->*handler)(page, 32);
    EXPECT_EQ(page->lastEvent, 32u);
    // A null target fails the target == this check, so nothing resolves.
    EXPECT_EQ(resolver->onResolveCCBCCControlSelector(nullptr, "onButton"), nullptr);

    CCNodeLoaderListener* listener = page;
    listener->onNodeLoaded(nullptr, nullptr);
    EXPECT_EQ(page->loaded, 1);
    page->release();
}
