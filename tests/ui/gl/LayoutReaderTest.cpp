/*
 * Reads binary layouts that the tests write with writeLayout or take from compiled fixtures, and
 * checks the node trees the reader builds. Each read uses a fresh reader on a loader library owned
 * by the test. The cases cover unit conversion against the parent or the read's size, which
 * properties reach a loader, the order of outlet bindings and loaded notices, and embedded layouts
 * with their cycle, count, depth and path limits. They also cover damaged and mutated bytes, the
 * page factory, and rereading files that changed on disk. SetUp registers the default and probe
 * loaders and clears the probe event list that many checks inspect.
 */
#include "LayoutTestSupport.h"
#include "LayoutWriter.h"
#include "ProbeNodes.h"
#include "UiGLTest.h"

#include "CCBFactory.h"
#include "CCBReader/CCBFileLoader.h"
#include "CCBReader/CCLayerLoader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Builds one layout record. memberKind 0 with an empty name binds no outlet; kind 1 binds to the
// file root and kind 2 to the owner, as BindingOrderAcrossThreeLevels checks.
LayoutNode node(const std::string& className, std::vector<LayoutProperty> props = {},
                std::vector<LayoutNode> children = {}, unsigned memberKind = 0, const std::string& memberName = "")
{
    LayoutNode n;
    n.className = className;
    n.properties = std::move(props);
    n.children = std::move(children);
    n.memberKind = memberKind;
    n.memberName = memberName;
    return n;
}

// A position property: two floats followed by the type as an unsigned scalar. size below has the
// same shape for contentSize.
LayoutProperty position(double x, double y, long long type)
{
    return layoutProperty("Position", "position", {LayoutScalar::f(x), LayoutScalar::f(y), LayoutScalar::u(type)});
}

LayoutProperty size(double w, double h, long long type)
{
    return layoutProperty("Size", "contentSize", {LayoutScalar::f(w), LayoutScalar::f(h), LayoutScalar::u(type)});
}

// Serialises a document with this root; autoPlay stays at -1 unless the caller passes another
// value.
std::string file(const LayoutNode& root, long long autoPlay = -1)
{
    LayoutDocument doc;
    doc.root = root;
    doc.autoPlay = autoPlay;
    return writeLayout(doc);
}

class LayoutReaderTest : public UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        library = CCNodeLoaderLibrary::library();
        // The fixture's own reference is matched by the release in TearDown, so the library
        // outlives every read in the test.
        library->retain();
        library->registerDefaultCCNodeLoaders();
        registerProbeLoaders(library);
        // Probe events build up across reads, so each test starts from an empty list.
        probeEvents().clear();
    }
    void TearDown() override
    {
        library->release();
        // Popping the pool releases whatever the test's reads left autoreleased, before the base
        // tears down the view.
        CCPoolManager::sharedPoolManager()->pop();
        UiGLTest::TearDown();
    }

    // Writes into the resource folder, where read finds the file by name.
    void put(const std::string& name, const std::string& bytes) { roots->write(roots->res() + "/" + name, bytes); }

    // Reads a file by name on the test library; the reader is released at once, as the factory does.
    CCNode* read(const char* name, CCObject* owner = nullptr, CCSize parent = CCSize(640, 960))
    {
        auto* reader = new CCBReader(library, nullptr, nullptr, nullptr);
        CCNode* root = reader->readNodeGraphFromFile(name, owner, parent);
        // The reader is released before the tree is examined, so every check also shows that the
        // built nodes do not need the reader alive.
        reader->release();
        return root;
    }

    CCNodeLoaderLibrary* library = nullptr;
};

bool same(const CCPoint& a, const CCPoint& b)
{
    // Exact comparison through equals, for values the reader should produce exactly.
    return a.equals(b);
}
bool same(const CCSize& a, const CCSize& b)
{
    return a.equals(b);
}

CCNode* childAt(CCNode* parent, unsigned index)
{
    // Checks neither the index nor the type; each caller uses an index its own layout guarantees.
    return static_cast<CCNode*>(parent->getChildren()->objectAtIndex(index));
}

TEST_F(LayoutReaderTest, PositionAndSizeTypesConvertAgainstTheParentAndTheFileRoot)
{
    // Worked values against the 640 × 960 parent. Type 1 keeps x and measures y from the top: 960
    // - 20 = 940. Type 2 measures both from the far edges: 640 - 10 = 630. Type 3 gives (630, 20).
    // For sizes, type 1 takes both sides as percents (50% of 640 = 320, 100% of 960 = 960). Type 2
    // insets them: 640 - 20 = 620 and 960 - 40 = 920. Type 3 takes the width as a percent, and
    // type 4 takes the height as one. Type 5 acts like 0, and type 7 leaves the position at (0,
    // 0).
    struct Case {
        long long type;
        CCPoint position;
        CCSize size;
    };
    // Position (10, 20) or (50, 33.3) for percent; size (20, 40) or (50, 100) for percents.
    const Case cases[] = {
        {0, CCPoint(10, 20), CCSize(20, 40)},     {1, CCPoint(10, 940), CCSize(320, 960)},
        {2, CCPoint(630, 940), CCSize(620, 920)}, {3, CCPoint(630, 20), CCSize(320, 100)},
        {4, CCPoint(320, 319), CCSize(50, 960)},  {5, CCPoint(10, 20), CCSize(20, 40)},
        {7, CCPoint(0, 0), CCSize(20, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Only type 4 gives the position in percents, so its input changes to (50, 33.3).
        const bool percent = c.type == 4;
        // Types 1, 3 and 4 take at least one size side as a percent, so their input is (50, 100).
        const bool sizePercent = c.type == 1 || c.type == 3 || c.type == 4;
        LayoutNode inner = node("CCNode", {position(percent ? 50 : 10, percent ? 33.3 : 20, c.type),
                                           sizePercent ? size(50, 100, c.type) : size(20, 40, c.type)});
        // The root's 640 × 960 content size is the parent size the child converts against.
        put("conv.ccbi", file(node("CCNode", {size(640, 960, 0)}, {inner})));
        CCNode* root = read("conv");
        ASSERT_NE(root, nullptr);
        CCNode* child = childAt(root, 0);
        EXPECT_FLOAT_EQ(child->getPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(child->getPosition().y, c.position.y);
        EXPECT_FLOAT_EQ(child->getContentSize().width, c.size.width);
        EXPECT_FLOAT_EQ(child->getContentSize().height, c.size.height);

        // The same record as a file root measures against the size the read was given.
        put("conv_root.ccbi", file(inner));
        // This read gets the default 640 × 960 parent size, so the expected position is the same
        // as for the child.
        CCNode* fileRoot = read("conv_root");
        ASSERT_NE(fileRoot, nullptr);
        EXPECT_FLOAT_EQ(fileRoot->getPosition().x, c.position.x);
        EXPECT_FLOAT_EQ(fileRoot->getPosition().y, c.position.y);
    }
}

// Logs every handle call it gets, then lets the base act.
class RecordingLoader : public CCNodeLoader {
public:
    // Returned autoreleased; after the pool drains, the library's registration is what keeps it.
    static RecordingLoader* loader()
    {
        auto* l = new RecordingLoader();
        l->autorelease();
        return l;
    }
    std::vector<std::string> calls;

protected:
    void onHandlePropTypePosition(CCNode* n, CCNode* p, const char* name, CCPoint v, CCBReader* r) override
    {
        // Position and Integer are recorded and then passed to the base, so the node still gets
        // them. FntFile, Block and BlockCCControl are only recorded.
        calls.push_back(std::string("Position:") + name);
        CCNodeLoader::onHandlePropTypePosition(n, p, name, v, r);
    }
    void onHandlePropTypeFntFile(CCNode*, CCNode*, const char* name, const char* v, CCBReader*) override
    {
        calls.push_back(std::string("FntFile:") + name + "=" + v);
    }
    void onHandlePropTypeInteger(CCNode* n, CCNode* p, const char* name, int v, CCBReader* r) override
    {
        calls.push_back(std::string("Integer:") + name + "=" + std::to_string(v));
        CCNodeLoader::onHandlePropTypeInteger(n, p, name, v, r);
    }
    void onHandlePropTypeBlock(CCNode*, CCNode*, const char* name, BlockData* b, CCBReader*) override
    {
        // Records whether the block arrived resolved; a block whose target scalar is 0 in the
        // layout arrives null.
        calls.push_back(std::string("Block:") + name + (b != nullptr ? "=resolved" : "=null"));
    }
    void onHandlePropTypeBlockCCControl(CCNode*, CCNode*, const char* name, BlockCCControlData* b, CCBReader*) override
    {
        // Records the event mask, which is 32 in the layout below.
        calls.push_back(std::string("BlockCCControl:") + name + "=" + std::to_string(b->mControlEvents));
    }
};

TEST_F(LayoutReaderTest, PlatformBytesUnknownNamesAndTypes)
{
    RecordingLoader* loader = RecordingLoader::loader();
    library->registerCCNodeLoader("Recorded", loader);
    // The position carries platform 2 and the tag platform 1; the rest use the default. Of the two
    // fntFile values, only the plain relative name should reach the loader. The absolute fontName
    // and the Degrees property "spin" should only be logged. Block targets 1 and 0 give one
    // resolved block and one null block.
    LayoutNode root = node(
        "ProbeLayer", {size(640, 960, 0)},
        {node("Recorded", {layoutProperty("Position", "position",
                                          {LayoutScalar::f(10), LayoutScalar::f(20), LayoutScalar::u(1)}, 2),
                           layoutProperty("Integer", "tag", {LayoutScalar::i(5)}, 1),
                           layoutProperty("Integer", "level", {LayoutScalar::i(9)}),
                           layoutProperty("FntFile", "fntFile", {LayoutScalar::s("fonts/a.fnt")}),
                           layoutProperty("FntFile", "fntFile", {LayoutScalar::s("../up.fnt")}),
                           layoutProperty("FontTTF", "fontName", {LayoutScalar::s("/etc/f.ttf")}),
                           layoutProperty("Degrees", "spin", {LayoutScalar::f(3)}),
                           layoutProperty("Block", "block", {LayoutScalar::s("onTap"), LayoutScalar::u(1)}),
                           layoutProperty("BlockCCControl", "ccControl",
                                          {LayoutScalar::s("onPress"), LayoutScalar::u(1), LayoutScalar::u(32)}),
                           layoutProperty("Block", "block", {LayoutScalar::s("onNothing"), LayoutScalar::u(0)})})});
    put("props.ccbi", file(root));
    // Captures stderr so the reader's warnings can be searched afterwards.
    testing::internal::CaptureStderr();
    CCNode* page = read("props");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(page, nullptr);
    CCNode* child = childAt(page, 0);
    // Platform 2: decoded, not handed over, the position still set by the parse.
    EXPECT_TRUE(same(child->getPosition(), CCPoint(10, 940)));
    // The platform-1 tag reaches the base loader, which applies 5.
    EXPECT_EQ(child->getTag(), 5);
    // Position is missing from the calls, so the platform-2 property was not handed to the loader;
    // the rest keep their order in the file.
    EXPECT_EQ(loader->calls,
              (std::vector<std::string>{"Integer:tag=5", "Integer:level=9", "FntFile:fntFile=fonts/a.fnt",
                                        "Block:block=resolved", "BlockCCControl:ccControl=32", "Block:block=null"}));
    EXPECT_NE(log.find("Unexpected property: 'spin'!"), std::string::npos) << log;
    // Font names from a layout that leave the resource folders are not handed over.
    EXPECT_NE(log.find("'../up.fnt' is not a plain relative name"), std::string::npos) << log;
    EXPECT_NE(log.find("'/etc/f.ttf' is not a plain relative name"), std::string::npos) << log;
    // The rejected font name is reported only as not plain, not also as an unexpected property.
    EXPECT_EQ(log.find("Unexpected property: 'fontName'"), std::string::npos) << log;

    // An unknown type id fails the whole file.
    LayoutNode bad = node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(1)})});
    // Added by hand with type id 40 and the name "odd", a type the reader does not know.
    bad.properties.push_back(LayoutProperty{40, "odd", 0, {LayoutScalar::u(1)}});
    put("badtype.ccbi", file(bad));
    testing::internal::CaptureStderr();
    // One unknown type fails the whole read: the result is null, not a partial tree.
    EXPECT_EQ(read("badtype"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unexpected property type: '40'!"), std::string::npos);
}

TEST_F(LayoutReaderTest, BindingOrderAcrossThreeLevels)
{
    LayoutNode leaf =
        node("ProbeNode", {layoutProperty("String", "probeName", {LayoutScalar::s("leaf")})}, {}, 1, "m_pLeaf");
    LayoutNode middle =
        node("ProbeNode", {layoutProperty("String", "probeName", {LayoutScalar::s("middle")})}, {leaf}, 2, "m_pOwned");
    LayoutNode root = node("ProbeLayer", {layoutProperty("String", "probeName", {LayoutScalar::s("page")})}, {middle});
    put("bind.ccbi", file(root));
    // The owner receives the kind-2 outlet.
    ProbeLayer* owner = ProbeLayer::create();
    CCNode* page = read("bind", owner);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> order;
    for (const ProbeEvent& e : probeEvents()) {
        order.push_back(e.kind + ":" + e.name);
        if (e.name == "m_pLeaf") {
            EXPECT_EQ(e.target, page); // kind 1: the file root
        }
        if (e.name == "m_pOwned") {
            EXPECT_EQ(e.target, owner); // kind 2: the owner
        }
    }
    // Custom properties and outlet bindings come while the nodes are read, top down. The loaded
    // notices come after all of them, from the leaf up to the page.
    EXPECT_EQ(order,
              (std::vector<std::string>{"custom:probeName", "member:m_pOwned", "custom:probeName", "member:m_pLeaf",
                                        "custom:probeName", "loaded:leaf", "loaded:middle", "loaded:page"}));
}

TEST_F(LayoutReaderTest, EmbeddedLayoutsSpliceBindAndHoldTheirOwnManagers)
{
    put("probe_page.ccbi", compiledLayoutFixture("probe_page"));
    put("probe_child.ccbi", compiledLayoutFixture("probe_child"));
    CCNode* page = read("probe_page");
    ASSERT_NE(page, nullptr);
    // Index 2 of the fixture page holds the embedded layout's root, spliced in where its
    // placeholder stood.
    CCNode* embedded = childAt(page, 2);
    ASSERT_NE(dynamic_cast<ProbeNode*>(embedded), nullptr);
    EXPECT_EQ(embedded->getTag(), 7);
    EXPECT_TRUE(same(embedded->getPosition(), CCPoint(100, 100)));
    EXPECT_TRUE(embedded->isVisible());
    auto* pageManager = dynamic_cast<CCBAnimationManager*>(page->getUserObject());
    auto* childManager = dynamic_cast<CCBAnimationManager*>(embedded->getUserObject());
    ASSERT_NE(pageManager, nullptr);
    ASSERT_NE(childManager, nullptr);
    // Each layout read, embedded or not, keeps its own manager as its root's user object.
    EXPECT_NE(pageManager, childManager);
    EXPECT_EQ(childManager->getRootNode(), embedded);
    // The embedded root's container is the placeholder's parent.
    EXPECT_TRUE(same(childManager->getRootContainerSize(), CCSize(640, 960)));
    // Nodes that are not layout roots carry no manager.
    EXPECT_EQ(childAt(page, 0)->getUserObject(), nullptr);
    EXPECT_EQ(childAt(embedded, 0)->getUserObject(), nullptr);
    int loadedChild = 0;
    for (const ProbeEvent& e : probeEvents()) {
        loadedChild += e.kind == "loaded" && e.name == "child" ? 1 : 0;
        if (e.name == "m_pInner") {
            EXPECT_EQ(e.target, embedded);
        }
    }
    // The embedded root gets exactly one loaded notice.
    EXPECT_EQ(loadedChild, 1);
    // The running auto-play holds the page's manager until the tree is cleaned.
    page->cleanup();
}

TEST_F(LayoutReaderTest, CyclesAndUnreadableEmbeddedLayoutsKeepAnEmptyPlaceholder)
{
    // "self" embeds itself, a and b embed each other, "missing" names an absent file, and "escape"
    // names a path outside the resource folder.
    put("self.ccbi", compiledLayoutFixture("self"));
    LayoutNode a =
        node("CCNode", {}, {node("CCBFile", {layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s("b.ccbi")})})});
    LayoutNode b =
        node("CCNode", {}, {node("CCBFile", {layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s("a.ccbi")})})});
    put("a.ccbi", file(a));
    put("b.ccbi", file(b));
    LayoutNode missing =
        node("CCNode", {},
             {node("CCBFile", {layoutProperty("Integer", "tag", {LayoutScalar::i(4)}),
                               layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s("none.ccbi")})})});
    put("missing.ccbi", file(missing));
    LayoutNode escape =
        node("CCNode", {}, {node("CCBFile", {layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s("../a.ccbi")})})});
    put("escape.ccbi", file(escape));
    for (const char* name : {"self", "a", "missing", "escape"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        CCNode* root = read(name);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(root, nullptr);
        // Down to the placeholder that could not be filled: an empty CCBFile.
        CCNode* n = childAt(root, 0);
        // Each spliced root has a single child, so the walk goes down through them until it meets
        // the placeholder that could not be filled.
        while (dynamic_cast<CCBFile*>(n) == nullptr) {
            ASSERT_EQ(n->getChildrenCount(), 1u);
            n = childAt(n, 0);
        }
        EXPECT_EQ(n->getChildrenCount(), 0u);
        // The placeholder holds no node.
        EXPECT_EQ(static_cast<CCBFile*>(n)->getCCBFileNode(), nullptr);
        // Every refusal writes a line to stderr.
        EXPECT_FALSE(log.empty());
    }
}

// Found by fuzz_layout: percentages past the int range were converted through an int.
TEST_F(LayoutReaderTest, PercentagesPastTheIntRangeStayFloats)
{
    // 1e26 percent of 640 is 6.4e26, far beyond INT_MAX. Position type 4 and size type 1 both take
    // percents.
    put("huge.ccbi", file(node("CCNode", {position(1e26, -1e26, 4), size(1e30, 2e24, 1)})));
    CCNode* child = read("huge");
    ASSERT_NE(child, nullptr);
    // The expectations are computed in float, the same as the reader's result.
    EXPECT_FLOAT_EQ(child->getPosition().x, 640 * 1e26f / 100);
    EXPECT_FLOAT_EQ(child->getPosition().y, 960 * -1e26f / 100);
    EXPECT_FLOAT_EQ(child->getContentSize().width, 640 * 1e30f / 100);
    EXPECT_FLOAT_EQ(child->getContentSize().height, 960 * 2e24f / 100);
}

// Found by fuzz_layout: a script-controlled layout whose root was its own document outlet or
// held its own document callback kept the root and its manager alive, each holding the other.
TEST_F(LayoutReaderTest, AScriptControlledRootIsNotItsOwnDocumentOutletOrCallback)
{
    // Target scalar 1, the same value that gave a resolved block in the property test.
    const auto block = [](const char* name) {
        return layoutProperty("Block", "block", {LayoutScalar::s(name), LayoutScalar::u(1)});
    };
    const auto control = [](const char* name) {
        return layoutProperty("BlockCCControl", "ccControl",
                              {LayoutScalar::s(name), LayoutScalar::u(1), LayoutScalar::u(32)});
    };
    LayoutDocument doc;
    doc.scriptControlled = true;
    // The root names itself as outlet m_pRoot and holds two callbacks; its child has outlet
    // m_pChild and one callback.
    doc.root = node("CCLayer", {block("onRootTap"), control("onRootPress")},
                    {node("CCNode", {block("onChildTap")}, {}, 1, "m_pChild")}, 1, "m_pRoot");
    put("script.ccbi", writeLayout(doc));
    // A fresh pool catches what this read autoreleases, so popping it at the end frees the root if
    // nothing else holds it.
    CCPoolManager::sharedPoolManager()->push();
    testing::internal::CaptureStderr();
    CCNode* root = read("script");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    auto* manager = dynamic_cast<CCBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    // Only the child's outlet is recorded; the root's own outlet is refused with a logged line.
    ASSERT_EQ(manager->getDocumentOutletNodes()->count(), 1u);
    EXPECT_EQ(manager->getDocumentOutletNodes()->objectAtIndex(0), childAt(root, 0));
    EXPECT_NE(log.find("cannot be its own outlet 'm_pRoot'"), std::string::npos);
    // Callbacks are filtered the same way: the child's onChildTap stays, and the root's onRootTap
    // and onRootPress are refused.
    ASSERT_EQ(manager->getDocumentCallbackNodes()->count(), 1u);
    EXPECT_EQ(manager->getDocumentCallbackNodes()->objectAtIndex(0), childAt(root, 0));
    EXPECT_STREQ(static_cast<CCString*>(manager->getDocumentCallbackNames()->objectAtIndex(0))->getCString(),
                 "onChildTap");
    EXPECT_NE(log.find("cannot hold its own callback 'onRootTap'"), std::string::npos);
    EXPECT_NE(log.find("cannot hold its own callback 'onRootPress'"), std::string::npos);
    // Only the pool holds the root: draining it frees the root and its manager.
    EXPECT_EQ(root->retainCount(), 1u);
    CCPoolManager::sharedPoolManager()->pop();
}

// Ten files, each embedding the next four times, would be 4^10 reads without a bound on the count.
TEST_F(LayoutReaderTest, EmbeddedLayoutsOfOneReadAreCounted)
{
    const int kLevels = 10;
    for (int level = 0; level < kLevels; ++level) {
        std::vector<LayoutNode> children;
        // The last level embeds nothing, so fan9 is a plain file.
        for (int copy = 0; level + 1 < kLevels && copy < 4; ++copy) {
            const std::string next = "fan" + std::to_string(level + 1) + ".ccbi";
            children.push_back(node("CCBFile", {layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s(next)})}));
        }
        put("fan" + std::to_string(level) + ".ccbi", file(node("CCNode", {}, children)));
    }
    // Counts the embedded layout roots below a node: each holds its own manager.
    std::function<int(CCNode*)> embedded = [&](CCNode* n) {
        // Converting the cast's result to int counts 1 for any node holding a manager, the top
        // root included.
        int count = dynamic_cast<CCBAnimationManager*>(n->getUserObject()) != nullptr;
        // The null check covers nodes that were never given any children.
        for (unsigned i = 0; n->getChildren() != nullptr && i < n->getChildrenCount(); ++i) {
            count += embedded(childAt(n, i));
        }
        return count;
    };
    // The second pass must get the same count, so the bound applies to one read and does not carry
    // over to the next.
    for (int pass = 0; pass < 2; ++pass) {
        testing::internal::CaptureStderr();
        CCNode* root = read("fan0");
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(root, nullptr);
        // The top root plus kCCBMaxEmbeddedFiles embedded roots. Placeholders past the count stay
        // empty, and the log says so.
        EXPECT_EQ(embedded(root), kCCBMaxEmbeddedFiles + 1);
        EXPECT_NE(log.find("embedded layouts read already"), std::string::npos);
    }
}

TEST_F(LayoutReaderTest, EntryNamesMissingFilesShadowsAndUnknownClasses)
{
    put("min.ccbi", file(node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(1)})})));
    put("up.CCBI.ccbi", file(node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(2)})})));
    ASSERT_NE(read("min"), nullptr);
    // A name with or without ".ccbi" reads the same file.
    EXPECT_EQ(read("min.ccbi")->getTag(), 1);
    // "up.CCBI" does not count as having the extension: ".ccbi" is added, which finds the file
    // written as "up.CCBI.ccbi".
    EXPECT_EQ(read("up.CCBI")->getTag(), 2);
    // A null, empty or absent name gives null.
    EXPECT_EQ(read(nullptr), nullptr);
    EXPECT_EQ(read(""), nullptr);
    EXPECT_EQ(read("absent"), nullptr);

    // A downloaded copy in the writable folder shadows the packaged one, as the client's search
    // paths put the update folder first.
    CCFileUtils::sharedFileUtils()->setSearchPaths({roots->writable() + "/"});
    // The packaged copy has tag 1 and the writable copy has tag 9, so the tag shows which one was
    // read.
    put("shadow.ccbi", file(node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(1)})})));
    roots->write(roots->writable() + "/shadow.ccbi",
                 file(node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(9)})})));
    EXPECT_EQ(read("shadow")->getTag(), 9);

    put("unknown.ccbi", file(node("CCNode", {}, {node("Mystery")})));
    testing::internal::CaptureStderr();
    EXPECT_EQ(read("unknown"), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no corresponding node loader for Mystery"), std::string::npos) << log;
    // The class name appears only once in the whole log, so the failure is reported once.
    EXPECT_EQ(log.find("Mystery"), log.rfind("Mystery"));
}

TEST_F(LayoutReaderTest, LoaderLibraryRegistrationAndPurge)
{
    // Both calls return one shared instance.
    EXPECT_EQ(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary(), CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    CCNodeLoader* first = CCNodeLoader::loader();
    CCNodeLoader* second = CCNodeLoader::loader();
    CCNodeLoaderLibrary* own = CCNodeLoaderLibrary::library();
    own->registerCCNodeLoader("X", first);
    // A second registration under the same name is ignored. The first loader stays, and the second
    // gains no reference, keeping the one it was created with.
    own->registerCCNodeLoader("X", second);
    EXPECT_EQ(own->getCCNodeLoader("X"), first);
    EXPECT_EQ(second->retainCount(), 1u);

    // With CCLayer's loader gone from the test library, a layout of that class cannot be read.
    library->unregisterCCNodeLoader("CCLayer");
    put("layer.ccbi", file(node("CCLayer")));
    EXPECT_EQ(read("layer"), nullptr);

    const unsigned held = first->retainCount();
    // purge(false) forgets the entries but leaves the library's references in place, so the count
    // does not change.
    own->purge(false);
    EXPECT_EQ(own->getCCNodeLoader("X"), nullptr);
    EXPECT_EQ(first->retainCount(), held);
    first->release(); // the reference purge(false) left behind
    own->registerCCNodeLoader("Y", second);
    // purge(true) releases what it holds, bringing the second loader back to one reference.
    own->purge(true);
    EXPECT_EQ(second->retainCount(), 1u);
}

// A loader whose node class cannot be made (its init failed).
class FailingLoader : public CCNodeLoader {
public:
    static FailingLoader* loader()
    {
        auto* l = new FailingLoader();
        l->autorelease();
        return l;
    }

protected:
    // Ignores the parent and the reader; returning null stands for a failed init.
    CCNode* createCCNode(CCNode*, CCBReader*) override { return nullptr; }
};

size_t occurrences(const std::string& text, const std::string& what)
{
    // Searching resumes one past each match, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(LayoutReaderTest, ALoaderThatMakesNoNodeEndsTheReadWithOneLine)
{
    library->registerCCNodeLoader("Broken", FailingLoader::loader());
    // The broken node has a sibling before it, a position and a child of its own.
    put("broken.ccbi",
        file(node("CCNode", {}, {node("CCNode"), node("Broken", {position(1, 2, 0)}, {node("CCNode")})})));
    testing::internal::CaptureStderr();
    EXPECT_EQ(read("broken"), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    // The log names Broken exactly once.
    EXPECT_EQ(occurrences(log, "Broken"), 1u) << log;
}

LayoutNode chain(int depth)
{
    // Builds depth nested nodes: chain(3) is a node holding a node holding a node, and a depth of
    // 1 or less gives a single node.
    LayoutNode n = node("CCNode");
    for (int i = 1; i < depth; i++) {
        n = node("CCNode", {}, {n});
    }
    return n;
}

TEST_F(LayoutReaderTest, NodesNestAtMost256DeepAndFilesAtMost16)
{
    // 256 levels read; 257 fail with exactly one message.
    put("deep256.ccbi", file(chain(256)));
    put("deep257.ccbi", file(chain(257)));
    EXPECT_NE(read("deep256"), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read("deep257"), nullptr);
    EXPECT_EQ(occurrences(testing::internal::GetCapturedStderr(), "deeper than 256"), 1u);

    // f0 embeds f1 ... embeds f19: files 0 to 15 are open at once, f16 is not read.
    for (int i = 0; i < 20; i++) {
        const std::string next = "f" + std::to_string(i + 1) + ".ccbi";
        // Each file tags its root with its own index and embeds the next file.
        put("f" + std::to_string(i) + ".ccbi",
            file(node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(i)})},
                      {node("CCBFile", {layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s(next)})})})));
    }
    testing::internal::CaptureStderr();
    CCNode* root = read("f0");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    int files = 1;
    CCNode* n = root;
    // Walks down the spliced roots, counting one per file, until the next child is a placeholder
    // that was not filled.
    while (dynamic_cast<CCBFile*>(childAt(n, 0)) == nullptr) {
        n = childAt(n, 0);
        EXPECT_EQ(n->getTag(), -1); // the untagged placeholder's tag replaces the file's own
        ++files;
    }
    // Sixteen files in all: f0 plus fifteen embedded roots.
    EXPECT_EQ(files, 16);
    // The refused f16 is named exactly once.
    EXPECT_EQ(occurrences(log, "f16.ccbi"), 1u) << log;
}

// Reads that may fail must fail whole: null or a tree, never a crash, a leak or a hang.
TEST_F(LayoutReaderTest, DamagedLayoutsAndEmbeddedSetsReadOrFailCleanly)
{
    const std::string page = compiledLayoutFixture("probe_page");
    const std::string child = compiledLayoutFixture("probe_child");
    LayoutByteWriter bigCount;
    // A count field holding INT_MAX, in the writer's encoding, spliced into files to fake huge
    // counts.
    bigCount.uint(INT_MAX);
    const std::string huge = bigCount.bytes();
    // Each attempt writes both files, reads with a new owner, cleans up any tree it got, clears
    // the probe events and drains the pool, so no attempt affects the next.
    auto readOnce = [&](const std::string& pageBytes, const std::string& childBytes) {
        put("probe_page.ccbi", pageBytes);
        put("probe_child.ccbi", childBytes);
        CCNode* root = read("probe_page", ProbeLayer::create());
        if (root != nullptr) {
            root->cleanup();
        }
        probeEvents().clear();
        CCPoolManager::sharedPoolManager()->pop();
        return root != nullptr;
    };
    testing::internal::CaptureStderr();
    // The unmodified pair must read, or the failures that follow would prove nothing.
    ASSERT_TRUE(readOnce(page, child));
    // Every prefix of the outer file fails; every prefix of the embedded one leaves a placeholder.
    for (size_t n = 0; n < page.size(); n++) {
        // Every cut of the outer file, the empty one included, fails the read.
        EXPECT_FALSE(readOnce(page.substr(0, n), child)) << n;
    }
    for (size_t n = 0; n < child.size(); n++) {
        // A cut embedded file only leaves its placeholder empty; the outer read still succeeds.
        EXPECT_TRUE(readOnce(page, child.substr(0, n))) << n;
    }
    // The outer file embedding itself through the child's name: the cycle stops it.
    EXPECT_TRUE(readOnce(page, page));
    int read = 0;
    // Six seeds of 120 rounds give 720 reads, each with one random change to one of the two files.
    for (unsigned seed = 1; seed <= 6; seed++) {
        std::mt19937 rng(seed);
        for (int round = 0; round < 120; round++) {
            std::string bytes[2] = {page, child};
            std::string& target = bytes[rng() % 2];
            const size_t at = rng() % target.size();
            switch (rng() % 4) {
            case 0:
                // XOR with a value from 1 to 255, never 0, so the byte always changes.
                target[at] = static_cast<char>(target[at] ^ static_cast<char>(1 + rng() % 255));
                break;
            case 1:
                target.insert(at, 1, static_cast<char>(rng() % 256));
                break;
            case 2:
                target.erase(at, 1);
                break;
            default:
                // Replaces one byte with the INT_MAX count.
                target.replace(at, 1, huge);
                break;
            }
            read += readOnce(bytes[0], bytes[1]) ? 1 : 0;
        }
    }
    // The output is thrown away; it was captured only to keep the many warnings out of the test
    // log.
    testing::internal::GetCapturedStderr();
    // Some mutations leave a readable layout (names, values), most do not.
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 720);
}

TEST_F(LayoutReaderTest, ExtraPropertiesReachTheEmbeddedRootOnlyWhenDeclared)
{
    LayoutNode inner = node("ProbeNode", {layoutProperty("String", "probeName", {LayoutScalar::s("inner")})});
    // The embedded layout declares "second" with its own value, 0.
    inner.extraProperties = {layoutProperty("Integer", "second", {LayoutScalar::i(0)})};
    put("declares.ccbi", file(inner));
    LayoutNode holder = node("CCBFile", {layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s("declares.ccbi")})});
    // The placeholder passes first = 1 and second = 2.
    holder.extraProperties = {layoutProperty("Integer", "first", {LayoutScalar::i(1)}),
                              layoutProperty("Integer", "second", {LayoutScalar::i(2)})};
    put("outer.ccbi", file(node("CCNode", {}, {holder})));
    CCNode* root = read("outer");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> custom;
    for (const ProbeEvent& e : probeEvents()) {
        if (e.kind == "custom") {
            custom.push_back(e.name + "=" + e.value);
        }
    }
    // The embedded read offers its own value; of the outer two, only the declared one follows.
    EXPECT_EQ(custom, (std::vector<std::string>{"probeName=inner", "second=0", "second=2"}));
}

TEST_F(LayoutReaderTest, AnEmbeddedAutoPlayStartsBeforeTheOuterOne)
{
    LayoutDocument childDoc;
    childDoc.root = node("ProbeNode", {layoutProperty("String", "probeName", {LayoutScalar::s("child")})});
    LayoutSequence seq;
    seq.duration = 1;
    seq.name = "Inner";
    seq.callbacks = {LayoutCallbackKeyframe{0, "onInner", 1}};
    childDoc.sequences = {seq};
    // Index 0 picks the only sequence, "Inner", to start on load.
    childDoc.autoPlay = 0;
    put("autochild.ccbi", writeLayout(childDoc));
    LayoutDocument pageDoc;
    pageDoc.root = node("ProbeLayer", {layoutProperty("String", "probeName", {LayoutScalar::s("page")})},
                        {node("CCBFile", {layoutProperty("CCBFile", "ccbFile", {LayoutScalar::s("autochild")})})});
    // childDoc holds its own copy of seq, so renaming seq here changes only the page's sequence.
    seq.name = "Outer";
    seq.callbacks = {LayoutCallbackKeyframe{0, "onOuter", 1}};
    pageDoc.sequences = {seq};
    pageDoc.autoPlay = 0;
    put("autopage.ccbi", writeLayout(pageDoc));
    CCNode* page = read("autopage");
    ASSERT_NE(page, nullptr);
    auto* pageManager = static_cast<CCBAnimationManager*>(page->getUserObject());
    auto* childManager = static_cast<CCBAnimationManager*>(childAt(page, 0)->getUserObject());
    ASSERT_NE(pageManager, nullptr);
    ASSERT_NE(childManager, nullptr);
    ASSERT_NE(childManager->getRunningSequence(), nullptr);
    ASSERT_NE(pageManager->getRunningSequence(), nullptr);
    EXPECT_STREQ(childManager->getRunningSequence()->getName(), "Inner");
    EXPECT_STREQ(pageManager->getRunningSequence()->getName(), "Outer");
    // Both callbacks resolved at their start, the embedded one first.
    std::vector<std::string> resolved;
    for (const ProbeEvent& e : probeEvents()) {
        if (e.kind == "callfunc") {
            resolved.push_back(e.name);
        }
    }
    // Both callbacks resolve; the embedded one comes first because its auto-play starts first.
    EXPECT_EQ(resolved, (std::vector<std::string>{"onInner", "onOuter"}));
    // Cleanup stops the running sequences, which otherwise keep the managers alive.
    page->cleanup();
}

// A page whose hand-over is recorded.
class RecordingPage : public CCLayer, public CCCBDelegate {
public:
    static RecordingPage* create()
    {
        auto* p = new RecordingPage();
        p->init();
        p->autorelease();
        return p;
    }
    void importData(void* data) override
    {
        // Records the data it is handed, plus the manager and parent the page has at that moment.
        imported.push_back(data);
        managerAtImport = getAnimationManager();
        parentAtImport = getParent();
    }
    std::vector<void*> imported;
    // Non-null sentinels: if importData never ran, these stay at 1 and the null checks below fail.
    CCBAnimationManager* managerAtImport = reinterpret_cast<CCBAnimationManager*>(1);
    CCNode* parentAtImport = reinterpret_cast<CCNode*>(1);
};

TEST_F(LayoutReaderTest, FactoryBuildsPagesByIdAndHandsOver)
{
    CCCBFactory* factory = CCCBFactory::getInstance();
    // 0 and 155 lie outside the table, whose ids run from 1 to 154, as PageFactoryTableTest
    // checks.
    EXPECT_EQ(factory->createCCB(static_cast<CCB_ID>(0)), nullptr);
    EXPECT_EQ(factory->createCCB(static_cast<CCB_ID>(155)), nullptr);
    EXPECT_EQ(getCCBLoader(static_cast<CCB_ID>(0)), nullptr);
    EXPECT_EQ(getCCBLoader(static_cast<CCB_ID>(155)), nullptr);
    // Each call to getCCBLoader makes a new loader.
    EXPECT_NE(getCCBLoader(CCB_ID_UI_BIRD), getCCBLoader(CCB_ID_UI_BIRD));

    put("ui-bird.ccbi", file(node("ui-bird")));
    int tag = 0;
    CCNode* bird = factory->createCCB(CCB_ID_UI_BIRD, &tag);
    ASSERT_NE(bird, nullptr);
    EXPECT_NE(dynamic_cast<CCLayer*>(bird), nullptr);
    // This page is built as a plain layer and does not take part in the hand-over.
    EXPECT_EQ(dynamic_cast<CCCBDelegate*>(bird), nullptr);

    // A recording page stands in under a page's class name: the factory reaches pages through
    // the shared library by that name. The page's own loader goes back afterwards.
    const CCB_ID standIn = CCCBFactory::pageIdAt(CCCBFactory::pageCount() - 1);
    const std::string name = CCCBFactory::classNameOf(standIn);
    CCNodeLoaderLibrary* shared = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    shared->unregisterCCNodeLoader(name.c_str());
    // Under this name, the shared library now builds a RecordingPage.
    shared->registerCCNodeLoader(name.c_str(), CLayerTemplateLoader<RecordingPage>::loader());
    put(name + ".ccbi", file(node(name)));
    auto* a = dynamic_cast<RecordingPage*>(factory->createCCB(standIn, &tag));
    auto* b = dynamic_cast<RecordingPage*>(factory->createCCB(standIn, nullptr));
    shared->unregisterCCNodeLoader(name.c_str());
    if (CCNodeLoader* own = getCCBLoader(standIn)) {
        shared->registerCCNodeLoader(name.c_str(), own);
    }
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The int passed to createCCB reaches importData as the same pointer, and a null stays null.
    EXPECT_EQ(a->imported, std::vector<void*>{&tag});
    EXPECT_EQ(b->imported, std::vector<void*>{nullptr});
    // At hand-over the page has neither a manager nor a parent; the manager is set only
    // afterwards, as the next lines show.
    EXPECT_EQ(a->managerAtImport, nullptr);
    EXPECT_EQ(a->parentAtImport, nullptr);
    ASSERT_NE(a->getAnimationManager(), nullptr);
    EXPECT_NE(a->getAnimationManager(), b->getAnimationManager());
    EXPECT_EQ(a->getUserObject(), a->getAnimationManager());
}

TEST(PageFactoryTableTest, NamesMatchTheKeptCopyLetterForLetter)
{
    std::ifstream csv(PAGE_IDS_CSV);
    // PAGE_IDS_CSV names the table copy kept with the tests.
    ASSERT_TRUE(csv.good());
    std::string line;
    // Skips the header row.
    std::getline(csv, line);
    std::set<std::string> names;
    int expectedId = 1;
    while (std::getline(csv, line)) {
        std::stringstream fields(line);
        std::string id;
        std::string enumerator;
        std::string name;
        // Splits the first three comma fields: id, enumerator and name. The enumerator is read but
        // not checked.
        std::getline(fields, id, ',');
        std::getline(fields, enumerator, ',');
        std::getline(fields, name, ',');
        // The ids must run 1, 2, 3 and so on with no gap.
        EXPECT_EQ(std::stoi(id), expectedId);
        EXPECT_EQ(CCCBFactory::classNameOf(static_cast<CCB_ID>(expectedId)), name);
        // Names must be unique.
        EXPECT_TRUE(names.insert(name).second) << name;
        ++expectedId;
    }
    // 154 rows leave expectedId at 155, which agrees with pageCount.
    EXPECT_EQ(expectedId, 155);
    EXPECT_EQ(CCCBFactory::pageCount(), 154);
    EXPECT_EQ(CCCBFactory::classNameOf(static_cast<CCB_ID>(0)), "");
}

} // namespace

TEST_F(LayoutReaderTest, ALayoutFileChangedOnDiskIsReadAgain)
{
    // Layouts of one size told apart by their root's tag.
    auto layout = [](long long tag) {
        // Only the tag differs, so layouts 1 and 2 have the same size, as the next line asserts.
        return file(node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(tag)})}));
    };
    ASSERT_EQ(layout(1).size(), layout(2).size());
    auto pathOf = [this](const std::string& name) { return roots->res() + "/" + name + ".ccbi"; };
    auto modified = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        // The modification time, with nanoseconds.
        return st.st_mtim;
    };
    auto setModified = [](const std::string& path, const timespec& time) {
        // Sets the access and modification times to the same value.
        const timespec times[2] = {time, time};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    auto tagRead = [this](const std::string& name) {
        CCNode* root = read(name.c_str());
        // -1 stands for a failed read, which is what the removed file should give.
        return root != nullptr ? root->getTag() : -1;
    };

    struct Step {
        const char* name;
        std::function<void(const std::string&)> change;
        int tag;
    };
    // Five ways to change a file: rewrite it in place; rewrite it but keep the old time; replace
    // it by rename with the old time; grow it with the old time; remove it. "oldtime" keeps both
    // the size and the modification time, yet the new bytes must still be read.
    const Step steps[] = {
        {"inplace", [&](const std::string& path) { roots->write(path, layout(2)); }, 2},
        {"oldtime",
         [&](const std::string& path) {
             const timespec before = modified(path);
             roots->write(path, layout(3));
             setModified(path, before);
         },
         3},
        {"replaced",
         [&](const std::string& path) {
             const timespec before = modified(path);
             const std::string other = path + ".new";
             roots->write(other, layout(4));
             setModified(other, before);
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         4},
        {"grown",
         [&](const std::string& path) {
             const timespec before = modified(path);
             roots->write(path, file(node("CCNode", {layoutProperty("Integer", "tag", {LayoutScalar::i(5)})},
                                          {node("CCNode")})));
             setModified(path, before);
         },
         5},
        {"removed", [&](const std::string& path) { std::remove(path.c_str()); }, -1},
    };
    for (const Step& step : steps) {
        // All five files are written with tag 1 before the wait, so one sleep ages them all.
        roots->write(pathOf(step.name), layout(1));
    }
    // The reader keeps only the bytes of files whose times have settled; times set back do not
    // count, so the files must really age.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(tagRead(step.name), 1);
        // Two reads before the change, so the second can come from bytes the reader kept. The
        // change must then make the reader read the file again.
        EXPECT_EQ(tagRead(step.name), 1);
        step.change(pathOf(step.name));
        EXPECT_EQ(tagRead(step.name), step.tag);
        EXPECT_EQ(tagRead(step.name), step.tag);
    }
}
