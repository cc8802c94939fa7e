// Rich-text layout: attribute values, the element traversals, the line cache, the compositor and
// the text elements with real glyphs, their draw nodes read back from a frame.
#include "GLTest.h"
#include "RichFixtures.h"
#include "TempRoots.h"

#include "RichControls/CCRichCompositor.h"
#include "RichControls/CCRichParser.h"
#include "base_nodes/CCNode.h"
#include "dfont/dfont_manager.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCGL.h"
#include "CCDirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine::extension;
using namespace richtest;

namespace {

// ---- values ----

TEST(RichValues, Colours)
{
    // Each row pairs a colour text with the packed value parseColor must return. The first two
    // rows show red in the low byte and alpha in the high byte, with alpha FF when only six digits
    // are given. The short form, a colour name, a missing '#' and the empty string all give 0.
    const struct {
        const char* text;
        unsigned expected;
    } cases[] = {{"#FF0000", 0xFF0000FFu},
                 {"#00FF0080", 0x8000FF00u},
                 {"#ffffff", 0xFFFFFFFFu},
                 {"#F00", 0u},
                 {"red", 0u},
                 {"FF0000", 0u},
                 {"", 0u},
                 {"#00000000", 0u},
                 // A stray character counts as the digit -1: pair "G0" is -16, so 0xFF * 256 - 16 = 0xFEF0,
                 // then two zero pairs.
                 {"#0000G0", 0xFEF00000u},
                 {"#GG", 0u}};
    for (const auto& c : cases) {
        EXPECT_EQ(REleHTMLNode::parseColor(c.text), c.expected) << c.text;
    }
    // The digit helper accepts both letter cases and returns -1 for a non-hex character; the
    // stray-character row above builds its expected value on that -1.
    EXPECT_EQ(cc_transfer_hex_value('a'), 10);
    EXPECT_EQ(cc_transfer_hex_value('F'), 15);
    EXPECT_EQ(cc_transfer_hex_value('g'), -1);
}

TEST(RichValues, PixelsPercentsAndOptionalSizes)
{
    // Unit suffixes are skipped whether written "px", " px" or "pt", leading spaces are skipped,
    // and text without digits gives 0. The result is a short, so 70000 keeps only its low 16 bits:
    // 70000 - 65536 = 4464.
    const struct {
        const char* text;
        short pixels;
    } pixels[] = {{"12px", 12},
                  {"12 px", 12},
                  {"12", 12},
                  {"-3px", -3},
                  {"12pt", 12},
                  {"px", 0},
                  {"", 0},
                  {"  7", 7},
                  {"70000", 4464}, // the 16-bit truncation
                  {"99999999999999999999999", -1},
                  {"-99999999999999999999", 0}};
    // Overflowing inputs are pinned to -1 and 0, the short readings of all-ones and all-zero low
    // bits.
    for (const auto& c : pixels) {
        EXPECT_EQ(REleHTMLNode::parsePixel(c.text), c.pixels) << c.text;
    }
    // A percent needs its trailing '%' and is divided by 100. Unparsable text, a value too large
    // for a float and NaN all give 0.
    EXPECT_FLOAT_EQ(REleHTMLNode::parsePercent("50%"), 0.5f);
    EXPECT_FLOAT_EQ(REleHTMLNode::parsePercent("50"), 0.0f);
    EXPECT_FLOAT_EQ(REleHTMLNode::parsePercent("abc%"), 0.0f);
    EXPECT_FLOAT_EQ(REleHTMLNode::parsePercent("1e300%"), 0.0f);
    EXPECT_FLOAT_EQ(REleHTMLNode::parsePercent("nan%"), 0.0f);

    // A percent becomes a ratio and leaves pixels at 0. getValueReal scales the given length and
    // truncates: 0.5 x 301 = 150.5 gives 150.
    const ROptSize half = REleHTMLNode::parseOptSize("50%");
    EXPECT_EQ(half.pixels, 0);
    EXPECT_EQ(half.getValueReal(301), 150);
    EXPECT_TRUE(REleHTMLNode::parseOptSize("0%").isZero());
    EXPECT_EQ(REleHTMLNode::parseOptSize("120").getValueReal(300), 120);
    // A negative pixel count keeps its sign in the field, but getValueReal returns 0 for it, while
    // a negative ratio below reaches -32767.
    const ROptSize negative = REleHTMLNode::parseOptSize("-20");
    EXPECT_EQ(negative.pixels, -20);
    EXPECT_EQ(negative.getValueReal(300), 0);
    // A huge ratio saturates instead of overflowing the 16-bit result.
    EXPECT_EQ(REleHTMLNode::parseOptSize("1e30%").getValueReal(300), 32767);
    EXPECT_EQ(REleHTMLNode::parseOptSize("-1e30%").getValueReal(300), -32767);
}

TEST(RichValues, MarginsStylesAndAlignments)
{
    // Whitespace-separated numbers fill top, right, bottom, left in that order. Missing ones stay
    // 0, runs of spaces are skipped, and a fifth value is ignored, so "1 2 3 4 5" puts 4 in left.
    const RMargin a = REleHTMLNode::parseMargin("10 20");
    EXPECT_EQ(a.top, 10);
    EXPECT_EQ(a.right, 20);
    EXPECT_EQ(a.bottom, 0);
    EXPECT_EQ(a.left, 0);
    const RMargin b = REleHTMLNode::parseMargin("  5   6 ");
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 6);
    EXPECT_EQ(REleHTMLNode::parseMargin("10").right, 0);
    EXPECT_EQ(REleHTMLNode::parseMargin("1 2 3 4 5").left, 4);

    // Pieces are split on ';' and then on ':'. A piece without a colon is dropped, a later
    // duplicate key wins, and a key keeps its trailing space ("color "). Spaces around a value are
    // trimmed, so "color:   " yields an empty value. Blank pieces give no entry.
    const struct {
        const char* text;
        std::map<std::string, std::string> expected;
    } styles[] = {
        {"text-align: center; color: #FF0000", {{"text-align", "center"}, {"color", "#FF0000"}}},
        {"bold; color: #FFFFFF", {{"color", "#FFFFFF"}}},
        {"color: #000000; color: #FFFFFF", {{"color", "#FFFFFF"}}},
        {"color :red", {{"color ", "red"}}},
        {"", {}},
        // An empty value stays inside the text and reads as empty.
        {"color:", {{"color", ""}}},
        {"color:   ;font: x", {{"color", ""}, {"font", "x"}}},
        {";;  ;", {}},
    };
    for (const auto& c : styles) {
        // parseStyle returns a heap-allocated map that the caller owns, hence the unique_ptr.
        std::unique_ptr<attrs_t> got(REleHTMLNode::parseStyle(c.text));
        EXPECT_EQ(*got, c.expected) << c.text;
    }

    // Matching is case-sensitive, so "Center" fails. On failure the output keeps its prior value,
    // which is why every row presets right and the failing rows expect right.
    const struct {
        const char* text;
        bool ok;
        EAlignment align;
    } aligns[] = {{"left", true, e_align_left},     {"right", true, e_align_right},   {"center", true, e_align_center},
                  {"top", true, e_align_top},       {"bottom", true, e_align_bottom}, {"middle", true, e_align_middle},
                  {"Center", false, e_align_right}, {"", false, e_align_right}};
    for (const auto& c : aligns) {
        EAlignment out = e_align_right;
        EXPECT_EQ(REleHTMLNode::parseAlignment(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.align) << c.text;
    }
}

TEST(RichValues, ExtendAndAttributes)
{
    // In RRect(x, y, w, h), y is the top edge and the height runs downward. The box (5, -10, 10,
    // 4) therefore spans x 5..15 and y -10..-14. Extending the empty box at the origin over it
    // gives x 0..15 and y 0..-14, which is 15 by 14.
    RRect box;
    box.extend(RRect(5, -10, 10, 4));
    EXPECT_EQ(box.pos.x, 0);
    EXPECT_EQ(box.pos.y, 0);
    EXPECT_EQ(box.size.w, 15);
    EXPECT_EQ(box.size.h, 14);
    // The union spans -32000..32000, which is 64000 wide, so the width clamps to the short
    // maximum.
    RRect far(32000, 0, 0, 0);
    far.extend(RRect(-32000, 0, 10, 0));
    EXPECT_EQ(far.size.w, 32767); // saturates

    // parse reads a name/value array ended by a null entry. The id is read past leading spaces and
    // stops at the first non-digit, so " 42abc" gives 42. Only the first "id" counts, so the later
    // "7" is ignored.
    REleHTMLNotSupport e;
    const char* attrs[] = {"id", " 42abc", "id", "7", nullptr};
    EXPECT_TRUE(e.parse(nullptr, attrs));
    EXPECT_EQ(e.getID(), 42);
    REleHTMLNotSupport big;
    // A negative id beyond int range reads as INT_MIN. With no attribute array at all the id stays
    // 0.
    const char* huge[] = {"id", "-999999999999999999999", nullptr};
    big.parse(nullptr, huge);
    EXPECT_EQ(big.getID(), std::numeric_limits<int>::min());
    REleHTMLNotSupport none;
    none.parse(nullptr, nullptr);
    EXPECT_EQ(none.getID(), 0);
}

// ---- traversals and the line cache ----

// Records its hooks into a shared log.
class Recording : public REleBase {
public:
    // The fixed metrics are a box 20 wide and 10 tall whose top is 10 above the baseline, with an
    // advance of 20, so siblings on one line stand 20 apart.
    Recording(std::string name, std::vector<std::string>* log, bool pushes)
        : m_name(std::move(name)), m_log(log), m_pushes(pushes)
    {
        m_metrics.rect = RRect(0, 10, 20, 10);
        m_metrics.advance = RPos(20, 0);
    }
    // Both push hooks answer with the same flag, so a Recording pushes both the metrics and the
    // render state, or neither.
    bool pushMetricsState() override { return m_pushes; }
    bool pushRenderState() override { return m_pushes; }
    void onCompositStart(IRichCompositor*) override { m_log->push_back(m_name + ".start"); }
    void onCompositStatePushed(IRichCompositor*) override { m_log->push_back(m_name + ".pushed"); }
    void onCompositChildrenEnd(IRichCompositor*) override { m_log->push_back(m_name + ".end"); }
    bool onCompositFinish(IRichCompositor*) override
    {
        m_log->push_back(m_name + ".finish");
        return true;
    }
    void onRenderPrev(RRichCanvas canvas) override
    {
        // The canvas origin goes into the log entry so the render phase can compare the positions
        // handed to each element.
        m_log->push_back(m_name + ".prev@" + std::to_string(canvas.rect.pos.x) + "," +
                         std::to_string(canvas.rect.pos.y));
    }
    void onRenderPost(RRichCanvas) override { m_log->push_back(m_name + ".post"); }

private:
    std::string m_name;
    // The log is not owned; it points at the test's vector, which must outlive every Recording
    // that writes to it.
    std::vector<std::string>* m_log;
    bool m_pushes;
};

TEST(RichTraversal, HookOrderStacksChildBoxesAndGlobalPositions)
{
    // The zone is 200 wide, so outer's 40-wide line never wraps.
    FakeRichNode node(RSize(200, 0));
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    std::vector<std::string> log;
    auto* outer = new Recording("outer", &log, true);
    auto* a = new Recording("a", &log, false);
    auto* b = new Recording("b", &log, false);
    outer->addChildren(a);
    outer->addChildren(b);
    // A container that pushes no metrics state: its children's boxes are not moved by their
    // positions, so the two 20-wide boxes overlap at its origin.
    auto* flat = new Recording("flat", &log, false);
    flat->addChildren(new Recording("c", &log, false));
    flat->addChildren(new Recording("d", &log, false));
    auto root = std::make_unique<REleHTMLRoot>();
    root->addChildren(outer);
    root->addChildren(flat);
    RMetricsState* baseMetrics = compositor.getMetricsState();
    RRenderState* baseRender = compositor.getRenderState();
    ASSERT_TRUE(compositor.composit(root.get()));
    // The expected log is depth-first: start, pushed, each child's full sequence, end, finish.
    // "pushed" is logged even for elements whose push hooks return false.
    EXPECT_EQ(log, (std::vector<std::string>{"outer.start", "outer.pushed", "a.start",    "a.pushed",    "a.end",
                                             "a.finish",    "b.start",      "b.pushed",   "b.end",       "b.finish",
                                             "outer.end",   "outer.finish", "flat.start", "flat.pushed", "c.start",
                                             "c.pushed",    "c.end",        "c.finish",   "d.start",     "d.pushed",
                                             "d.end",       "d.finish",     "flat.end",   "flat.finish"}));
    // Balanced stacks: back on the base states.
    EXPECT_EQ(compositor.getRenderState(), baseRender);
    EXPECT_EQ(compositor.getMetricsState(), baseMetrics);
    EXPECT_EQ(flat->getMetrics()->rect.size.w, 20);
    // b went after a's advance; outer's box holds both children moved by their positions.
    EXPECT_EQ(a->getLocalPosition().x, 0);
    // b sits at a's advance of 20. outer spans 0..40 and is 10 high because both children share
    // one line.
    EXPECT_EQ(b->getLocalPosition().x, 20);
    EXPECT_EQ(outer->getMetrics()->rect.size.w, 40);
    EXPECT_EQ(outer->getMetrics()->rect.size.h, 10);
    // The root flushed its own content: outer is on the root's line, the root on the compositor's.
    EXPECT_EQ(compositor.getRect()->size.w, 40);

    // The log is cleared so the render phase starts counting its entries from 0.
    log.clear();
    RRichCanvas canvas;
    canvas.root = &node;
    canvas.rect = RRect(100, 200, 0, 0);
    root->render(canvas);
    const RPos og = outer->getGlobalPosition();
    // The global x adds up the canvas origin and, for the root and for outer, each local position
    // and box offset.
    EXPECT_EQ(og.x, 100 + root->getLocalPosition().x + outer->getLocalPosition().x + root->getMetrics()->rect.pos.x +
                        outer->getMetrics()->rect.pos.x);
    // Children get the pushing parent's global position as their canvas.
    const std::string childCanvas = std::to_string(og.x) + "," + std::to_string(og.y);
    EXPECT_EQ(log[1], "a.prev@" + childCanvas);
    EXPECT_EQ(b->getGlobalPosition().x, og.x + 20);
    // Twelve entries: a prev and a post for each of the six Recordings. The root is not a
    // Recording and logs nothing, so outer's post lands at index 5, after both children.
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[5], "outer.post");
    // A container that pushes nothing hands its own canvas on.
    EXPECT_EQ(log[6].substr(0, 10), "flat.prev@");
    // substr(4) drops "flat" and keeps ".prev@x,y", so c must be logged at exactly flat's canvas.
    EXPECT_EQ(log[7], "c" + log[6].substr(4));
    // An unparsed root has ID 0, and so do its children. Getting the root back shows the search
    // checks the element itself before its children.
    EXPECT_EQ(root->findChildByID(0), root.get());
}

TEST(RichTraversal, FindByIdAndPopPastBase)
{
    REleHTMLNotSupport top;
    // add parses the given attributes and then attaches the element. top is parsed only after its
    // subtree is built, and the search still reaches two levels down.
    auto* mid = add(&top, new REleHTMLNotSupport, {"id", "3"});
    auto* leaf = add(mid, new REleHTMLNotSupport, {"id", "9"});
    top.parse(nullptr, std::vector<const char*>{"id", "1", nullptr}.data());
    EXPECT_EQ(top.findChildByID(9), leaf);
    EXPECT_EQ(top.findChildByID(3), mid);
    EXPECT_EQ(top.findChildByID(4), nullptr);
    EXPECT_EQ(leaf->getParent(), mid);

    FakeRichNode node;
    RSimpleHTMLCompositor compositor(&node);
    RMetricsState* base = compositor.getMetricsState();
    // The pushed state is a new state on top of the base. Setting its pen leaves the base
    // untouched, as the later pen.x of 0 shows.
    compositor.pushMetricsState()->pen = RPos(5, 5);
    compositor.popMetricsState();
    // These pops go past what was pushed, and the render stack was never pushed at all. The
    // compositor is still expected to sit on its base states.
    compositor.popMetricsState();
    compositor.popRenderState();
    EXPECT_EQ(compositor.getMetricsState(), base);
    EXPECT_EQ(compositor.getMetricsState()->pen.x, 0);
    // The base metrics state uses the compositor's root cache.
    EXPECT_EQ(compositor.getMetricsState()->cache, compositor.getRootCache());
}

// One line-cache scenario. zone is the node width. padding, spacing and align go to the cache. The
// shapes are appended in order. The test expects each element's position and the block that flush
// returns.
struct LineCase {
    const char* name;
    short zone;
    short padding;
    short spacing;
    EAlignment align;
    std::vector<SyntheticShape> elements;
    std::vector<std::pair<short, short>> positions; // local (x, y) after the flush
    RRect result;
};

// Setting both newline flags forces the element onto a line of its own.
SyntheticShape standalone(SyntheticShape shape)
{
    shape.newlineBefore = true;
    shape.newlineFollow = true;
    return shape;
}

// The box's top is h above the baseline and its bottom is on it. baselineCorrect lets the cache
// drop it to the line's lowest descent.
SyntheticShape image(short w, short h)
{
    SyntheticShape shape;
    shape.box = RRect(0, h, w, h);
    shape.advance = RPos(w, 0);
    shape.baselineCorrect = true;
    return shape;
}

TEST(RichLineCache, SyntheticLines)
{
    const SyntheticShape g = glyphShape(30, 20);
    const SyntheticShape d = glyphShape(10, 14, -4);
    // zone 100: three 30-wide glyphs take 90, and a fourth would need 120, so it wraps to y -40
    // under a 20-high first line. zone 50 fits two per line. Descenders: each line is 18 high (14
    // above the baseline, 4 below). The second line starts 18 + 2 = 20 down, so its baseline is
    // -34 and the block is 18 + 2 + 18 = 38. Baseline correction: the image's bottom goes to -18,
    // the lowest descent of the line.
    const std::vector<LineCase> cases = {
        {"zone 100", 100, 0, 0, e_align_left, {g, g, g, g}, {{0, -20}, {30, -20}, {60, -20}, {0, -40}}, {0, 0, 90, 40}},
        {"zone 50", 50, 0, 0, e_align_left, {g, g, g, g}, {{0, -20}, {30, -20}, {0, -40}, {30, -40}}, {0, 0, 60, 40}},
        {"zone 0 keeps one line",
         0,
         0,
         0,
         e_align_left,
         {g, g, g, g},
         {{0, -20}, {30, -20}, {60, -20}, {90, -20}},
         {0, 0, 120, 20}},
        {"spacing and descenders", 25, 0, 2, e_align_left, {d, d, d}, {{0, -14}, {10, -14}, {0, -34}}, {0, 0, 20, 38}},
        {"centred with padding", 300, 5, 0, e_align_center, {g, g}, {{120, -20}, {150, -20}}, {0, 0, 300, 20}},
        {"left with padding", 300, 5, 0, e_align_left, {g, g}, {{5, -20}, {35, -20}}, {0, 0, 70, 20}},
        {"right with padding", 300, 5, 0, e_align_right, {g, g}, {{235, -20}, {265, -20}}, {0, 0, 300, 20}},
        // An image sits on the lowest descent of the whole paragraph.
        {"baseline correction",
         300,
         0,
         0,
         e_align_left,
         {d, image(10, 10), d},
         {{0, -14}, {10, -18}, {20, -14}},
         {0, 0, 30, 18}},
        // A block element stands on a line of its own between text.
        {"standalone",
         300,
         0,
         0,
         e_align_left,
         {g, standalone(image(50, 6)), g},
         {{0, -20}, {0, -26}, {0, -46}},
         {0, 0, 50, 46}},
    };
    for (const auto& c : cases) {
        FakeRichNode node(RSize(c.zone, 0));
        RSimpleHTMLCompositor compositor(&node);
        compositor.reset();
        RLineCache cache;
        cache.setPadding(c.padding);
        cache.setSpacing(c.spacing);
        cache.setHAlign(c.align);
        // The metrics state is pointed at the local cache before anything is appended to it.
        compositor.getMetricsState()->cache = &cache;
        std::vector<std::unique_ptr<SyntheticElement>> elements;
        for (const auto& shape : c.elements) {
            elements.push_back(std::make_unique<SyntheticElement>(shape));
            cache.appendElement(elements.back().get());
        }
        // Centred: 60 of content in 300 starts at (300 - 60) / 2 = 120 and ignores padding. Left:
        // the padding shifts the start to 5, and the block is 60 + 2 x 5 = 70 wide. Right: 300 - 5
        // - 60 = 235.
        const RRect result = cache.flush(&compositor);
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(elements[i]->getLocalPosition().x, c.positions[i].first) << c.name << " element " << i;
            EXPECT_EQ(elements[i]->getLocalPosition().y, c.positions[i].second) << c.name << " element " << i;
        }
        EXPECT_EQ(result.pos.x, c.result.pos.x) << c.name;
        EXPECT_EQ(result.pos.y, c.result.pos.y) << c.name;
        EXPECT_EQ(result.size.w, c.result.size.w) << c.name;
        EXPECT_EQ(result.size.h, c.result.size.h) << c.name;
        // After the flush the pen is one block plus the spacing lower. In the descender case that
        // is -(38 + 2) = -40. The flush also empties the cache.
        EXPECT_EQ(compositor.getMetricsState()->pen.y, -(c.result.size.h + c.spacing)) << c.name;
        EXPECT_TRUE(cache.getCachedElements()->empty()) << c.name;
    }
}

TEST(RichLineCache, OverlongTextPilesUpAtTheLimit)
{
    // A zone of 0 never wraps. 2000 x 30 = 60000 exceeds the short range, so x saturates at 32767
    // and the last glyphs pile up there. Glyph 1000, at 30000, is still below the limit.
    FakeRichNode node(RSize(0, 0));
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    std::vector<std::unique_ptr<SyntheticElement>> elements;
    for (int i = 0; i < 2000; ++i) {
        elements.push_back(std::make_unique<SyntheticElement>(glyphShape(30, 20)));
        compositor.getRootCache()->appendElement(elements.back().get());
    }
    const RRect result = compositor.getRootCache()->flush(&compositor);
    EXPECT_EQ(result.size.w, 32767);
    EXPECT_EQ(elements.back()->getLocalPosition().x, 32767);
    EXPECT_GT(elements[1000]->getLocalPosition().x, 0);
}

TEST(RichCompositor, RootsStackWithSpacingAndPadding)
{
    FakeRichNode node(RSize(300, 0));
    RSimpleHTMLCompositor compositor(&node);
    // Spacing and padding are set before reset and still apply afterwards, so reset keeps the root
    // cache's settings.
    compositor.getRootCache()->setSpacing(4);
    compositor.getRootCache()->setPadding(5);
    compositor.reset();
    std::vector<std::unique_ptr<REleHTMLRoot>> roots;
    std::vector<SyntheticElement*> glyphs;
    for (int i = 0; i < 2; ++i) {
        roots.push_back(std::make_unique<REleHTMLRoot>());
        glyphs.push_back(add(roots.back().get(), new SyntheticElement(glyphShape(10, 14, -4))));
        ASSERT_TRUE(compositor.composit(roots.back().get()));
    }
    // pos.y is a box's top edge, so a box's top is its local y plus max_y and its bottom is its
    // local y plus min_y.
    auto top = [](IRichElement* e) { return e->getLocalPosition().y + e->getMetrics()->rect.max_y(); };
    auto bottom = [](IRichElement* e) { return e->getLocalPosition().y + e->getMetrics()->rect.min_y(); };
    EXPECT_EQ(top(roots[0].get()), 0);
    // The gap between the two stacked roots is the spacing of 4.
    EXPECT_EQ(bottom(roots[0].get()) - top(roots[1].get()), 4);
    // The text starts 2 x padding from the left: once from the root's content, once from its line;
    // the box is 4 x padding wider than the line.
    const RRect* box = compositor.getRect();
    EXPECT_EQ(box->pos.x, 0);
    EXPECT_EQ(box->pos.y, 0);
    EXPECT_EQ(box->size.w, 10 + 4 * 5);
    EXPECT_EQ(box->size.h, 18 + 4 + 18);
    RRichCanvas canvas;
    canvas.root = &node;
    roots[1]->render(canvas);
    // The default canvas sits at the origin, so the global x is just the twice-applied padding.
    EXPECT_EQ(glyphs[1]->getGlobalPosition().x, 2 * 5);

    // A full layout starts again at the top with an empty box.
    compositor.reset();
    EXPECT_EQ(compositor.getRect()->size.h, 0);
    EXPECT_EQ(compositor.getMetricsState()->pen.y, 0);
    EXPECT_EQ(compositor.getMetricsState()->zone.size.w, 300);
    ASSERT_TRUE(compositor.composit(roots[1].get()));
    // After reset the second root is laid out first and lands at the top.
    EXPECT_EQ(top(roots[1].get()), 0);
}

// ---- text elements with real glyphs ----

class RichText : public testsupport::GLTest {
protected:
    void SetUp() override
    {
        // Order matters. GL comes up first, then the packaged fonts are installed and registered,
        // then a running scene is set up. layout attaches its draw nodes under that scene's layer,
        // and drawScene renders them.
        GLTest::SetUp();
        roots.installPackagedFonts();
        registerStartupFonts();
        scene = engine::CCScene::create();
        layer = engine::CCNode::create();
        scene->addChild(layer);
        engine::CCDirector::sharedDirector()->runWithScene(scene);
    }

    // Lays the elements out as one root in a zone `width` wide and renders them with the canvas at
    // (x, y) of the screen.
    std::unique_ptr<REleHTMLRoot> layout(std::vector<IRichElement*> top, short width = 600, short x = 20, short y = 900)
    {
        // Each call replaces the node and the compositor, so later assertions on node see only the
        // latest layout.
        node = std::make_unique<FakeRichNode>(RSize(width, 0), layer);
        compositor = std::make_unique<RSimpleHTMLCompositor>(node.get());
        compositor->reset();
        auto root = std::make_unique<REleHTMLRoot>();
        for (IRichElement* e : top) {
            root->addChildren(e);
        }
        compositor->composit(root.get());
        RRichCanvas canvas;
        canvas.root = node.get();
        canvas.rect = RRect(x, y, 0, 0);
        root->render(canvas);
        return root;
    }

    // One REleGlyph is made per UTF-16 unit, so a character outside the basic plane would become
    // two glyphs.
    static std::vector<REleGlyph*> text(IRichElement* parent, const std::u16string& units)
    {
        std::vector<REleGlyph*> glyphs;
        for (char16_t unit : units) {
            glyphs.push_back(add(parent, new REleGlyph(unit)));
        }
        return glyphs;
    }

    // roots holds the temporary font roots for the fixture's lifetime.
    testsupport::TempRoots roots;
    engine::CCScene* scene = nullptr;
    engine::CCNode* layer = nullptr;
    std::unique_ptr<FakeRichNode> node;
    std::unique_ptr<RSimpleHTMLCompositor> compositor;
};

TEST_F(RichText, GlyphBoxesComeFromTheirSlotsAndRegisterWithAtlases)
{
    // Passing nullptr as the parent makes a top-level element that layout then puts under the
    // root.
    auto* font = add(nullptr, new REleHTMLFont, {"face", "Font_24", "color", "#FF0000"});
    const auto glyphs = text(font, u"金g");
    auto root = layout({font});
    for (REleGlyph* g : glyphs) {
        // Each glyph's box, advance and texture width are copied from its slot, and its texture is
        // the one stored on the slot's page.
        dfont::GlyphSlot* slot = g->getSlot();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(g->getMetrics()->rect.pos.x, slot->origin_x);
        EXPECT_EQ(g->getMetrics()->rect.pos.y, slot->origin_y);
        EXPECT_EQ(g->getMetrics()->rect.size.w, slot->width);
        EXPECT_EQ(g->getMetrics()->rect.size.h, slot->height);
        EXPECT_EQ(g->getMetrics()->advance.x, slot->advance_x);
        EXPECT_EQ(g->getTexture()->rect.size.w, slot->upload_width);
        EXPECT_EQ(g->getTexture()->texture, slot->page->user_texture<engine::CCTexture2D>());
        EXPECT_STREQ(g->getFontAlias(), "Font_24");
        EXPECT_EQ(g->getColor(), 0xFF0000FFu);
        EXPECT_EQ(slot->pending, nullptr); // flushed by the layout
    }
    // 'g' descends: its baseline is its box bottom.
    EXPECT_LT(glyphs[1]->getBaseline(), 0);
    // Both glyphs share a font and a colour, so they share one atlas with z-order 100.
    ASSERT_EQ(node->atlases.size(), 1u);
    EXPECT_EQ(node->atlases[0]->zOrder, 100);
    EXPECT_EQ(node->atlases[0]->color, 0xFF0000FFu);
    EXPECT_EQ(node->atlases[0]->elements.size(), 2u);
    root->render(RRichCanvas{node.get(), RRect()}); // registered once only
    EXPECT_EQ(node->atlases[0]->elements.size(), 2u);
}

TEST_F(RichText, MissingCharactersTakeNoRoomAndDrawNothing)
{
    // A lone surrogate half (the markup reader hands over UTF-16 units) and an unassigned code
    // point: no face maps them.
    for (unsigned missing : {0xD83Du, 0x0378u}) {
        auto* font = add(nullptr, new REleHTMLFont, {"face", "Font_24"});
        auto* before = add(font, new REleGlyph(0x91D1));
        auto* lost = add(font, new REleGlyph(missing));
        auto* after = add(font, new REleGlyph(0x91D1));
        auto root = layout({font});
        EXPECT_EQ(lost->getSlot(), nullptr) << missing;
        const RMetrics* m = lost->getMetrics();
        EXPECT_EQ(m->rect.pos.x, 0) << missing;
        EXPECT_EQ(m->rect.pos.y, 0) << missing;
        EXPECT_EQ(m->rect.size.w, 0) << missing;
        EXPECT_EQ(m->rect.size.h, 0) << missing;
        EXPECT_EQ(m->advance.x, 0) << missing;
        EXPECT_EQ(lost->getTexture()->texture, nullptr) << missing;
        // after starts exactly one advance past before, on the same line, so the missing glyph
        // took no room. The atlas lists only the two drawn glyphs.
        EXPECT_EQ(after->getLocalPosition().x, before->getLocalPosition().x + before->getMetrics()->advance.x)
            << missing;
        EXPECT_EQ(after->getLocalPosition().y, before->getLocalPosition().y) << missing;
        ASSERT_EQ(node->atlases.size(), 1u) << missing;
        EXPECT_EQ(node->atlases[0]->elements, (std::vector<IRichElement*>{before, after})) << missing;
    }
}

TEST_F(RichText, FontLookupIsCachedByAliasText)
{
    FakeRichNode fake;
    RSimpleHTMLCompositor c(&fake);
    c.reset();
    // Two separate arrays with the same text: getFont must treat them as one alias, so the
    // comparison is by text and not by pointer.
    char first[] = "Font_30";
    char same[] = "Font_30";
    c.getRenderState()->font_alias = first;
    dfont::FontCatalog* font = c.getFont();
    ASSERT_EQ(font, dfont::FontFactory::instance()->find_font("Font_30", false));
    dfont::GlyphSlot* slot = font->require_char(0x9F8D);
    ASSERT_NE(slot, nullptr);
    c.getRenderState()->font_alias = same;
    EXPECT_EQ(c.getFont(), font);
    EXPECT_NE(slot->pending, nullptr); // equal text: no flush
    c.getRenderState()->font_alias = "Font_20";
    c.getFont();
    EXPECT_EQ(slot->pending, nullptr); // a change flushes the previous catalog
    dfont::GlyphSlot* other = c.getFont()->require_char(0x9F8E);
    c.reset();
    EXPECT_NE(other->pending, nullptr); // reset forgets without flushing
    c.getRenderState()->font_alias = "no_such_alias";
    // An alias with no registered font falls back to the "default" catalog.
    EXPECT_EQ(c.getFont(), dfont::FontFactory::instance()->find_font("default", false));
    // Cleanup releases both slots and flushes Font_20, so no pending slot is left in that catalog.
    slot->release();
    other->release();
    dfont::FontFactory::instance()->find_font("Font_20", false)->flush();
}

TEST_F(RichText, BreaksParagraphColoursAndRules)
{
    auto* p = add(nullptr, new REleHTMLP);
    const auto a = text(p, u"a");
    auto* br1 = add(p, new REleHTMLBR);
    auto* br2 = add(p, new REleHTMLBR);
    const auto b = text(p, u"b");
    auto* red = add(nullptr, new REleHTMLFont, {"color", "#FF0000"});
    auto* plain = add(red, new REleHTMLP);
    const auto white = text(plain, u"w");
    auto* styled = add(red, new REleHTMLP, {"style", "text-align: left"});
    const auto inherited = text(styled, u"r");
    auto* thin = add(nullptr, new REleHTMLHR, {"size", "0"});
    auto* half = add(nullptr, new REleHTMLHR, {"width", "50%", "size", "3", "style", "color: #00FF00"});
    auto* padded = add(nullptr, new REleHTMLP, {"style", "padding: 5"});
    auto* inner = add(padded, new REleHTMLHR, {"style", "color: nonsense"});
    // The zone is 400 wide, which the full-width rule sizes are checked against.
    auto root = layout({p, red, thin, half, padded}, 400);

    // Three lines: "a" with the first break, the second break alone, then "b".
    auto top = [](IRichElement* e) { return e->getLocalPosition().y + e->getMetrics()->rect.max_y(); };
    auto bottom = [](IRichElement* e) { return e->getLocalPosition().y + e->getMetrics()->rect.min_y(); };
    // br1 ends no higher than the bottom of "a". br2 stands below both. "b" stands below br2.
    EXPECT_GE(top(br1), bottom(a[0]));
    EXPECT_LE(top(br2), std::min(bottom(a[0]), bottom(br1)));
    EXPECT_LE(top(b[0]), bottom(br2));
    EXPECT_EQ(br2->getMetrics()->rect.size.h,
              dfont::FontFactory::instance()->find_font("default", false)->char_height());

    // A plain P's text is white even inside the red font, while a P that carries a style keeps the
    // inherited red.
    EXPECT_EQ(white[0]->getColor(), 0xFFFFFFFFu);
    EXPECT_EQ(inherited[0]->getColor(), 0xFF0000FFu);

    // A size of 0 still gives a rule 1 high. Without a width the rule takes the whole 400-wide
    // zone, and "50%" of 400 gives 200.
    EXPECT_EQ(thin->getMetrics()->rect.size.h, 1);
    EXPECT_EQ(thin->getMetrics()->rect.size.w, 400);
    EXPECT_EQ(half->getMetrics()->rect.size.w, 200);
    EXPECT_EQ(half->getMetrics()->rect.size.h, 3);
    EXPECT_EQ(half->getColor(), 0xFF00FF00u);
    // Against the zone less twice the padding of the cache it is in; a malformed style colour
    // takes the text colour.
    EXPECT_EQ(inner->getMetrics()->rect.size.w, 400 - 2 * 5);
    EXPECT_EQ(inner->getColor(), 0xFFFFFFFFu);
    ASSERT_EQ(node->nodes.size(), 3u);
    EXPECT_EQ(node->nodes[0]->getZOrder(), 100);
}

TEST_F(RichText, UnderlineRunsAndTheirDrawNodesReadBack)
{
    // Two colours in one "u", then an image-like element between characters.
    auto* u = add(nullptr, new REleHTMLU);
    auto* red = add(u, new REleHTMLFont, {"face", "Font_40", "color", "#FF0000"});
    text(red, u"一二");
    auto* green = add(u, new REleHTMLFont, {"face", "Font_40", "color", "#00FF00"});
    text(green, u"三");
    SyntheticShape picture;
    picture.box = RRect(0, 20, 20, 20);
    picture.advance = RPos(20, 0);
    picture.baselineCorrect = true;
    auto* pictureElement = add(green, new SyntheticElement(picture));
    text(green, u"四");
    // One "u" over three runs: the red text, the green text before the picture, and the green text
    // after it.
    auto root = layout({u}, 600, 20, 900);
    const auto& lines = u->getUnderlines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->getColor(), 0xFF0000FFu);
    EXPECT_EQ(lines[1]->getColor(), 0xFF00FF00u);
    EXPECT_EQ(lines[2]->getColor(), 0xFF00FF00u);
    // No underline under the picture: one ends before it, the next starts after it.
    const int pictureLeft = pictureElement->getLocalPosition().x;
    const int pictureRight = pictureLeft + picture.box.size.w;
    EXPECT_LE(lines[1]->getLocalPosition().x + lines[1]->getMetrics()->rect.size.w, pictureLeft);
    EXPECT_GE(lines[2]->getLocalPosition().x, pictureRight);
    int tallest = 0;
    for (IRichElement* c : *red->getChildren()) {
        tallest = std::max<int>(tallest, c->getMetrics()->rect.size.h);
    }
    // The underline height is the red run's tallest glyph height divided by 20, plus 1. For
    // example, a glyph 40 high gives 3.
    EXPECT_EQ(lines[0]->getMetrics()->rect.size.h, tallest / 20 + 1);
    ASSERT_EQ(node->nodes.size(), 3u);
    EXPECT_EQ(node->nodes[0]->getZOrder(), 0);

    // Rendering a frame makes the pixel reads below see the draw nodes.
    engine::CCDirector::sharedDirector()->drawScene();
    const RPos g = lines[0]->getGlobalPosition();
    const RSize size = lines[0]->getMetrics()->rect.size;
    // The middle of the red underline, in GL pixels of the 640 x 960 view.
    EXPECT_COLOR(g.x + size.w / 2, g.y - 1, testsupport::RGBA({255, 0, 0, 255}), 8);
    const RPos g2 = lines[1]->getGlobalPosition();
    EXPECT_COLOR(g2.x + 2, g2.y - 1, testsupport::RGBA({0, 255, 0, 255}), 8);

    // Wrapped text gets one underline per line.
    auto* wrapped = add(nullptr, new REleHTMLU);
    auto* f = add(wrapped, new REleHTMLFont, {"face", "Font_24"});
    const auto six = text(f, u"一二三四五六");
    // A zone of 80 forces the six Font_24 glyphs onto more than one line.
    auto again = layout({wrapped}, 80);
    // The distinct glyph y values, in first-seen order, give one entry per line.
    std::vector<short> lineYs;
    for (REleGlyph* g : six) {
        if (std::find(lineYs.begin(), lineYs.end(), g->getLocalPosition().y) == lineYs.end()) {
            lineYs.push_back(g->getLocalPosition().y);
        }
    }
    EXPECT_GE(lineYs.size(), 2u);
    ASSERT_EQ(wrapped->getUnderlines().size(), lineYs.size());
    for (size_t i = 0; i < lineYs.size(); ++i) {
        // Each underline sits below the origin of its line's glyphs.
        EXPECT_LT(wrapped->getUnderlines()[i]->getLocalPosition().y, lineYs[i]) << i;
    }
}

TEST_F(RichText, BackgroundsCoverRunsAndOtherElementsAndReadBack)
{
    auto* span = add(nullptr, new REleHTMLSpans);
    span->setDrawBackground(true);
    auto* red = add(span, new REleHTMLFont, {"face", "Font_40", "color", "#FF0000"});
    const auto glyphs = text(red, u"一g");
    SyntheticShape picture;
    picture.box = RRect(0, 30, 30, 30);
    picture.advance = RPos(30, 0);
    auto* pictureElement = add(span, new SyntheticElement(picture));
    auto root = layout({span}, 600, 20, 900);

    EXPECT_EQ(span->getUnderlines().size(), 1u); // computed, but not drawn
    ASSERT_EQ(span->getBackgrounds().size(), 2u);
    ASSERT_EQ(span->getSpanBoxes().size(), 2u);
    // The run's box goes from its highest to its lowest point ("g" descends).
    int left = 32767, right = -32767, high = -32767, low = 32767;
    for (REleGlyph* g : glyphs) {
        const RPos p = g->getLocalPosition();
        const RRect& m = g->getMetrics()->rect;
        left = std::min(left, p.x + m.min_x());
        right = std::max(right, p.x + m.max_x());
        high = std::max(high, p.y + m.max_y());
        low = std::min(low, p.y + m.min_y());
    }
    const RRect run = span->getSpanBoxes().front();
    EXPECT_EQ(run.pos.x, left);
    EXPECT_EQ(run.pos.y, high);
    EXPECT_EQ(run.size.w, right - left);
    EXPECT_EQ(run.size.h, high - low);
    const RRect other = span->getSpanBoxes().back();
    EXPECT_EQ(other.pos.x, pictureElement->getLocalPosition().x);
    // The picture's box top is 30 above its local position.
    EXPECT_EQ(other.pos.y, pictureElement->getLocalPosition().y + 30);
    EXPECT_EQ(other.size.w, 30);
    EXPECT_EQ(other.size.h, 30);
    ASSERT_EQ(node->nodes.size(), 2u);
    EXPECT_EQ(node->nodes[0]->getZOrder(), 0);

    // The recording atlases draw no glyphs: the frame holds the white backgrounds alone.
    engine::CCDirector::sharedDirector()->drawScene();
    for (REleSolidPolygon* back : span->getBackgrounds()) {
        EXPECT_EQ(back->getColor(), 0xFFFFFFFFu);
        const RPos g = back->getGlobalPosition();
        const RSize size = back->getMetrics()->rect.size;
        // The centre of each background must be white. A point 3 pixels under its bottom must be
        // black, so the fill stops at its box.
        EXPECT_COLOR(g.x + size.w / 2, g.y - size.h / 2, testsupport::RGBA({255, 255, 255, 255}), 8);
        EXPECT_COLOR(g.x + size.w / 2, g.y - size.h - 3, testsupport::RGBA({0, 0, 0, 255}), 8);
    }
}

TEST_F(RichText, DeepTreeLaysOutAndRenders)
{
    IRichElement* top = add(nullptr, new REleHTMLU);
    IRichElement* open = top;
    // Below the U, the levels cycle by depth % 3 (1 Font, 2 NotSupport, 0 P), giving 63 nested
    // elements.
    for (int depth = 1; depth < 64; ++depth) {
        IRichElement* next = depth % 3 == 0   ? static_cast<IRichElement*>(new REleHTMLP)
                             : depth % 3 == 1 ? static_cast<IRichElement*>(new REleHTMLFont)
                                              : static_cast<IRichElement*>(new REleHTMLNotSupport);
        // Parsing with no attributes leaves each level at its defaults.
        next->parse(nullptr, nullptr);
        open->addChildren(next);
        open = next;
    }
    text(open, u"深");
    auto root = layout({top});
    // A positive height shows that the glyph at the bottom was laid out through all the levels.
    EXPECT_GT(compositor->getRect()->size.h, 0);
}

} // namespace
