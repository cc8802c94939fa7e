/*
 * Checks the scene hosts that network handling and toasts go through. A marquee message sent twice
 * through a push host builds its page only once and leaves one marquee child at the top level.
 * Toasts from two different host types end up as a single toast node that shows the later text.
 * The first test swaps the shared node loader for a counting class and writes a one-node layout
 * file, so the factory builds the counted class.
 */
#include "WidgetTest.h"

#include "CCBFactory.h"
#include "CommonNetworkCenter.h"
#include "LayoutWriter.h"
#include "SceneHosts.h"
#include "TSToast.h"

#include "CCBReader/CCNodeLoaderLibrary.h"
#include "label_nodes/CCLabelTTF.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Each create adds one to built, so the test can count how many pages the factory built for the
// marquee name.
class CountedMarquee : public CCLayer {
public:
    static CountedMarquee* create()
    {
        auto* p = new CountedMarquee();
        p->init();
        p->autorelease();
        ++built;
        return p;
    }
    static int built;
};
int CountedMarquee::built = 0;

class SceneHostsTest : public WidgetTest {};

TEST_F(SceneHostsTest, TheMarqueePushBuildsPage154Once)
{
    // Creating the factory first makes its own registration of the name happen before the swap
    // below, so the counting loader is the one in place when the page is built.
    CCCBFactory::getInstance();
    CCNodeLoaderLibrary* shared = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    // In place of the real marquee, which the factory registered; put back at the end.
    shared->unregisterCCNodeLoader("FullServiceAnnoucement");
    shared->registerCCNodeLoader("FullServiceAnnoucement", CLayerTemplateLoader<CountedMarquee>::loader());
    LayoutNode root;
    root.className = "FullServiceAnnoucement";
    LayoutDocument doc;
    doc.root = root;
    // The layout's root only names the class, so reading it builds one node through whichever
    // loader is registered for that name.
    roots->write(roots->res() + "/FullServiceAnnoucement.ccbi", writeLayout(doc));

    CScenePushHost host;
    CCommonNetworkCenter handler;
    handler.setHost(&host);
    // built is static and outlives each test, so it is zeroed after setup and just before the two
    // messages.
    CountedMarquee::built = 0;
    handler.doWithNetworkData(10013, "跑马灯");
    handler.doWithNetworkData(10013, "第二条");
    // The real loader goes back before any ASSERT, which would return early and leave the counting
    // loader registered for later tests.
    shared->unregisterCCNodeLoader("FullServiceAnnoucement");
    shared->registerCCNodeLoader("FullServiceAnnoucement", getCCBLoader(CCB_ID_FULL_SERVICE_ANNOUCEMENT));
    EXPECT_EQ(CountedMarquee::built, 1);
    ASSERT_EQ(manager->getChildrenByTag(SCENSE_NODE_TAG_MARQUEE).size(), 1u);
    EXPECT_EQ(manager->getChildByTag(SCENSE_NODE_TAG_MARQUEE)->getZOrder(), ZORDER_INSCENSE_TOP);
}

TEST_F(SceneHostsTest, BothHostsToastThroughTheOneToast)
{
    CScenePushHost push;
    CSceneNetworkCenterHost centre;
    push.toast("一", 1.0f, ccc3(255, 255, 255));
    centre.toast("二", 1.0f, ccc3(255, 255, 255));
    // Only one toast node exists after both calls, and its label shows the second text, so the
    // second host reused or replaced the first host's toast.
    ASSERT_EQ(manager->getChildrenByTag(SCENSE_NODE_TAG_TOAST).size(), 1u);
    auto* toast = dynamic_cast<TSToast*>(manager->getChildByTag(SCENSE_NODE_TAG_TOAST));
    ASSERT_NE(toast, nullptr);
    EXPECT_STREQ(toast->getLabel()->getString(), "二");
    EXPECT_TRUE(push.hasSceneChild(SCENSE_NODE_TAG_TOAST));
    EXPECT_FALSE(push.hasSceneChild(SCENSE_NODE_TAG_MARQUEE));
}

} // namespace
