// text_probe markup: a rich label on a headless stage, its tree, atlases, draw calls, pixels
// near each text colour, and taps through the GL view.
#include "markup.h"

#include "FakeClock.h"
#include "Headless.h"
#include "Pixels.h"
#include "RichFixtures.h"
#include "RichMarkup.h"
#include "TouchInjector.h"

#include "CommonFunc.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichAtlas.h"
#include "RichControls/CCRichElement.h"
#include "RichControls/CCRichNode.h"
#include "RichControls/CCRichOverlay.h"
#include "RichControls/CCRichParser.h"
#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

using namespace engine;
using namespace engine::extension;

namespace {

class PrintingHandler : public IRichEventHandler {
public:
    void onClick(IRichNode*, IRichElement*, int id) override { std::printf("click id=%d\n", id); }
    void onMoved(IRichNode*, IRichElement*, int id, const CCPoint&, const CCPoint&) override
    {
        std::printf("moved id=%d\n", id);
    }
};

std::string buildMarkup(const MarkupOptions& o)
{
    if (o.hasEscape) {
        return "<font color=\"#FF0000\">" + ConvertHTMLStr(o.escape) + "</font>";
    }
    if (o.nest > 0) {
        std::string open, close;
        for (long i = 0; i < o.nest; ++i) {
            open += "<font>";
            close += "</font>";
        }
        return open + "x" + close;
    }
    if (o.repeatCount > 0) {
        std::string text;
        for (long i = 0; i < o.repeatCount; ++i) {
            text += o.repeatText;
        }
        return text;
    }
    return o.markup;
}

const char* outcomeName(RSimpleHTMLParser::EOutcome outcome)
{
    switch (outcome) {
    case RSimpleHTMLParser::e_outcome_too_long:
        return "too_long";
    case RSimpleHTMLParser::e_outcome_null:
        return "null";
    case RSimpleHTMLParser::e_outcome_no_file:
        return "no_file";
    default:
        return nullptr;
    }
}

// Colours of the glyphs in the tree.
void collectColours(IRichElement* e, std::set<unsigned>& colours)
{
    if (dynamic_cast<REleGlyph*>(e) != nullptr && e->getColor() != 0) {
        colours.insert(e->getColor());
    }
    if (element_list_t* children = e->getChildren()) {
        for (IRichElement* c : *children) {
            collectColours(c, colours);
        }
    }
}

void tap(const CCPoint& world, CCRichOverlay* overlay)
{
    testsupport::TouchInjector::begin(1, world.x, world.y);
    std::printf("claimed=%d\n", overlay->getCurrentTouchable() != nullptr ? 1 : 0);
    testsupport::TouchInjector::end(1, world.x, world.y);
}

} // namespace

int runMarkup(const MarkupOptions& o)
{
    std::string error;
    if (!testsupport::startHeadlessGL(&error)) {
        std::fprintf(stderr, "text_probe: headless GL unavailable: %s\n", error.c_str());
        return 1;
    }
    if (!testsupport::FakeClock::installed()) {
        testsupport::FakeClock::install();
    }
    testsupport::HarnessApplication app;
    CCEGLView* view = testsupport::freshView(640, 960);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    richtest::registerStartupFonts();

    const std::string markup = buildMarkup(o);
    CCScene* scene = CCScene::create();
    CCHTMLLabel* label = CCHTMLLabel::createWithString(
        nullptr, CCSize(static_cast<float>(o.width), static_cast<float>(o.height)), "Font_24");
    label->setPlainMode(o.plain);
    label->setString(markup.c_str());
    scene->addChild(label);
    const float top = 940;
    label->setPosition(CCPoint(20, top - label->getContentSize().height));
    director->runWithScene(scene);
    director->drawScene(); // the first frame registers the quads

    CCHTMLNode* node = label->getRichNode();
    auto* parser = dynamic_cast<RSimpleHTMLParser*>(node->getParser());
    int status = 0;
    if (const char* refused = outcomeName(parser->lastOutcome())) {
        std::printf("refused=%s\n", refused);
    }
    size_t glyphs = 0;
    std::set<unsigned> colours;
    for (IRichElement* root : node->getRootElements()) {
        glyphs += richtest::countTree(root).glyphs;
        collectColours(root, colours);
    }
    ccGLResetCallCounts();
    ccGLSetCallCounting(true);
    director->drawScene();
    ccGLSetCallCounting(false);
    const bool fallback = parser->lastOutcome() == RSimpleHTMLParser::e_outcome_plain_fallback;
    std::printf("plain_fallback=%d roots=%zu glyphs=%zu atlases=%zu draws=%lu\n", fallback ? 1 : 0,
                node->getRootElements().size(), glyphs, node->getAtlases().size(), ccGLCallCount("glDrawElements"));
    std::printf("content=%gx%g\n", label->getContentSize().width, label->getContentSize().height);
    if (o.dump) {
        std::printf("tree=%s\n", richtest::dumpTrees(node->getRootElements()).c_str());
    }
    const testsupport::Image image = testsupport::capture();
    for (unsigned colour : colours) {
        const testsupport::RGBA want = {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                                        static_cast<uint8_t>((colour >> 16) & 0xFF), 255};
        int near = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                near += image.at(x, y).near(want, 60) ? 1 : 0;
            }
        }
        std::printf("colour=#%02X%02X%02X pixels=%d\n", want.r, want.g, want.b, near);
    }
    if (!o.png.empty()) {
        if (!testsupport::writePng(o.png, image, &error)) {
            std::fprintf(stderr, "text_probe: %s\n", error.c_str());
            status = 1;
        } else {
            std::printf("png=%s\n", o.png.c_str());
        }
    }

    CCRichOverlay* overlay = node->getOverlay();
    overlay->registerListener(overlay, new PrintingHandler);
    if (o.tapElement != 0) {
        IRichElement* found = nullptr;
        for (IRichElement* root : node->getRootElements()) {
            found = found != nullptr ? found : root->findChildByID(static_cast<int>(o.tapElement));
        }
        auto* touchable = dynamic_cast<REleHTMLTouchable*>(found);
        if (touchable == nullptr || touchable->getSpanBoxes().empty()) {
            std::fprintf(stderr, "text_probe: no touchable with id %ld\n", o.tapElement);
            status = 1;
        } else {
            const RRect box = touchable->getSpanBoxes().front();
            RPos offset = touchable->getGlobalPosition();
            offset.sub(touchable->getLocalPosition());
            const CCPoint local(box.pos.x + offset.x + box.size.w / 2.0f, box.pos.y + offset.y - box.size.h / 2.0f);
            tap(node->convertToWorldSpace(local), overlay);
        }
    }
    if (o.tapAt) {
        tap(CCPoint(o.tapX, o.tapY), overlay);
    }
    director->end();
    director->mainLoop();
    return status;
}

int writeSeeds(const std::string& dir)
{
    ::mkdir(dir.c_str(), 0755);
    const std::vector<std::string> seeds = richtest::seedMarkups();
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = dir + "/seed_" + std::to_string(i) + ".txt";
        std::ofstream out(path, std::ios::binary);
        out << seeds[i];
        if (!out) {
            std::fprintf(stderr, "text_probe: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("seeds=%zu dir=%s\n", seeds.size(), dir.c_str());
    return 0;
}
