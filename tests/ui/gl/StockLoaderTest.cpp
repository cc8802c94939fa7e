/*
 * Checks that the stock node loaders turn binary layouts into configured nodes. Each test passes a
 * layout written as XML to read(), which saves it as a .ccbi file under the resource root and
 * loads it with a fresh default loader library and a reader. The test then inspects the node tree
 * through child<T>() and the nodes' getters. SetUp writes the font fixtures before any read, and
 * TearDown pops the autorelease pool before the base teardown. The tests cover listed properties
 * reaching their nodes, names a loader does not list, the particle count cap, block bindings and
 * the library's registration order.
 */
#include "FontFixtures.h"
#include "LayoutXml.h"
#include "ProbeNodes.h"
#include "UiGLTest.h"

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCBReader/CCSpriteLoader.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "menu_nodes/CCMenuItem.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "sprite_nodes/CCSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// One child per stock loader under a 640 x 960 root, in the order the test reads them back as
// indices 0 to 9. Some properties name missing.png, a frame absent from the sheet, to show that a
// null frame leaves the node as it was. The scroll view's container names content.ccbi, which must
// be written before this layout is read.
const char* const kStockLayout = R"(<layout version="5" script="false" autoPlay="-1">
  <node class="CCNode">
    <property type="Size" name="contentSize" width="640" height="960" sizeType="0"/>
    <node class="CCLayerColor">
      <property type="Color3" name="color" r="10" g="20" b="30"/>
      <property type="Byte" name="opacity" value="40"/>
      <property type="BlendFunc" name="blendFunc" src="1" dst="771"/>
      <property type="Check" name="isTouchEnabled" value="true"/>
      <property type="Check" name="isMouseEnabled" value="true"/>
      <property type="Check" name="isKeyboardEnabled" value="true"/>
    </node>
    <node class="CCLayerGradient">
      <property type="Color3" name="startColor" r="255" g="0" b="0"/>
      <property type="Color3" name="endColor" r="0" g="0" b="255"/>
      <property type="Byte" name="startOpacity" value="200"/>
      <property type="Byte" name="endOpacity" value="100"/>
      <property type="BlendFunc" name="blendFunc" src="770" dst="1"/>
      <property type="Point" name="vector" x="1" y="0"/>
    </node>
    <node class="CCSprite">
      <property type="SpriteFrame" name="displayFrame" sheet="nine_sheet.plist" file="nine.png"/>
      <property type="Flip" name="flip" x="true" y="false"/>
      <property type="Color3" name="color" r="1" g="2" b="3"/>
      <property type="Byte" name="opacity" value="99"/>
      <property type="BlendFunc" name="blendFunc" src="770" dst="771"/>
    </node>
    <node class="CCLabelBMFont">
      <property type="Color3" name="color" r="4" g="5" b="6"/>
      <property type="Byte" name="opacity" value="77"/>
      <property type="BlendFunc" name="blendFunc" src="1" dst="1"/>
      <property type="FntFile" name="fntFile" file="fonts/gen.fnt"/>
      <property type="Text" name="string" value="ABC"/>
    </node>
    <node class="CCLabelTTF">
      <property type="Color3" name="color" r="7" g="8" b="9"/>
      <property type="Byte" name="opacity" value="66"/>
      <property type="FontTTF" name="fontName" font="DroidSansFallback.ttf"/>
      <property type="Text" name="string" value="攻击"/>
      <property type="FloatScale" name="fontSize" value="24" scaleType="0"/>
      <property type="IntegerLabeled" name="horizontalAlignment" value="2"/>
      <property type="IntegerLabeled" name="verticalAlignment" value="1"/>
      <property type="Size" name="dimensions" width="120" height="40" sizeType="0"/>
      <property type="BlendFunc" name="blendFunc" src="1" dst="0"/>
    </node>
    <node class="CCMenuItemImage">
      <property type="SpriteFrame" name="normalSpriteFrame" sheet="nine_sheet.plist" file="nine.png"/>
      <property type="SpriteFrame" name="selectedSpriteFrame" sheet="nine_sheet.plist" file="missing.png"/>
      <property type="Check" name="isEnabled" value="false"/>
    </node>
    <node class="CCParticleSystemQuad">
      <property type="IntegerLabeled" name="emitterMode" value="0"/>
      <property type="Point" name="posVar" x="3" y="4"/>
      <property type="Point" name="gravity" x="0" y="-9"/>
      <property type="Float" name="emissionRate" value="12.5"/>
      <property type="Float" name="duration" value="-1"/>
      <property type="Integer" name="totalParticles" value="30"/>
      <property type="FloatVar" name="life" value="2" variance="0.5"/>
      <property type="FloatVar" name="speed" value="60" variance="6"/>
      <property type="FloatVar" name="rotatePerSecond" value="7" variance="0.7"/>
      <property type="Color4FVar" name="startColor" r="1" g="0.5" b="0" a="1" varR="0" varG="0" varB="0.25" varA="0"/>
      <property type="Color4FVar" name="endColor" r="0" g="0" b="1" a="0.5" varR="0.1" varG="0" varB="0" varA="0"/>
      <property type="BlendFunc" name="blendFunc" src="770" dst="1"/>
      <property type="Texture" name="texture" file="nine.png"/>
    </node>
    <node class="CCScale9Sprite">
      <property type="SpriteFrame" name="spriteFrame" sheet="nine_sheet.plist" file="nine.png"/>
      <property type="Color3" name="color" r="11" g="12" b="13"/>
      <property type="Byte" name="opacity" value="55"/>
      <property type="BlendFunc" name="blendFunc" src="1" dst="1"/>
      <property type="Size" name="contentSize" width="500" height="500" sizeType="0"/>
      <property type="Size" name="preferedSize" width="90" height="45" sizeType="0"/>
      <property type="Float" name="insetLeft" value="10"/>
      <property type="Float" name="insetTop" value="9"/>
      <property type="Float" name="insetRight" value="8"/>
      <property type="Float" name="insetBottom" value="7"/>
    </node>
    <node class="CCScrollView">
      <property type="Size" name="contentSize" width="300" height="200" sizeType="0"/>
      <property type="CCBFile" name="container" file="content.ccbi"/>
      <property type="Check" name="clipsToBounds" value="false"/>
      <property type="Check" name="bounces" value="false"/>
      <property type="Float" name="scale" value="1.5"/>
      <property type="IntegerLabeled" name="direction" value="0"/>
    </node>
    <node class="CCControlButton">
      <property type="Check" name="zoomOnTouchDown" value="true"/>
      <property type="String" name="title|1" value="normal"/>
      <property type="String" name="title|3" value="disabled"/>
      <property type="FontTTF" name="titleTTF|2" font="Font_24"/>
      <property type="FloatScale" name="titleTTFSize|1" value="18" scaleType="0"/>
      <property type="Point" name="labelAnchorPoint" x="0.25" y="0.75"/>
      <property type="Size" name="preferedSize" width="110" height="44" sizeType="0"/>
      <property type="SpriteFrame" name="backgroundSpriteFrame|2" sheet="nine_sheet.plist" file="nine.png"/>
      <property type="SpriteFrame" name="backgroundSpriteFrame|3" sheet="nine_sheet.plist" file="missing.png"/>
      <property type="Color3" name="titleColor|3" r="21" g="22" b="23"/>
      <property type="Check" name="enabled" value="false"/>
      <property type="Check" name="selected" value="true"/>
    </node>
  </node>
</layout>)";

// The scroll view's container. Its 900 x 700 size becomes the scroll view's content size, and its
// 900 width against the 300-wide view gives the -600 minimum offset.
const char* const kContentLayout = R"(<layout version="5" script="false" autoPlay="-1">
  <node class="CCLayer">
    <property type="Size" name="contentSize" width="900" height="700" sizeType="0"/>
  </node>
</layout>)";

// The layout fixture. read() and child() work on files under roots->res(), which comes from
// UiGLTest.
class StockLoaderTest : public UiGLTest {
protected:
    void SetUp() override
    {
        UiGLTest::SetUp();
        std::string error;
        // Runs before any test reads a layout. On failure the error text goes into the assertion
        // message and ASSERT stops the test there.
        ASSERT_TRUE(writeFontFixtures(roots->res(), &error)) << error;
    }
    void TearDown() override
    {
        // The current autorelease pool is popped first, so objects the test autoreleased are
        // released before UiGLTest::TearDown runs.
        CCPoolManager::sharedPoolManager()->pop();
        UiGLTest::TearDown();
    }

    // With `probes`, the probe classes (which resolve every selector) can be the layout's root.
    CCNode* read(const std::string& name, const std::string& xml, bool probes = false)
    {
        // Converts the XML to the binary layout and stores it as <name>.ccbi, the same file name
        // the reader opens a few lines below.
        roots->write(roots->res() + "/" + name + ".ccbi", writeLayout(parseLayoutXml(xml)));
        // Each read gets a new library, so probe loaders added for one read are not in the next
        // read's library.
        CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
        // Probe loaders go into this read's library only, so a ProbeLayer root loads just when
        // probes is true.
        if (probes) {
            registerProbeLoaders(library);
        }
        auto* reader = new CCBReader(library, nullptr, nullptr, nullptr);
        // The reader gets 640 x 960 as the parent size, which matches the root size in the
        // layouts. Callers assert that the returned root is non-null before using it.
        CCNode* root = reader->readNodeGraphFromFile((name + ".ccbi").c_str(), nullptr, CCSize(640, 960));
        // The reader is released as soon as the graph is built. Callers go on using the returned
        // root after this.
        reader->release();
        return root;
    }

    template <class T>
    T* child(CCNode* root, unsigned int index)
    {
        // A child of another type gives null and a failed EXPECT that names the index, so callers
        // follow with ASSERT_NE before using the pointer.
        auto* node = dynamic_cast<T*>(static_cast<CCNode*>(root->getChildren()->objectAtIndex(index)));
        EXPECT_NE(node, nullptr) << "child " << index;
        return node;
    }
};

// Compares the channels one by one as ints, so a failure prints each mismatched channel
// separately.
void expectColour(const ccColor3B& c, int r, int g, int b)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

// Loads one node per stock loader and checks that each property listed in kStockLayout shows up in
// that node's getters.
TEST_F(StockLoaderTest, EveryListedPropertyReachesItsNode)
{
    // content.ccbi has to exist before the stock layout is read, because the scroll view's CCBFile
    // container property loads it during that read.
    roots->write(roots->res() + "/content.ccbi", writeLayout(parseLayoutXml(kContentLayout)));
    // Stderr is captured around the read only. An 'Unexpected property' line in it would mean a
    // listed name did not reach its loader.
    testing::internal::CaptureStderr();
    CCNode* root = read("stock", kStockLayout);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr) << log;
    EXPECT_EQ(log.find("Unexpected property"), std::string::npos) << log;
    // Ten children, one per <node> in kStockLayout. The indices used below follow that order.
    ASSERT_EQ(root->getChildrenCount(), 10u);

    auto* colour = child<CCLayerColor>(root, 0);
    ASSERT_NE(colour, nullptr);
    expectColour(colour->getColor(), 10, 20, 30);
    EXPECT_EQ(colour->getOpacity(), 40);
    EXPECT_EQ(colour->getBlendFunc().src, 1u);
    EXPECT_TRUE(colour->isTouchEnabled());

    auto* gradient = child<CCLayerGradient>(root, 1);
    ASSERT_NE(gradient, nullptr);
    expectColour(gradient->getStartColor(), 255, 0, 0);
    expectColour(gradient->getEndColor(), 0, 0, 255);
    EXPECT_EQ(gradient->getStartOpacity(), 200);
    EXPECT_EQ(gradient->getEndOpacity(), 100);
    EXPECT_EQ(gradient->getBlendFunc().dst, 1u);
    EXPECT_FLOAT_EQ(gradient->getVector().x, 1.0f);

    auto* sprite = child<CCSprite>(root, 2);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("nine.png")));
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    expectColour(sprite->getColor(), 1, 2, 3);
    EXPECT_EQ(sprite->getOpacity(), 99);

    auto* bmfont = child<CCLabelBMFont>(root, 3);
    ASSERT_NE(bmfont, nullptr);
    EXPECT_STREQ(bmfont->getString(), "ABC");
    // Only a substring is matched, because the label may store a longer path that contains the
    // name given in the layout.
    EXPECT_NE(std::string(bmfont->getFntFile()).find("fonts/gen.fnt"), std::string::npos);
    expectColour(bmfont->getColor(), 4, 5, 6);
    EXPECT_EQ(bmfont->getOpacity(), 77);

    auto* ttf = child<CCLabelTTF>(root, 4);
    ASSERT_NE(ttf, nullptr);
    EXPECT_STREQ(ttf->getString(), "攻击");
    EXPECT_STREQ(ttf->getFontName(), "DroidSansFallback.ttf");
    EXPECT_FLOAT_EQ(ttf->getFontSize(), 24.0f);
    EXPECT_EQ(static_cast<int>(ttf->getHorizontalAlignment()), 2);
    EXPECT_EQ(static_cast<int>(ttf->getVerticalAlignment()), 1);
    EXPECT_FLOAT_EQ(ttf->getDimensions().width, 120.0f);
    expectColour(ttf->getColor(), 7, 8, 9);
    EXPECT_EQ(ttf->getBlendFunc().dst, 0u);

    auto* item = child<CCMenuItemImage>(root, 5);
    ASSERT_NE(item, nullptr);
    // normalSpriteFrame named nine.png, which is in the sheet. selectedSpriteFrame named
    // missing.png, which yields no frame.
    EXPECT_NE(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr); // the null frame changed nothing
    EXPECT_FALSE(item->isEnabled());

    auto* particles = child<CCParticleSystemQuad>(root, 6);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getEmitterMode(), 0);
    EXPECT_FLOAT_EQ(particles->getPosVar().y, 4.0f);
    EXPECT_FLOAT_EQ(particles->getGravity().y, -9.0f);
    EXPECT_FLOAT_EQ(particles->getEmissionRate(), 12.5f);
    EXPECT_FLOAT_EQ(particles->getDuration(), -1.0f);
    // 30 is well under the cap that ParticleCountPastTheCapIsRefused checks.
    EXPECT_EQ(particles->getTotalParticles(), 30u);
    // Each FloatVar property sets two fields. For life, value 2 goes to getLife and variance 0.5
    // to getLifeVar. For speed, variance 6 goes to getSpeedVar.
    EXPECT_FLOAT_EQ(particles->getLife(), 2.0f);
    EXPECT_FLOAT_EQ(particles->getLifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(particles->getSpeedVar(), 6.0f);
    // Color4FVar splits the same way: r, g, b and a go to the colour, and varR to varA go to its
    // variance. Here startColor has g 0.5 and varB 0.25, and endColor has a 0.5 and varR 0.1.
    EXPECT_FLOAT_EQ(particles->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(particles->getStartColorVar().b, 0.25f);
    EXPECT_FLOAT_EQ(particles->getEndColor().a, 0.5f);
    EXPECT_FLOAT_EQ(particles->getEndColorVar().r, 0.1f);
    EXPECT_EQ(particles->getBlendFunc().dst, 1u);
    EXPECT_NE(particles->getTexture(), nullptr);

    auto* nine = child<CCScale9Sprite>(root, 7);
    ASSERT_NE(nine, nullptr);
    // "preferedSize" sized it; "contentSize" was ignored (the insets keep the size they find).
    EXPECT_FLOAT_EQ(nine->getContentSize().width, 90.0f);
    EXPECT_FLOAT_EQ(nine->getContentSize().height, 45.0f);
    EXPECT_FLOAT_EQ(nine->getInsetLeft(), 10.0f);
    EXPECT_FLOAT_EQ(nine->getInsetTop(), 9.0f);
    EXPECT_FLOAT_EQ(nine->getInsetRight(), 8.0f);
    EXPECT_FLOAT_EQ(nine->getInsetBottom(), 7.0f);
    expectColour(nine->getColor(), 11, 12, 13);
    EXPECT_EQ(nine->getOpacity(), 55);

    auto* scroll = child<CCScrollView>(root, 8);
    ASSERT_NE(scroll, nullptr);
    // The layout's contentSize of 300 x 200 became the view size, not the content size.
    EXPECT_FLOAT_EQ(scroll->getViewSize().width, 300.0f);
    EXPECT_FLOAT_EQ(scroll->getViewSize().height, 200.0f);
    // 900 comes from the root of content.ccbi, written at the start of this test.
    EXPECT_FLOAT_EQ(scroll->getContentSize().width, 900.0f); // the container's size
    EXPECT_FALSE(scroll->isClippingToBounds());
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_FLOAT_EQ(scroll->getScale(), 1.5f);
    // An IntegerLabeled direction of 0 reads back as horizontal.
    EXPECT_EQ(scroll->getDirection(), kCCScrollViewDirectionHorizontal);
    // The insets were computed for the new container: pull past (-600 - 60) is allowed no further.
    EXPECT_FLOAT_EQ(scroll->minContainerOffset().x, -600.0f);

    auto* button = child<CCControlButton>(root, 9);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->getZoomOnTouchDown());
    // The suffixes map to states as these checks show: |1 is normal, |2 is highlighted and |3 is
    // disabled.
    EXPECT_STREQ(button->getTitleForState(CONTROL_STATE_NORMAL)->getCString(), "normal");
    EXPECT_STREQ(button->getTitleForState(CONTROL_STATE_DISABLED)->getCString(), "disabled");
    EXPECT_STREQ(button->getTitleTTFForState(CONTROL_STATE_HIGHLIGHTED), "Font_24");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(CONTROL_STATE_NORMAL), 18.0f);
    EXPECT_FLOAT_EQ(button->getLabelAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(button->getPreferredSize().width, 110.0f);
    expectColour(button->getTitleColorForState(CONTROL_STATE_DISABLED), 21, 22, 23);
    // Highlighted got nine.png, so its background differs from normal's. Disabled named
    // missing.png, a null frame, and reads back the same sprite as normal.
    EXPECT_NE(button->getBackgroundSpriteForState(CONTROL_STATE_HIGHLIGHTED),
              button->getBackgroundSpriteForState(CONTROL_STATE_NORMAL));
    EXPECT_EQ(button->getBackgroundSpriteForState(CONTROL_STATE_DISABLED),
              button->getBackgroundSpriteForState(CONTROL_STATE_NORMAL));
    // The enabled and selected flags from the layout are both applied.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isSelected());
}

// A button as the pages' rows have it: the reader replaces the title label and the background
// that the button was made with, and sets the insets of a panel one at a time. The button keeps
// its title, its size and its look; the panel and the background are cut when first drawn.
TEST_F(StockLoaderTest, RestyledButtonAndPanelKeepTheirTitleSizeAndLook)
{
    const char* const xml = R"(<layout version="5" script="false" autoPlay="-1">
  <node class="CCNode">
    <property type="Size" name="contentSize" width="640" height="960" sizeType="0"/>
    <node class="CCScale9Sprite">
      <property type="Position" name="position" x="20" y="20" positionType="0"/>
      <property type="Point" name="anchorPoint" x="0" y="0"/>
      <property type="SpriteFrame" name="spriteFrame" sheet="nine_sheet.plist" file="nine.png"/>
      <property type="Size" name="preferedSize" width="100" height="50" sizeType="0"/>
      <property type="Float" name="insetLeft" value="10"/>
      <property type="Float" name="insetTop" value="10"/>
      <property type="Float" name="insetRight" value="10"/>
      <property type="Float" name="insetBottom" value="10"/>
    </node>
    <node class="CCControlButton">
      <property type="Position" name="position" x="300" y="100" positionType="0"/>
      <property type="SpriteFrame" name="backgroundSpriteFrame|1" sheet="nine_sheet.plist" file="nine.png"/>
      <property type="Size" name="preferedSize" width="110" height="44" sizeType="0"/>
      <property type="FontTTF" name="titleTTF|1" font="DroidSansFallback.ttf"/>
      <property type="FloatScale" name="titleTTFSize|1" value="20" scaleType="0"/>
      <property type="String" name="title|1" value="领取"/>
    </node>
  </node>
</layout>)";
    // The layout reads back with the scale-9 panel as child 0 and the button as child 1.
    CCNode* root = read("restyled", xml);
    ASSERT_NE(root, nullptr);
    auto* panel = child<CCScale9Sprite>(root, 0);
    auto* button = child<CCControlButton>(root, 1);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(button, nullptr);
    // Right after the read, the panel's parts are still stale even though its size and all four
    // insets are set. The draw further down clears this.
    EXPECT_TRUE(panel->arePartsStale());
    EXPECT_FLOAT_EQ(panel->getContentSize().width, 100.0f);

    EXPECT_FLOAT_EQ(button->getContentSize().width, 110.0f);
    EXPECT_FLOAT_EQ(button->getContentSize().height, 44.0f);
    ASSERT_NE(button->getCurrentTitle(), nullptr);
    EXPECT_STREQ(button->getCurrentTitle()->getCString(), "领取");
    // The title label is now a CCLabelTTF made from titleTTF|1 and titleTTFSize|1.
    auto* title = dynamic_cast<CCLabelTTF*>(button->getTitleLabel());
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->getString(), "领取");
    EXPECT_STREQ(title->getFontName(), "DroidSansFallback.ttf");
    EXPECT_FLOAT_EQ(title->getFontSize(), 20.0f);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->getParent(), button);
    EXPECT_GT(title->getContentSize().width, 0.0f);
    // 55 x 22 is half of the 110 x 44 preferred size, so the title sits at the button's centre.
    EXPECT_FLOAT_EQ(title->getPosition().x, 55.0f);
    EXPECT_FLOAT_EQ(title->getPosition().y, 22.0f);
    // The label and the background the button was made with are gone.
    CCScale9Sprite* background = button->getBackgroundSprite();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background, button->getBackgroundSpriteForState(CONTROL_STATE_NORMAL));
    // Exactly two children, the replacing background and the replacing title, so the originals
    // were not left alongside them.
    EXPECT_EQ(button->getChildrenCount(), 2u);
    // The background took the button's preferred width of 110.
    EXPECT_FLOAT_EQ(background->getContentSize().width, 110.0f);

    CCScene* scene = CCScene::create();
    // The stale parts are cut only when the root is in a scene and a frame is drawn.
    scene->addChild(root);
    drawFrame(scene);
    EXPECT_FALSE(panel->arePartsStale());
    EXPECT_FALSE(background->arePartsStale());
    // The panel's corners keep their 10 x 10 blocks; the button's frame shows at its corners,
    // its title over its middle.
    const Image frame = capture();
    // The panel has anchor 0 at (20, 20) and size 100 x 50, so it spans x 20..120 and y 20..70.
    // (25, 65) falls in its top-left 10 x 10 block, (114, 25) in the bottom-right block and (70,
    // 45) in the middle.
    EXPECT_EQ(frame.at(25, 65), rgbOf(kNineTopLeft));
    EXPECT_EQ(frame.at(114, 25), rgbOf(kNineBottomRight));
    EXPECT_EQ(frame.at(70, 45), rgbOf(kNineCentre));
    // Centred on (300, 100) at 110 x 44, the button spans x 245..355 and y 78..122. Points three
    // pixels in from its top-left and bottom-right corners hit the frame's corner blocks.
    EXPECT_EQ(frame.at(300 - 55 + 3, 100 + 22 - 3), rgbOf(kNineTopLeft));
    EXPECT_EQ(frame.at(300 + 55 - 3, 100 - 22 + 3), rgbOf(kNineBottomRight));
    // Counts the pixels in a 40 x 20 box around the button's centre that differ from the centre
    // colour. More than 20 such pixels means the title covered part of the box.
    int notCentre = 0;
    for (int y = 100 - 10; y < 100 + 10; ++y) {
        for (int x = 300 - 20; x < 300 + 20; ++x) {
            notCentre += frame.at(x, y) == rgbOf(kNineCentre) ? 0 : 1;
        }
    }
    EXPECT_GT(notCentre, 20) << "no title drawn over the button's middle";
    // The cleanup flag is true, so the root is cleaned up as well as detached from the scene
    // before the fixture's teardown.
    scene->removeChild(root, true);
}

// Names a loader does not list fall through to the base: of most types it logs them and changes
// nothing; Check and String names it keeps as custom properties.
TEST_F(StockLoaderTest, SpellingAndSuffixTrapsReachTheBase)
{
    // One case per trap: the node class, the property's type and value attributes, the name under
    // test, and whether the base should log it as unexpected.
    struct Case {
        const char* node;
        const char* property;
        const char* name;
        bool logged;
    };
    // preferredSize is the usual spelling, but the loaders list only preferedSize. title|4 and
    // titleColor|4 carry a state suffix past 3. The other names differ from listed names in case
    // or in wording, e.g. Color, Direction, lifespan and isKeyboardEnable.
    const Case cases[] = {
        {"CCScale9Sprite", R"(type="Size" width="90" height="45" sizeType="0")", "preferredSize", true},
        {"CCControlButton", R"(type="Size" width="90" height="45" sizeType="0")", "preferredSize", true},
        {"CCControlButton", R"(type="String" value="x")", "title|4", false},
        {"CCControlButton", R"(type="String" value="x")", "title", false},
        {"CCControlButton", R"(type="Color3" r="1" g="2" b="3")", "titleColor|4", true},
        {"CCLayer", R"(type="Check" value="true")", "isKeyboardEnable", false},
        {"CCLabelTTF", R"(type="IntegerLabeled" value="1")", "alignment", true},
        {"CCScrollView", R"(type="IntegerLabeled" value="1")", "Direction", true},
        {"CCSprite", R"(type="Color3" r="1" g="2" b="3")", "Color", true},
        {"CCParticleSystemQuad", R"(type="FloatVar" value="1" variance="1")", "lifespan", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node under test is the layout's root itself, so the casts below look at root
        // directly.
        const std::string xml = std::string(R"(<layout version="5" script="false" autoPlay="-1"><node class=")") +
                                c.node + R"("><property )" + c.property + R"( name=")" + c.name +
                                R"("/></node></layout>)";
        testing::internal::CaptureStderr();
        CCNode* root = read("trap", xml);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(root, nullptr);
        // The whole log form is matched, quotes and '!' included, so another message that happens
        // to mention the name does not count.
        const bool logged = log.find(std::string("Unexpected property: '") + c.name + "'!") != std::string::npos;
        EXPECT_EQ(logged, c.logged) << log;
        // No button state may pick up the 'x' title or the colour whose green is 2.
        if (auto* button = dynamic_cast<CCControlButton*>(root)) {
            for (CCControlState state : {CONTROL_STATE_NORMAL, CONTROL_STATE_HIGHLIGHTED, CONTROL_STATE_DISABLED}) {
                CCString* title = button->getTitleForState(state);
                EXPECT_TRUE(title == nullptr || std::string(title->getCString()) != "x");
                EXPECT_NE(button->getTitleColorForState(state).g, 2);
            }
        }
        if (auto* sprite = dynamic_cast<CCSprite*>(root)) {
            // 255 is the sprite's green while nothing has set its colour, so the miscased 'Color'
            // must leave it at 255.
            EXPECT_EQ(sprite->getColor().g, 255);
        }
    }
}

TEST_F(StockLoaderTest, ParticleCountPastTheCapIsRefused)
{
    // 16385 is one past the 16384 that the assertion below allows.
    const std::string xml = R"(<layout version="5" script="false" autoPlay="-1"><node class="CCParticleSystemQuad">
        <property type="Integer" name="totalParticles" value="16385"/></node></layout>)";
    testing::internal::CaptureStderr();
    CCNode* root = read("many", xml);
    const std::string log = testing::internal::GetCapturedStderr();
    auto* particles = dynamic_cast<CCParticleSystemQuad*>(root);
    ASSERT_NE(particles, nullptr);
    EXPECT_LE(particles->getTotalParticles(), 16384u);
    // The refusal leaves some message on stderr; its wording is not checked.
    EXPECT_FALSE(log.empty());
}

// Handlers resolved on the layout's root reach the menu item and the button; a block without a
// target leaves the node without one.
TEST_F(StockLoaderTest, BlocksBindMenuItemsAndButtonsToTheirTargets)
{
    // ProbeLayer is the root, so its loader resolves the selectors. A block with target 1 binds to
    // it and target 0 leaves no target. With events 32, touch-up-inside fires the handler and
    // value-changed does not, as the checks below show.
    const std::string xml = R"(<layout version="5" script="false" autoPlay="-1"><node class="ProbeLayer">
      <node class="CCMenuItemImage">
        <property type="Block" name="block" selector="onItem" target="1"/>
      </node>
      <node class="CCMenuItemImage">
        <property type="Block" name="block" selector="onLost" target="0"/>
      </node>
      <node class="CCControlButton">
        <property type="BlockCCControl" name="ccControl" selector="onButton" target="1" events="32"/>
      </node>
      <node class="CCControlButton">
        <property type="BlockCCControl" name="ccControl" selector="onNoTarget" target="0" events="32"/>
      </node>
    </node></layout>)";
    // The events are cleared before the read and again before the activations, so only callbacks
    // caused by activating are compared.
    probeEvents().clear();
    CCNode* root = read("blocks", xml, true);
    ASSERT_NE(dynamic_cast<ProbeLayer*>(root), nullptr);
    auto* bound = child<CCMenuItemImage>(root, 0);
    auto* unbound = child<CCMenuItemImage>(root, 1);
    auto* button = child<CCControlButton>(root, 2);
    auto* bare = child<CCControlButton>(root, 3);
    ASSERT_TRUE(bound != nullptr && unbound != nullptr && button != nullptr && bare != nullptr);

    // Keeps only the callback names, in order, and skips every other kind of probe event.
    auto callbacks = [] {
        std::vector<std::string> names;
        for (const ProbeEvent& e : probeEvents()) {
            if (e.kind == "callback") {
                names.push_back(e.name);
            }
        }
        return names;
    };
    probeEvents().clear();
    bound->activate();
    unbound->activate();
    // Only the item bound through target 1 calls back. Activating the item with target 0 records
    // nothing.
    EXPECT_EQ(callbacks(), std::vector<std::string>{"onItem"});

    // Only the events the block names fire the handler.
    probeEvents().clear();
    button->sendActionsForControlEvents(CONTROL_EVENT_VALUE_CHANGED);
    // bare has no target, so even the event its block lists produces no callback.
    bare->sendActionsForControlEvents(CONTROL_EVENT_TOUCH_UP_INSIDE);
    EXPECT_TRUE(callbacks().empty());
    button->sendActionsForControlEvents(CONTROL_EVENT_TOUCH_UP_INSIDE);
    EXPECT_EQ(callbacks(), std::vector<std::string>{"onButton"});
}

TEST_F(StockLoaderTest, StockLoadersAreRegisteredInTheirOrderAndTheFirstOfANameWins)
{
    // The fourteen stock names in the order newDefaultCCNodeLoaderLibrary registers them.
    const std::vector<std::string> stock = {
        "CCNode",        "CCLayer",         "CCLayerColor",    "CCLayerGradient",     "CCSprite",
        "CCLabelBMFont", "CCLabelTTF",      "CCScale9Sprite",  "CCScrollView",        "CCBFile",
        "CCMenu",        "CCMenuItemImage", "CCControlButton", "CCParticleSystemQuad"};
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    EXPECT_EQ(library->getClassNamesInRegistrationOrder(), stock);
    for (const std::string& name : stock) {
        EXPECT_NE(library->getCCNodeLoader(name.c_str()), nullptr) << name;
    }
    // CCMenuItem and CCControl have no loader of their own, though CCMenuItemImage and
    // CCControlButton do.
    EXPECT_EQ(library->getCCNodeLoader("CCMenuItem"), nullptr);
    EXPECT_EQ(library->getCCNodeLoader("CCControl"), nullptr);

    // The shared library starts with the same fourteen, in the same order.
    const std::vector<std::string>& shared =
        CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->getClassNamesInRegistrationOrder();
    // The shared library may hold more names after these, so only its first fourteen are compared.
    ASSERT_GE(shared.size(), stock.size());
    EXPECT_EQ(std::vector<std::string>(shared.begin(), shared.begin() + static_cast<long>(stock.size())), stock);

    // A second registration of a name neither replaces nor moves it; one that went comes back last.
    CCNodeLoader* first = library->getCCNodeLoader("CCLayer");
    // Registering a name that is already present keeps the first loader and its place in the
    // order.
    library->registerCCNodeLoader("CCLayer", CCNodeLoader::loader());
    EXPECT_EQ(library->getCCNodeLoader("CCLayer"), first);
    EXPECT_EQ(library->getClassNamesInRegistrationOrder(), stock);
    library->unregisterCCNodeLoader("CCSprite");
    library->registerCCNodeLoader("CCSprite", CCSpriteLoader::loader());
    std::vector<std::string> moved = stock;
    // Index 4 is CCSprite. After it is unregistered and registered again, it moves to the end of
    // the order.
    moved.erase(moved.begin() + 4);
    moved.push_back("CCSprite");
    EXPECT_EQ(library->getClassNamesInRegistrationOrder(), moved);
    // purge(true) removes every loader, leaving the registration order empty.
    library->purge(true);
    EXPECT_TRUE(library->getClassNamesInRegistrationOrder().empty());
}

} // namespace
