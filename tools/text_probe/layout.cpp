// text_probe layout: builds small element trees and prints their laid-out numbers.
#include "layout.h"

#include "RichFixtures.h"

#include "RichControls/CCRichCompositor.h"
#include "RichControls/CCRichParser.h"
#include "dfont/dfont_manager.h"

#include <cstdio>
#include <memory>

using namespace engine::extension;
using namespace richtest;

namespace {

// Lays out the elements as one root's top level and returns the root (owned by the caller).
std::unique_ptr<REleHTMLRoot> layoutRoot(RSimpleHTMLCompositor& compositor, const std::vector<IRichElement*>& top)
{
    // The elements become children of a fresh root, which is then composited; the caller keeps the
    // returned root alive for as long as it reads the elements' positions and metrics.
    auto root = std::make_unique<REleHTMLRoot>();
    for (IRichElement* element : top) {
        root->addChildren(element);
    }
    compositor.composit(root.get());
    return root;
}

// Appends four glyphs of width 30 straight to the root cache of a node o.zone wide, flushes, and
// groups the glyphs into lines by their y. A line's width runs from the first glyph's x to the
// right edge of its last glyph; for glyphs at x 0, 30 and 60 on one y, the width is 60 + 30 - 0 =
// 90.
int caseWrap(const LayoutOptions& o)
{
    FakeRichNode node(RSize(static_cast<short>(o.zone), 0));
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    std::vector<std::unique_ptr<SyntheticElement>> glyphs;
    for (int i = 0; i < 4; ++i) {
        glyphs.push_back(std::make_unique<SyntheticElement>(glyphShape(30, 20)));
        compositor.getRootCache()->appendElement(glyphs.back().get());
    }
    compositor.getRootCache()->flush(&compositor);
    std::vector<int> widths;
    // The starting lineY value has no effect, because the widths.empty() test makes the first
    // glyph open a line in every case.
    short lineY = 1;
    int lineLeft = 0;
    for (const auto& g : glyphs) {
        const RPos p = g->getLocalPosition();
        if (widths.empty() || p.y != lineY) {
            widths.push_back(0);
            lineY = p.y;
            lineLeft = p.x;
        }
        // Widths use each element's metrics rect width rather than its advance.
        widths.back() = p.x + g->getMetrics()->rect.size.w - lineLeft;
    }
    std::printf("lines=%zu widths=", widths.size());
    for (size_t i = 0; i < widths.size(); ++i) {
        std::printf("%s%d", i == 0 ? "" : ",", widths[i]);
    }
    std::printf("\n");
    return 0;
}

// Uses three glyphs and a spacing of 2; b is marked newlineFollow, and c is measured as the start
// of the next line. line_height is the top of a minus the bottom of b, and second_top is the top
// of c minus the top of a.
int caseLines()
{
    FakeRichNode node;
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    compositor.getRootCache()->setSpacing(2);
    SyntheticElement a(glyphShape(10, 14, 0));
    SyntheticShape lastOfLine = glyphShape(10, 10, -4);
    lastOfLine.newlineFollow = true;
    SyntheticElement b(lastOfLine);
    SyntheticElement c(glyphShape(10, 14, -4));
    for (IRichElement* e :
         {static_cast<IRichElement*>(&a), static_cast<IRichElement*>(&b), static_cast<IRichElement*>(&c)}) {
        compositor.getRootCache()->appendElement(e);
    }
    compositor.getRootCache()->flush(&compositor);
    // A top is taken as the position plus max_y and a bottom as the position plus min_y, so both
    // printed numbers are differences of these y values.
    const int firstTop = a.getLocalPosition().y + a.getMetrics()->rect.max_y();
    const int firstBottom = b.getLocalPosition().y + b.getMetrics()->rect.min_y();
    const int secondTop = c.getLocalPosition().y + c.getMetrics()->rect.max_y();
    std::printf("line_height=%d second_top=%d\n", firstTop - firstBottom, secondTop - firstTop);
    return 0;
}

// Lays out ten glyphs of width 10 inside a paragraph styled with o.align and a padding of 5, in a
// node 300 wide. It prints the paragraph's box width and the x of the first glyph, which shows
// where alignment placed the line.
int caseParagraph(const LayoutOptions& o)
{
    FakeRichNode node(RSize(300, 0));
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    // o.align is pasted into the style text exactly as given.
    const std::string style = "text-align: " + o.align + "; padding: 5";
    auto* p = new REleHTMLP;
    add<REleHTMLP>(nullptr, p, {"style", style.c_str()});
    SyntheticElement* first = nullptr;
    for (int i = 0; i < 10; ++i) {
        auto* g = add(p, new SyntheticElement(glyphShape(10, 12)));
        // Keeps the first glyph added, because only its x is printed.
        first = first != nullptr ? first : g;
    }
    auto root = layoutRoot(compositor, {p});
    std::printf("box_width=%d line_x=%d\n", p->getMetrics()->rect.size.w, first->getLocalPosition().x);
    return 0;
}

// Lays out two paragraphs, each holding one glyph, with a spacing of 4 and an optional rule of
// size 2 between them. Each gap is the bottom of the upper block minus the top of the lower one.
int caseBlocks(const LayoutOptions& o)
{
    FakeRichNode node(RSize(300, 0));
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    compositor.getRootCache()->setSpacing(4);
    auto* p1 = add(nullptr, new REleHTMLP);
    add(p1, new SyntheticElement(glyphShape(10, 14, -4)));
    // The rule is only built with --rule, and that choice also decides which of the two lines is
    // printed.
    REleHTMLHR* rule = o.rule ? add(nullptr, new REleHTMLHR, {"size", "2"}) : nullptr;
    auto* p2 = add(nullptr, new REleHTMLP);
    add(p2, new SyntheticElement(glyphShape(10, 14, -4)));
    std::vector<IRichElement*> top{p1};
    if (rule != nullptr) {
        top.push_back(rule);
    }
    top.push_back(p2);
    auto root = layoutRoot(compositor, top);
    auto topOf = [](IRichElement* e) { return e->getLocalPosition().y + e->getMetrics()->rect.max_y(); };
    auto bottomOf = [](IRichElement* e) { return e->getLocalPosition().y + e->getMetrics()->rect.min_y(); };
    if (rule == nullptr) {
        std::printf("paragraph_gap=%d\n", bottomOf(p1) - topOf(p2));
    } else {
        std::printf("rule_gap_above=%d rule_gap_below=%d\n", bottomOf(p1) - topOf(rule), bottomOf(rule) - topOf(p2));
    }
    return 0;
}

// Sets the padding on the root cache before reset() and before laying out one empty paragraph,
// then prints the compositor's rect as x,y followed by width x height.
int caseRoot(const LayoutOptions& o)
{
    FakeRichNode node;
    RSimpleHTMLCompositor compositor(&node);
    compositor.getRootCache()->setPadding(static_cast<short>(o.padding));
    compositor.reset();
    auto root = layoutRoot(compositor, {add(nullptr, new REleHTMLP)});
    const RRect* box = compositor.getRect();
    std::printf("box=%d,%d %dx%d\n", box->pos.x, box->pos.y, box->size.w, box->size.h);
    return 0;
}

// Lays out three glyphs of height o.height inside a U element, then renders the tree onto a canvas
// that covers the compositor's rect. The underlines are read only after render, and an empty list
// gives exit 1.
int caseUnderline(const LayoutOptions& o)
{
    FakeRichNode node(RSize(600, 0));
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    auto* u = add(nullptr, new REleHTMLU);
    for (int i = 0; i < 3; ++i) {
        add(u, new SyntheticElement(glyphShape(10, static_cast<short>(o.height))));
    }
    auto root = layoutRoot(compositor, {u});
    RRichCanvas canvas;
    canvas.root = &node;
    canvas.rect = *compositor.getRect();
    root->render(canvas);
    if (u->getUnderlines().empty()) {
        std::printf("underlines=0\n");
        return 1;
    }
    std::printf("underlines=%zu thickness=%d\n", u->getUnderlines().size(),
                u->getUnderlines()[0]->getMetrics()->rect.size.h);
    return 0;
}

// Registers the startup fonts, wraps one glyph per code point in a font element with face o.alias,
// lays them out, and then checks each glyph's metrics and texture rect against the slot it holds.
// A missing slot is printed and counted but does not fail the run.
int caseGlyphs(const LayoutOptions& o)
{
    registerStartupFonts();
    FakeRichNode node;
    RSimpleHTMLCompositor compositor(&node);
    compositor.reset();
    auto* font = add(nullptr, new REleHTMLFont, {"face", o.alias.c_str()});
    std::vector<REleGlyph*> glyphs;
    for (unsigned long code : o.codes) {
        // Splits a code point above U+FFFF into a surrogate pair; for U+1F600, v = 0xF600, so the
        // high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
        if (code > 0xFFFF) {
            // The markup reader hands over UTF-16 units.
            const unsigned long v = code - 0x10000;
            glyphs.push_back(add(font, new REleGlyph(static_cast<unsigned>(0xD800 + (v >> 10)))));
            glyphs.push_back(add(font, new REleGlyph(static_cast<unsigned>(0xDC00 + (v & 0x3FF)))));
        } else {
            glyphs.push_back(add(font, new REleGlyph(static_cast<unsigned>(code))));
        }
    }
    auto root = layoutRoot(compositor, {font});
    dfont::FontCatalog* catalog = dfont::FontFactory::instance()->find_font(o.alias.c_str(), true);
    int missing = 0;
    int mismatched = 0;
    for (REleGlyph* g : glyphs) {
        const RMetrics* m = g->getMetrics();
        const RRect& t = g->getTexture()->rect;
        dfont::GlyphSlot* slot = g->getSlot();
        if (slot == nullptr) {
            ++missing;
            std::printf("U+%04X missing box=%d,%d %dx%d\n", g->getCharCode(), m->rect.pos.x, m->rect.pos.y,
                        m->rect.size.w, m->rect.size.h);
            continue;
        }
        // A glyph is equal only if every box, advance and texture field matches its slot and the
        // catalog found by alias returns that same slot for the character; a null catalog
        // therefore makes every glyph that has a slot DIFFERENT.
        const bool equal = m->rect.pos.x == slot->origin_x && m->rect.pos.y == slot->origin_y &&
                           m->rect.size.w == slot->width && m->rect.size.h == slot->height &&
                           m->advance.x == slot->advance_x && t.pos.x == slot->x && t.pos.y == slot->y &&
                           t.size.w == slot->upload_width && t.size.h == slot->upload_height && catalog != nullptr &&
                           catalog->find_slot(g->getCharCode()) == slot;
        mismatched += equal ? 0 : 1;
        std::printf("U+%04X box=%d,%d %dx%d advance=%d texture=%d,%d %dx%d at=%d,%d slot=%s\n", g->getCharCode(),
                    m->rect.pos.x, m->rect.pos.y, m->rect.size.w, m->rect.size.h, m->advance.x, t.pos.x, t.pos.y,
                    t.size.w, t.size.h, g->getLocalPosition().x, g->getLocalPosition().y,
                    equal ? "equal" : "DIFFERENT");
    }
    std::printf("missing=%d mismatched=%d\n", missing, mismatched);
    // Only mismatches make the exit code 1; missing glyphs are reported without failing.
    return mismatched == 0 ? 0 : 1;
}

} // namespace

// Dispatches on the case name; an unknown name gives exit 2, and the lines case ignores every
// option.
int runLayout(const LayoutOptions& o)
{
    if (o.name == "wrap") {
        return caseWrap(o);
    }
    if (o.name == "lines") {
        return caseLines();
    }
    if (o.name == "paragraph") {
        return caseParagraph(o);
    }
    if (o.name == "blocks") {
        return caseBlocks(o);
    }
    if (o.name == "root") {
        return caseRoot(o);
    }
    if (o.name == "underline") {
        return caseUnderline(o);
    }
    if (o.name == "glyphs") {
        return caseGlyphs(o);
    }
    std::fprintf(stderr, "text_probe: unknown layout case %s\n", o.name.c_str());
    return 2;
}
