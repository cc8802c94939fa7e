// text_probe markup: a rich label on a headless stage, its tree, atlases, draw calls, pixels
// near each text colour, and taps through the GL view.
#include "markup.h"

#include "FakeClock.h"
#include "Headless.h"
#include "Pixels.h"
#include "RichFixtures.h"
#include "RichMarkup.h"
#include "RichResources.h"
#include "TouchInjector.h"

#include "CommonFunc.h"
#include "RichControls/CCHTMLLabel.h"
#include "RichControls/CCRichAtlas.h"
#include "RichControls/CCRichElement.h"
#include "RichControls/CCRichNode.h"
#include "RichControls/CCRichOverlay.h"
#include "RichControls/CCRichParser.h"
#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBSequence.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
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

// Listener that the run registers on the label's overlay. Each click or move prints the element id
// it reports, so a tap's result shows as a `click id=` or `moved id=` line after the `claimed=`
// line.
class PrintingHandler : public IRichEventHandler {
public:
    void onClick(IRichNode*, IRichElement*, int id) override { std::printf("click id=%d\n", id); }
    void onMoved(IRichNode*, IRichElement*, int id, const CCPoint&, const CCPoint&) override
    {
        std::printf("moved id=%d\n", id);
    }
};

// Picks one source in a fixed priority: escape text, then nesting, then repetition, then the raw
// markup. Only the first set option counts, so escape with nest 3 still yields the red font.
// Examples: nest=2 gives `<font><font>x</font></font>`, and repeatCount=3 with repeatText "ab"
// gives "ababab". A repeat of empty text gives an empty string.
std::string buildMarkup(const MarkupOptions& o)
{
    if (o.hasEscape) {
        // Only the player text goes through ConvertHTMLStr. The surrounding font tags are joined
        // on afterwards, so they stay markup.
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

// Names only the three refusal outcomes. Every other outcome, plain fallback included, maps to
// nullptr, so the caller prints a `refused=` line only for these.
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
    // Only glyph elements add colours, and colour 0 is skipped. The set keeps each colour once, so
    // each colour is scanned for once later.
    if (dynamic_cast<REleGlyph*>(e) != nullptr && e->getColor() != 0) {
        colours.insert(e->getColor());
    }
    // A null child list ends this branch of the recursion.
    if (element_list_t* children = e->getChildren()) {
        for (IRichElement* c : *children) {
            collectColours(c, colours);
        }
    }
}

// Comma-joins the values with no trailing comma: {3,5} gives "3,5", and an empty vector gives "".
std::string joined(const std::vector<short>& values)
{
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        out += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return out;
}

// Formats as #RRGGBB. The 8-byte buffer fits '#', six hex digits and the terminator exactly.
std::string hexOf(const testsupport::RGBA& c)
{
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// What the rich node placed for its tables, images and embedded layouts; with a frame, the
// colours in the middle of each frame strip and inside each table.
void printFacts(IRichElement* e, CCHTMLNode* node, const testsupport::Image* image)
{
    // Prints the table's box, global position, zone width and the cache's column widths and row
    // heights. It then prints one line per row and one per cell, with positions local to their
    // parent.
    if (auto* table = dynamic_cast<REleHTMLTable*>(e)) {
        const RRect& box = table->getMetrics()->rect;
        const RPos g = table->getGlobalPosition();
        std::vector<short> cellWidths;
        // Cell widths come from the first row only; a table with no rows prints an empty list.
        if (!table->getRows().empty()) {
            for (REleHTMLCell* cell : table->getRows().front()->getCells()) {
                cellWidths.push_back(cell->getZoneWidth());
            }
        }
        std::printf("table box=%dx%d global=%d,%d zone=%d cell_widths=%s columns=%s row_heights=%s border=%d "
                    "frame=%d rules=%d\n",
                    box.size.w, box.size.h, g.x, g.y, table->getZoneWidth(), joined(cellWidths).c_str(),
                    joined(table->getTableCache()->getColumnWidths()).c_str(),
                    joined(table->getTableCache()->getRowHeights()).c_str(), table->getBorder(), table->getFrame(),
                    table->getRules());
        for (size_t k = 0; k < table->getRows().size(); ++k) {
            REleHTMLRow* row = table->getRows()[k];
            const RPos at = row->getLocalPosition();
            std::printf("row %zu at=%d,%d box=%dx%d\n", k, at.x, at.y, row->getMetrics()->rect.size.w,
                        row->getMetrics()->rect.size.h);
            for (REleHTMLCell* cell : row->getCells()) {
                const RPos c = cell->getLocalPosition();
                const RRect& content = cell->getContentBox();
                std::printf("cell %zu,%d at=%d,%d box=%dx%d content=%dx%d\n", k, cell->getIndex(), c.x, c.y,
                            cell->getMetrics()->rect.size.w, cell->getMetrics()->rect.size.h, content.size.w,
                            content.size.h);
            }
        }
        // Pixel probes need a captured image and a table box with nonzero width and height;
        // otherwise only the layout lines are printed.
        if (image != nullptr && box.size.w > 0 && box.size.h > 0) {
            // One point inside each strip's middle, and the middle of the table.
            const float b = std::max<short>(1, table->getBorder()) / 2.0f;
            const float midX = g.x + box.size.w / 2.0f;
            const float midY = g.y - box.size.h / 2.0f;
            const std::pair<const char*, CCPoint> probes[] = {
                {"top", CCPoint(midX, g.y - b)},  {"bottom", CCPoint(midX, g.y - box.size.h - 1 + b)},
                {"left", CCPoint(g.x + b, midY)}, {"right", CCPoint(g.x + box.size.w - b, midY)},
                {"inside", CCPoint(midX, midY)},
            };
            std::printf("probe");
            for (const auto& probe : probes) {
                // The probe points are in node space. They are converted to world space and
                // truncated to whole pixels before the captured image is read.
                const CCPoint world = node->convertToWorldSpace(probe.second);
                std::printf(" %s=%s", probe.first,
                            hexOf(image->at(static_cast<int>(world.x), static_cast<int>(world.y))).c_str());
            }
            std::printf("\n");
        }
    } else if (auto* img = dynamic_cast<REleHTMLImg*>(e)) {
        // loaded=1 when the image's texture pointer is set. The texture rect is where the image
        // sits in that texture.
        const RMetrics* m = img->getMetrics();
        const RRect& t = img->getTexture()->rect;
        std::printf("img src=%s box=%dx%d advance=%d texture=%d,%d %dx%d loaded=%d refused_name=%d at=%d,%d\n",
                    img->getSource().c_str(), m->rect.size.w, m->rect.size.h, m->advance.x, t.pos.x, t.pos.y, t.size.w,
                    t.size.h, img->getTexture()->texture != nullptr ? 1 : 0, img->isNameRefused() ? 1 : 0,
                    img->getLocalPosition().x, img->getLocalPosition().y);
    } else if (auto* ccb = dynamic_cast<REleCCBNode*>(e)) {
        const RRect& box = ccb->getMetrics()->rect;
        CCNode* embedded = ccb->getNode();
        std::string timeline = "none";
        std::string child = "none";
        if (embedded != nullptr) {
            // The running timeline's name is read from a CCBAnimationManager stored as the
            // embedded node's user object. It stays "none" when there is no manager or nothing
            // runs.
            auto* manager = dynamic_cast<CCBAnimationManager*>(embedded->getUserObject());
            if (manager != nullptr && manager->getRunningSequence() != nullptr) {
                timeline = manager->getRunningSequence()->getName();
            }
            // child_x is the first child's x position in %g form; with no embedded node or no
            // children it stays "none".
            if (embedded->getChildrenCount() > 0) {
                auto* first = static_cast<CCNode*>(embedded->getChildren()->objectAtIndex(0));
                char text[32];
                std::snprintf(text, sizeof(text), "%g", first->getPositionX());
                child = text;
            }
        }
        std::printf("ccb src=%s box=%dx%d advance=%d loaded=%d refused_name=%d timeline=%s attached=%d "
                    "position=%g,%g child_x=%s\n",
                    ccb->getSource().c_str(), box.size.w, box.size.h, ccb->getMetrics()->advance.x,
                    embedded != nullptr ? 1 : 0, ccb->isNameRefused() ? 1 : 0, timeline.c_str(),
                    embedded != nullptr && embedded->getParent() != nullptr ? 1 : 0,
                    embedded != nullptr ? embedded->getPositionX() : 0.0f,
                    embedded != nullptr ? embedded->getPositionY() : 0.0f, child.c_str());
    }
    // Children are visited after the element's own line, so a table prints before the images and
    // layouts inside its cells.
    if (element_list_t* children = e->getChildren()) {
        for (IRichElement* c : *children) {
            printFacts(c, node, image);
        }
    }
}

// The overlay's current touchable is read between begin and end, while the touch is down.
// claimed=1 means the overlay took this touch.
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
    // Without headless GL the run returns 1 before any engine state is made.
    if (!testsupport::startHeadlessGL(&error)) {
        std::fprintf(stderr, "text_probe: headless GL unavailable: %s\n", error.c_str());
        return 1;
    }
    // The fake clock is installed once per process; a second run reuses it.
    if (!testsupport::FakeClock::installed()) {
        testsupport::FakeClock::install();
    }
    testsupport::HarnessApplication app;
    // The view and the design resolution are both 640 x 960, so design points fall on view pixels,
    // which the pixel probes rely on.
    CCEGLView* view = testsupport::freshView(640, 960);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionFitInside);
    // Fixture folders given with --res hold no fonts: the packaged ones are found after them.
    CCFileUtils::sharedFileUtils()->addSearchPath(PROJECT_PACKAGED_RESOURCES_DIR);
    // Fonts are registered after the packaged folder joins the search path, so they can be found
    // there.
    richtest::registerStartupFonts();

    const std::string markup = buildMarkup(o);
    CCScene* scene = CCScene::create();
    // The label is made empty and filled by setString below. A height of 0 is passed as given from
    // the options.
    CCHTMLLabel* label = CCHTMLLabel::createWithString(
        nullptr, CCSize(static_cast<float>(o.width), static_cast<float>(o.height)), "Font_24");
    // Plain mode is set before the single setString call, so that call sees it.
    label->setPlainMode(o.plain);
    label->setString(markup.c_str());
    scene->addChild(label);
    const float top = 940;
    // The label's top stays at y 940 whatever its height: a content height of 100 puts it at y
    // 840.
    label->setPosition(CCPoint(20, top - label->getContentSize().height));
    director->runWithScene(scene);
    director->drawScene(); // the first frame registers the quads

    CCHTMLNode* node = label->getRichNode();
    auto* parser = dynamic_cast<RSimpleHTMLParser*>(node->getParser());
    int status = 0;
    // A `refused=` line appears only for the outcomes named by outcomeName.
    if (const char* refused = outcomeName(parser->lastOutcome())) {
        std::printf("refused=%s\n", refused);
    }
    // Glyphs and colours are counted from the tree before the counted draw.
    size_t glyphs = 0;
    std::set<unsigned> colours;
    for (IRichElement* root : node->getRootElements()) {
        glyphs += richtest::countTree(root).glyphs;
        collectColours(root, colours);
    }
    // Counting covers only this second draw. The first frame already registered the quads, so
    // `draws` counts the glDrawElements calls of a settled frame.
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
    // The capture is taken before the frames run. The PNG and the colour counts show the counted
    // frame, while the facts printed below see the state after o.frames frames.
    const testsupport::Image image = testsupport::capture();
    // Each frame advances the scheduler by 1/60 s and then drains the autorelease pool.
    for (long i = 0; i < o.frames; ++i) {
        director->getScheduler()->update(1.0f / 60.0f);
        CCPoolManager::sharedPoolManager()->pop();
    }
    // Facts print with --dump or a PNG path. Table pixel probes run only when a PNG path is given,
    // since only then is the image passed.
    if (o.dump || !o.png.empty()) {
        for (IRichElement* root : node->getRootElements()) {
            printFacts(root, node, o.png.empty() ? nullptr : &image);
        }
    }
    for (unsigned colour : colours) {
        // The low byte is red: the colour 0x0000FF gives r=255, g=0, b=0 and prints as #FF0000.
        // Alpha is 255.
        const testsupport::RGBA want = {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                                        static_cast<uint8_t>((colour >> 16) & 0xFF), 255};
        int near = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Every pixel of the frame is tested against the colour with a tolerance of 60.
                near += image.at(x, y).near(want, 60) ? 1 : 0;
            }
        }
        std::printf("colour=#%02X%02X%02X pixels=%d\n", want.r, want.g, want.b, near);
    }
    // A PNG write failure sets status 1 but does not stop the run; the taps below still happen.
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
    // A tapElement of 0 means no element tap.
    if (o.tapElement != 0) {
        IRichElement* found = nullptr;
        for (IRichElement* root : node->getRootElements()) {
            // The first root that has the id wins; later roots are not searched once found is set.
            found = found != nullptr ? found : root->findChildByID(static_cast<int>(o.tapElement));
        }
        auto* touchable = dynamic_cast<REleHTMLTouchable*>(found);
        // The element must be touchable and have at least one span box, otherwise the run reports
        // it and returns 1.
        if (touchable == nullptr || touchable->getSpanBoxes().empty()) {
            std::fprintf(stderr, "text_probe: no touchable with id %ld\n", o.tapElement);
            status = 1;
        } else {
            // The tap lands at the centre of the first span box. The offset (global minus local)
            // moves the box into node space, and y subtracts half the height because box y is the
            // top. Example: a box at 10,50 of 20x10 with a zero offset gives local 20,45.
            const RRect box = touchable->getSpanBoxes().front();
            RPos offset = touchable->getGlobalPosition();
            offset.sub(touchable->getLocalPosition());
            const CCPoint local(box.pos.x + offset.x + box.size.w / 2.0f, box.pos.y + offset.y - box.size.h / 2.0f);
            tap(node->convertToWorldSpace(local), overlay);
        }
    }
    // --tap-at coordinates are used as world coordinates with no conversion.
    if (o.tapAt) {
        tap(CCPoint(o.tapX, o.tapY), overlay);
    }
    // end only asks the director to stop; the mainLoop call that follows carries it out.
    director->end();
    director->mainLoop();
    return status;
}

// The mkdir result is not checked, so an existing folder is reused. A folder that cannot be made
// shows up as a write failure below.
int writeSeeds(const std::string& dir)
{
    ::mkdir(dir.c_str(), 0755);
    const std::vector<std::string> seeds = richtest::seedMarkups();
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = dir + "/seed_" + std::to_string(i) + ".txt";
        // Binary mode writes each seed's bytes unchanged, as seed_0.txt, seed_1.txt and so on.
        std::ofstream out(path, std::ios::binary);
        out << seeds[i];
        // The stream state is checked after the write, which also catches a file that failed to
        // open. The first failure ends the run with 1.
        if (!out) {
            std::fprintf(stderr, "text_probe: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("seeds=%zu dir=%s\n", seeds.size(), dir.c_str());
    return 0;
}

int writeFixtures(const std::string& dir)
{
    std::string error;
    if (!richtest::writeRichResources(dir, &error)) {
        std::fprintf(stderr, "text_probe: %s\n", error.c_str());
        return 1;
    }
    // On success the run prints the two fixture names that markup can refer to, and the folder.
    std::printf("fixtures=%s,%s dir=%s\n", richtest::kImageFixture, richtest::kLayoutFixture, dir.c_str());
    return 0;
}
