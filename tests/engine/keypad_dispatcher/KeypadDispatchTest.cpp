/*
 * Checks how CCKeypadDispatcher keeps one handler per added delegate, how the director owns and
 * swaps its dispatcher, and how CCLayer joins and leaves the dispatcher as its keypad flag and
 * running state change. Handlers are autoreleased, so the test that reads retain counts pushes a
 * pool of its own and pops it before checking.
 */
#include "EngineTest.h"

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

// A delegate that is also reference counted, so retain counts show when a handler holds it.
class KeyObject : public CCObject, public CCKeypadDelegate {};

// Counts the handlers whose delegate is the given one by scanning the dispatcher's list in order.
int handlersOf(CCKeypadDispatcher* dispatcher, CCKeypadDelegate* delegate)
{
    int count = 0;
    for (unsigned int i = 0; i < dispatcher->getDelegates()->count(); ++i) {
        if (static_cast<CCKeypadHandler*>(dispatcher->getDelegates()->objectAtIndex(i))->getDelegate() == delegate) {
            ++count;
        }
    }
    return count;
}

class KeypadDispatchTest : public EngineTest {};

} // namespace

TEST_F(KeypadDispatchTest, HandlersRetainTheirDelegateAndTwiceAddedIsTwiceHeld)
{
    // Handlers are autoreleased: a pool of our own lets the counts settle.
    CCPoolManager::sharedPoolManager()->push();
    auto* dispatcher = new CCKeypadDispatcher();
    auto* a = new KeyObject();
    auto* b = new KeyObject();
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(a);
    // A null delegate adds nothing, so three handlers remain for two delegates.
    dispatcher->addDelegate(nullptr);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(dispatcher->getDelegates()->count(), 3u);
    EXPECT_EQ(handlersOf(dispatcher, a), 2);
    // One reference from new plus one from each of a's two handlers.
    EXPECT_EQ(a->retainCount(), 3u);

    CCPoolManager::sharedPoolManager()->push();
    dispatcher->removeDelegate(a);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(handlersOf(dispatcher, a), 1) << "one removal takes one handler";
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(static_cast<CCKeypadHandler*>(dispatcher->getDelegates()->objectAtIndex(0))->getDelegate(),
              static_cast<CCKeypadDelegate*>(b))
        << "the first handler of a went, order kept";
    dispatcher->removeDelegate(nullptr);
    auto* unknown = new KeyObject();
    // Removing a delegate that was never added leaves the list as it was.
    dispatcher->forceRemoveDelegate(unknown);
    unknown->release();
    EXPECT_EQ(dispatcher->getDelegates()->count(), 2u);

    // Destroying the dispatcher drops its handlers, which release their delegates back to the
    // test's single reference.
    dispatcher->release();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
}

TEST_F(KeypadDispatchTest, DirectorOwnsOneAndSetterSwaps)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCKeypadDispatcher* first = director->getKeypadDispatcher();
    ASSERT_NE(first, nullptr);
    // Re-setting the dispatcher the director already holds leaves the director's single reference
    // in place.
    director->setKeypadDispatcher(first);
    EXPECT_EQ(first->retainCount(), 1u) << "setting the same one keeps it alive";
    auto* other = new CCKeypadDispatcher();
    director->setKeypadDispatcher(other);
    EXPECT_EQ(director->getKeypadDispatcher(), other);
    // One reference from new and one taken by the director.
    EXPECT_EQ(other->retainCount(), 2u);
    other->release();
}

TEST_F(KeypadDispatchTest, LayerRegistersWhileRunningWithKeypadEnabled)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCKeypadDispatcher* dispatcher = director->getKeypadDispatcher();
    CCScene* scene = CCScene::create();
    CCLayer* early = CCLayer::create();
    CCLayer* late = CCLayer::create();
    early->setKeypadEnabled(true);
    EXPECT_EQ(handlersOf(dispatcher, early), 0) << "not running: only the flag";
    scene->addChild(early);
    scene->addChild(late);
    // Entering the scene registers children whose flag is already set; late has no flag yet.
    scene->onEnter();
    EXPECT_EQ(handlersOf(dispatcher, early), 1);
    EXPECT_EQ(handlersOf(dispatcher, late), 0);

    late->setKeypadEnabled(true);
    late->setKeypadEnabled(true);
    EXPECT_EQ(handlersOf(dispatcher, late), 1) << "an unchanged flag registers nothing more";
    // Clearing the flag while running removes the layer's handler at once.
    late->setKeypadEnabled(false);
    EXPECT_EQ(handlersOf(dispatcher, late), 0);

    // init keeps the keypad flag as it was.
    early->init();
    EXPECT_TRUE(early->isKeypadEnabled());

    // Leaving the scene unregisters every layer, so the dispatcher ends empty.
    scene->onExit();
    EXPECT_EQ(dispatcher->getDelegates()->count(), 0u);
}
