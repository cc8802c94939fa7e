/*
 * Exercises the scene manager that owns the running scene's top-level pages: pushing by node or by
 * page id, removing by tag or by node, and clearing them all. A table of cases runs in order
 * against one scene and checks the tags of the scene's direct children after each step, so every
 * expected list depends on the cases before it. Drawing tests check that the level decides which
 * page draws on top. A recording page checks that data, tag and level are already set when the
 * page enters.
 */
#include "WidgetTest.h"

#include "CCBFactory.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "LayoutWriter.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include <functional>

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Creates a bare node with the given tag, -1 when the tag does not matter.
CCNode* plain(int tag = -1)
{
    CCNode* node = CCNode::create();
    node->setTag(tag);
    return node;
}

// A full-screen layer of one colour.
CCLayerColor* colourLayer(unsigned char r, unsigned char g, unsigned char b)
{
    // 640 x 960, so the layer covers the centre pixel (320, 480) that the drawing test reads.
    return CCLayerColor::create(ccc4(r, g, b, 255), 640, 960);
}

class SceneManagerTest : public WidgetTest {};

TEST_F(SceneManagerTest, OneSceneRunsAndEveryOperationKeepsItsContract)
{
    EXPECT_EQ(CScenseManager::getInstance(), manager);
    EXPECT_EQ(manager->getScene(), director()->getRunningScene());
    CCScene* scene = manager->getScene();

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> tagsAfter; // the scene's children, in child order
    };
    CCNode* stranger = plain(2);
    // Retained so the test keeps its own reference through every case, including after holder
    // leaves the scene; it is released at the end.
    stranger->retain();
    CCNode* holder = plain();
    holder->addChild(stranger);
    CCNode* first = nullptr;
    const std::vector<Case> cases = {
        {"an id that cannot be built",
         [&] { EXPECT_EQ(manager->pushUI(CCB_ID_LOGIN, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_LOGIN), nullptr); },
         {}},
        {"an id out of range", [&] { EXPECT_EQ(manager->pushUIById(static_cast<CCB_ID>(155)), nullptr); }, {}},
        {"a null node", [&] { manager->pushUI(nullptr, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_TOAST); }, {}},
        {"two children with tag 2",
         [&] {
             first = plain();
             manager->pushUI(first, ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_TOAST);
             manager->pushUI(plain(), ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_TOAST);
             EXPECT_EQ(manager->getChildByTag(SCENSE_NODE_TAG_TOAST), first);
             EXPECT_EQ(manager->getChildrenByTag(SCENSE_NODE_TAG_TOAST).size(), 2u);
         },
         {2, 2}},
        {"a tag nobody carries", [&] { manager->removeUI(SCENSE_NODE_TAG_MARQUEE); }, {2, 2}},
        {"a node deeper in the tree",
         [&] {
             // holder becomes a direct child tagged as the main scene, and stranger sits one level
             // below it, so removeUI by node finds no direct child and stranger stays with holder.
             manager->pushUI(holder, ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE);
             manager->removeUI(stranger);
             EXPECT_EQ(stranger->getParent(), holder);
         },
         {2, 2, 20}},
        {"removal of tag 2 takes both", [&] { manager->removeUI(SCENSE_NODE_TAG_TOAST); }, {20}},
        {"removal of a node", [&] { manager->removeUI(holder); }, {}},
        {"everything",
         [&] {
             manager->pushUI(plain(), ZORDER_INSCENSE_BASE, SCENSE_NODE_TAG_MAIN_SCENE);
             manager->pushUI(plain(), ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
             manager->removeAllUIs();
             EXPECT_EQ(manager->getChildByTag(SCENSE_NODE_TAG_MAIN_SCENE), nullptr);
         },
         {}},
    };
    // After each action the direct children's tags are read in child order; a scene with no child
    // array counts as an empty list.
    for (const Case& c : cases) {
        c.act();
        std::vector<int> tags;
        if (scene->getChildren() != nullptr) {
            for (unsigned i = 0; i < scene->getChildrenCount(); ++i) {
                tags.push_back(static_cast<CCNode*>(scene->getChildren()->objectAtIndex(i))->getTag());
            }
        }
        EXPECT_EQ(tags, c.tagsAfter) << c.what;
    }
    stranger->release();
}

TEST_F(SceneManagerTest, HigherLevelsDrawAboveAndTheLaterOfEqualLevelsOnTop)
{
    // Red at the top level is pushed first and blue at the popup level second, yet red shows at
    // the centre, so level outranks push order.
    manager->pushUI(colourLayer(255, 0, 0), ZORDER_INSCENSE_TOP, SCENSE_NODE_TAG_NONE);
    manager->pushUI(colourLayer(0, 0, 255), ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    drawFrame();
    EXPECT_COLOR(320, 480, (RGBA{255, 0, 0, 255}), 0);

    manager->removeAllUIs();
    // With equal levels the later push, blue, draws over green.
    manager->pushUI(colourLayer(0, 255, 0), ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    manager->pushUI(colourLayer(0, 0, 255), ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
    drawFrame();
    EXPECT_COLOR(320, 480, (RGBA{0, 0, 255, 255}), 0);
}

// A page that records what it knew when it entered.
class EnteringPage : public CCLayer, public CCCBDelegate {
public:
    static EnteringPage* create()
    {
        auto* p = new EnteringPage();
        p->init();
        p->autorelease();
        return p;
    }
    // Logs only whether a pointer arrived, so the log shows that importData ran and with what kind
    // of argument.
    void importData(void* data) override { events.push_back(data != nullptr ? "import" : "import-null"); }
    void onEnter() override
    {
        CCLayer::onEnter();
        // Tag and level are read at entry, so the log proves both were set before the page joined
        // the scene.
        events.push_back("enter tag=" + std::to_string(getTag()) + " z=" + std::to_string(getZOrder()));
    }
    std::vector<std::string> events;
};

TEST_F(SceneManagerTest, APagePushedByIdHasItsDataTagAndLevelWhenItEnters)
{
    CCNodeLoaderLibrary* shared = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    CCCBFactory::getInstance();
    // The library keeps the first loader of a name: the page's own goes first, and comes back.
    shared->unregisterCCNodeLoader("MailPopUp");
    shared->registerCCNodeLoader("MailPopUp", CLayerTemplateLoader<EnteringPage>::loader());
    LayoutNode root;
    root.className = "MailPopUp";
    LayoutDocument doc;
    doc.root = root;
    roots->write(roots->res() + "/MailPopUp.ccbi", writeLayout(doc));

    // The page gets a pointer to this local; importData only records that it was not null.
    int data = 7;
    auto* page = dynamic_cast<EnteringPage*>(
        manager->pushUI(CCB_ID_MAIL_POP_UP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_GOODS_INFO, &data, nullptr));
    // Pushed by id alone with null data, the page gets whatever tag and level pushUIById chooses;
    // the second expected log records them.
    auto* byId = dynamic_cast<EnteringPage*>(manager->pushUIById(CCB_ID_MAIL_POP_UP, nullptr, nullptr));
    // The page's own loader is restored only when the id has one, and before the ASSERTs, so an
    // early return cannot leave the recording loader registered.
    shared->unregisterCCNodeLoader("MailPopUp");
    if (CCNodeLoader* own = getCCBLoader(CCB_ID_MAIL_POP_UP)) {
        shared->registerCCNodeLoader("MailPopUp", own);
    }
    ASSERT_NE(page, nullptr);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(page->events, (std::vector<std::string>{"import", "enter tag=39 z=5"}));
    EXPECT_EQ(byId->events, (std::vector<std::string>{"import-null", "enter tag=-1 z=3"}));
    EXPECT_EQ(page->getParent(), manager->getScene());
}

} // namespace
