/*
 * Implements the element tree behind rich-text markup: each element is built from a tag's
 * attribute list, laid out in a compositor pass, then rendered into draw nodes, atlas batches or
 * embedded nodes. REleBase drives both passes: composit places an element at the compositor's pen,
 * may push fresh metrics and render states for its children, lets a line or table cache place
 * cached elements, and then advances the pen; render turns local positions into global ones down
 * the same tree. Derived elements customise hooks called in a fixed order: onCompositStart,
 * onCompositStatePushed, the children, onCompositChildrenEnd, onCompositFinish, and onRenderPrev,
 * the children, onRenderPost. Attribute and style text goes through small parsers that fall back
 * to zero or a default instead of failing. Colours are packed with red in the low byte and alpha
 * in the high byte, and many readers treat zero as unset.
 */
#include "RichControls/CCRichElement.h"

#include "RichControls/CCRichParser.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "dfont/dfont_manager.h"
#include "draw_nodes/CCDrawNode.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "touch_dispatcher/CCTouch.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {
namespace extension {

namespace {

// The 16-bit truncation of a leading integer that may be out of range.
short truncate16(int value)
{
    // Keeps only the low 16 bits and reinterprets them as signed, so 40000 gives -25536 and 70000
    // gives 4464, instead of clamping.
    return static_cast<short>(static_cast<unsigned short>(static_cast<unsigned>(value) & 0xFFFFu));
}

// Returns an empty string when the attribute is missing, so callers can always parse the result;
// the parsers below read an empty string as zero.
std::string attr(attrs_t* attrs, const char* name)
{
    // The map must be non-null; only hasAttribute tolerates a null map.
    auto it = attrs->find(name);
    return it == attrs->end() ? std::string() : it->second;
}

// Unpacks a colour with red in the low byte and alpha in the high byte into 0..1 floats, the
// layout parseColor builds; 0xFF0080FF gives r=1, g=0.5, b=0, a=1.
ccColor4F colorOf(unsigned color)
{
    return {static_cast<float>(color & 0xFFu) / 255.0f, static_cast<float>((color >> 8) & 0xFFu) / 255.0f,
            static_cast<float>((color >> 16) & 0xFFu) / 255.0f, static_cast<float>((color >> 24) & 0xFFu) / 255.0f};
}

// Markup comes from the server: a file name it gives is read only when it stays below the
// search folders. `refused` tells a refused name from a file that does not load.
CCTexture2D* loadMarkupImage(const std::string& name, const char* what, bool& refused)
{
    // Cleared first so a caller reusing the flag never sees a refusal left from an earlier name.
    refused = false;
    // An empty name is neither refused nor loaded.
    if (name.empty()) {
        return nullptr;
    }
    // Names that isPlainRelativeName rejects never reach the texture cache.
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(name)) {
        refused = true;
        CCLog("[CCRich] %s refused: \"%s\" is not a plain relative name", what, name.c_str());
        return nullptr;
    }
    // A null result here with refused still false means the name was allowed but no image was
    // loaded.
    return CCTextureCache::sharedTextureCache()->addImage(name.c_str());
}

// A non-negative dimension of at most 32767 points; NaN is 0.
short truncatePoints(float value)
{
    // Written as a negated test so NaN, zero and negative sizes all take this branch.
    if (!(value > 0.0f)) {
        return 0;
    }
    // 40000.5 gives 32767, 12.9 gives 12: the fraction is dropped by the cast.
    return value >= 32767.0f ? static_cast<short>(32767) : static_cast<short>(value);
}

} // namespace

// ---- REleBase ----

REleBase::~REleBase()
{
    // Children are owned by their parent and deleted here, recursively through their own
    // destructors.
    removeAllChildren();
    // The parent is not owned, only forgotten.
    m_parent = nullptr;
}

// Reads an optional sign and decimal digits after leading whitespace, stopping at the first other
// character: " -42px" gives -42, "abc" gives 0.
int REleBase::parseLeadingInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Accumulation stops once the value passes INT_MAX + 1, so long digit runs cannot overflow
        // the 64-bit total; later digits are still consumed.
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    // The clamp turns "99999999999" into INT_MAX and its negative into INT_MIN.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Reads a null-terminated list of alternating names and values, stopping at a null name or a name
// whose value is null. The caller owns the returned map.
attrs_t* REleBase::parseAttributes(const char** attributes)
{
    auto* attrs = new attrs_t;
    for (size_t i = 0; attributes != nullptr && attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        // emplace keeps the first of duplicate names; later ones are dropped.
        attrs->emplace(attributes[i], attributes[i + 1]);
    }
    return attrs;
}

bool REleBase::hasAttribute(attrs_t* attrs, const char* name)
{
    // Null map or null name counts as absent, so callers can pass maps that may not exist.
    return attrs != nullptr && name != nullptr && attrs->find(name) != attrs->end();
}

// Entry point from the parser for one tag: the attribute map lives only for this call, so hooks
// must copy any value they keep.
bool REleBase::parse(IRichParser* parser, const char** attributes)
{
    std::unique_ptr<attrs_t> attrs(parseAttributes(attributes));
    if (hasAttribute(attrs.get(), "id")) {
        // Only the leading integer counts, so id="12a" gives 12; without an id attribute m_id
        // keeps its previous value.
        m_id = parseLeadingInt((*attrs)["id"]);
    }
    return onParseAttributes(parser, attrs.get());
}

// Lays out this element and its subtree against the compositor's current state, always returning
// true.
bool REleBase::composit(IRichCompositor* compositor)
{
    // This is the outer state; it is kept so the pen advance and cache append at the end go to the
    // parent's frame even after states are pushed and popped.
    RMetricsState* state = compositor->getMetricsState();
    // The element's local position is wherever the outer pen stood when composition reached it.
    m_localPos = state->pen;
    onCompositStart(compositor);
    const bool pushesMetrics = pushMetricsState();
    const bool pushesRender = pushRenderState();
    if (pushesMetrics) {
        RMetricsState* pushed = compositor->pushMetricsState();
        // A pushed state moves the zone origin to this element and restarts the pen, so children
        // are placed relative to this element.
        pushed->zone.pos.add(m_localPos);
        pushed->pen = RPos();
    }
    if (pushesRender) {
        compositor->pushRenderState();
    }
    onCompositStatePushed(compositor);

    RRect childBox;
    if (m_children != nullptr) {
        for (IRichElement* child : *m_children) {
            child->composit(compositor);
            // Cached children are placed later by the cache, so their boxes are not known yet and
            // are left out here.
            if (!child->isCachedComposit()) {
                RRect box = child->getMetrics()->rect;
                if (pushesMetrics) {
                    // Child boxes are in the child's own frame only when this element started a
                    // new one; shifting by the child's local position brings them into this
                    // element's frame.
                    box.pos.add(child->getLocalPosition());
                }
                childBox.extend(box);
            }
        }
    }
    // The root flushes whatever cache is current after its children, so cached elements still
    // pending at the end are placed and counted in the root's box.
    if (m_parent == nullptr) {
        ICompositCache* cache = compositor->getMetricsState()->cache;
        if (cache != nullptr) {
            childBox.extend(cache->flush(compositor));
        }
    }
    onCompositChildrenEnd(compositor);
    // Pops run in reverse order of the pushes so each stack returns to the state its parent saw.
    if (pushesRender) {
        compositor->popRenderState();
    }
    if (pushesMetrics) {
        compositor->popMetricsState();
    }
    // A leaf keeps its own box: an empty child box would drag the origin point into a glyph's box.
    if (m_children != nullptr || m_parent == nullptr) {
        m_metrics.rect.extend(childBox);
    }

    // A finish hook returning false leaves the pen where it was and keeps the element out of the
    // outer cache.
    if (onCompositFinish(compositor)) {
        if (isCachedComposit()) {
            // A cached element goes to the outer cache, which places it and moves the pen itself;
            // a plain element moves the outer pen by its advance directly.
            if (state->cache != nullptr) {
                state->cache->appendElement(this);
            }
        } else {
            state->pen.add(m_metrics.advance);
        }
    }
    return true;
}

// The canvas is taken by value, so changes made for children do not reach siblings.
void REleBase::render(RRichCanvas canvas)
{
    m_globalPos = canvas.rect.pos;
    // Global position = canvas origin + local position + the box offset; composit must have run
    // first for local position and metrics to mean anything.
    m_globalPos.add(m_localPos).add(m_metrics.rect.pos);
    onRenderPrev(canvas);
    if (m_children != nullptr) {
        RRichCanvas inner = canvas;
        // Children get a canvas anchored at this element only when composit placed them relative
        // to it; otherwise they share this element's canvas, matching the frames used in composit.
        if (pushMetricsState()) {
            inner.rect.pos = m_globalPos;
            inner.rect.size = m_metrics.rect.size;
        }
        for (IRichElement* child : *m_children) {
            child->render(inner);
        }
    }
    onRenderPost(canvas);
}

// Takes ownership of the child: removeAllChildren and the destructor delete it. A null child is
// ignored.
void REleBase::addChildren(IRichElement* child)
{
    if (child == nullptr) {
        return;
    }
    if (m_children == nullptr) {
        // The list is allocated only on the first child, so a leaf carries a null list, which
        // composit and render check for.
        m_children = new element_list_t;
    }
    m_children->push_back(child);
    child->setParent(this);
}

void REleBase::removeAllChildren()
{
    if (m_children == nullptr) {
        return;
    }
    // Deletes each child, which in turn frees its own subtree.
    for (IRichElement* child : *m_children) {
        delete child;
    }
    delete m_children;
    m_children = nullptr;
}

// Depth-first search, checking this element before its children, returning the first match or
// null.
IRichElement* REleBase::findChildByID(int id)
{
    if (m_id == id) {
        return this;
    }
    if (m_children != nullptr) {
        for (IRichElement* child : *m_children) {
            if (IRichElement* found = child->findChildByID(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Fills this element's box with m_color; it reads the global position set in render, so render
// must run first. The canvas argument is not read.
CCDrawNode* REleBase::createDrawSolidPolygonNode(RRichCanvas)
{
    const float gx = m_globalPos.x;
    const float gy = m_globalPos.y;
    const float w = m_metrics.rect.size.w;
    const float h = m_metrics.rect.size.h;
    // The global position is the box's top-left corner with y pointing up, so the box runs down by
    // h: at (10, 50) with size 20x5 the corners are (10,45), (30,45), (30,50), (10,50).
    CCPoint corners[4] = {CCPoint(gx, gy - h), CCPoint(gx + w, gy - h), CCPoint(gx + w, gy), CCPoint(gx, gy)};
    const ccColor4F fill = colorOf(m_color);
    CCDrawNode* node = CCDrawNode::create();
    node->drawPolygon(corners, 4, fill, 0.0f, fill);
    return node;
}

// ---- textured elements ----

bool REleBatchedDrawable::onCompositFinish(IRichCompositor*)
{
    // Each finished layout marks the element for another hand-off to an atlas at the next render.
    m_dirty = true;
    return true;
}

// Hands this element to the atlas found for its texture, colour and z order, at most once per
// composit.
void REleBatchedDrawable::onRenderPrev(RRichCanvas canvas)
{
    if (!m_dirty) {
        return;
    }
    // Cleared before the checks below, so a missing texture or root does not cause a retry on the
    // next render.
    m_dirty = false;
    if (m_texture.texture == nullptr || canvas.root == nullptr) {
        return;
    }
    if (IRichAtlas* atlas = canvas.root->findAtlas(m_texture.texture, m_color, atlasZOrder())) {
        atlas->appendRichElement(this);
    }
}

// The position is stored as the local position, so render adds it to the canvas origin like any
// other element.
REleSolidPolygon::REleSolidPolygon(RPos pos, RSize size, unsigned color)
{
    m_localPos = pos;
    m_metrics.rect.size = size;
    m_color = color;
}

CCDrawNode* REleSolidPolygon::createDrawNode(RRichCanvas canvas)
{
    // render is run first so m_globalPos is set before the polygon is built from it.
    render(canvas);
    return createDrawSolidPolygonNode(canvas);
}

// ---- attribute values ----

attrs_t* REleHTMLNode::parseStyle(const std::string& text)
{
    // Splits "name: value" declarations on ';'. For example "color: #ff0000; white-space:nowrap"
    // gives color to "#ff0000" and white-space to "nowrap". Declarations without a colon are
    // skipped, and a later duplicate name overwrites an earlier one. The caller owns the returned
    // map.
    auto* styles = new attrs_t;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string decl = text.substr(pos, end - pos);
        const size_t colon = decl.find(':');
        if (colon != std::string::npos) {
            size_t first = colon + 1;
            // Leading colons and spaces are skipped in the value, while the name is taken exactly
            // as written up to the first colon.
            while (first < decl.size() && (decl[first] == ':' || decl[first] == ' ')) {
                ++first;
            }
            size_t last = decl.size();
            while (last > first && decl[last - 1] == ' ') {
                --last;
            }
            // An empty value stays inside the text and reads as every reader's zero result.
            (*styles)[decl.substr(0, colon)] = decl.substr(first, last - first);
        }
        pos = end;
        // Separators and spaces between declarations are skipped so the next name starts at its
        // first character.
        while (pos < text.size() && (text[pos] == ';' || text[pos] == ' ')) {
            ++pos;
        }
    }
    return styles;
}

// Trailing spaces and any mix of 'p' and 'x' are dropped before the integer is read: "12px" gives
// 12, "-3 px" gives -3.
short REleHTMLNode::parsePixel(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == 'p' || text[end - 1] == 'x')) {
        --end;
    }
    // Values outside the short range wrap rather than clamp, through truncate16.
    return truncate16(parseLeadingInt(text.substr(0, end)));
}

// Only text ending in '%' counts: "50%" gives 0.5, "abc%" gives 0, and "50" gives 0 so the caller
// can fall back to pixels.
float REleHTMLNode::parsePercent(const std::string& text)
{
    if (text.empty() || text.back() != '%') {
        return 0.0f;
    }
    const std::string number = text.substr(0, text.size() - 1);
    const double read = std::strtod(number.c_str(), nullptr);
    const float ratio = static_cast<float>(read) * 0.01f;
    // Infinite or NaN readings, and ratios that become infinite after scaling, give 0.
    return std::isfinite(read) && std::isfinite(ratio) ? ratio : 0.0f;
}

// A non-zero ratio wins. Otherwise the text is read as pixels, so "50%" sets ratio 0.5 and "120px"
// sets pixels 120.
ROptSize REleHTMLNode::parseOptSize(const std::string& text)
{
    ROptSize size;
    size.ratio = parsePercent(text);
    if (size.ratio == 0.0f) {
        size.pixels = parsePixel(text);
    }
    return size;
}

// Reads up to four space-separated pixel values in the order top, right, bottom, left; missing
// sides stay 0, so "4 8" gives top 4, right 8, bottom 0, left 0.
RMargin REleHTMLNode::parseMargin(const std::string& text)
{
    short values[4] = {0, 0, 0, 0};
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        while (pos < text.size() && text[pos] == ' ') {
            ++pos;
        }
        if (pos >= text.size()) {
            break;
        }
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        values[i] = parsePixel(text.substr(pos, end - pos));
        pos = end;
    }
    RMargin margin;
    margin.top = values[0];
    margin.right = values[1];
    margin.bottom = values[2];
    margin.left = values[3];
    return margin;
}

// Accepts only "#RRGGBB" or "#RRGGBBAA", anything else gives 0.
unsigned REleHTMLNode::parseColor(const std::string& text)
{
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
        return 0;
    }
    // Six hex digits mean full alpha: the alpha byte starts as 0xFF and moves to the high byte as
    // the pairs are added.
    unsigned value = text.size() == 7 ? 0xFFu : 0u;
    // Pairs are read from last to first, so the last pair ends up in the high byte. "#FF8000"
    // gives 0xFF0080FF, and "#11223344" gives 0x44332211. A fully transparent black gives 0, which
    // the callers here read as no colour.
    for (int i = static_cast<int>(text.size()) - 2; i >= 1; i -= 2) {
        const int pair = cc_transfer_hex_value(static_cast<unsigned char>(text[static_cast<size_t>(i)])) * 16 +
                         cc_transfer_hex_value(static_cast<unsigned char>(text[static_cast<size_t>(i) + 1]));
        value = value * 256u + static_cast<unsigned>(pair);
    }
    return value;
}

// Matches the whole word exactly and case-sensitively; on failure out is left untouched and false
// is returned, so callers use the result as a "was set" flag.
bool REleHTMLNode::parseAlignment(const std::string& text, EAlignment& out)
{
    static const struct {
        const char* word;
        EAlignment align;
    } kWords[] = {{"left", e_align_left}, {"right", e_align_right},   {"center", e_align_center},
                  {"top", e_align_top},   {"bottom", e_align_bottom}, {"middle", e_align_middle}};
    for (const auto& entry : kWords) {
        if (text == entry.word) {
            out = entry.align;
            return true;
        }
    }
    return false;
}

// ---- glyph ----

REleGlyph::REleGlyph(unsigned code) : m_charcode(code) {}

// Releases the one glyph slot kept from the last composit.
REleGlyph::~REleGlyph()
{
    if (m_slot != nullptr) {
        m_slot->release();
    }
}

// Takes the glyph's size, advance and texture area from the font slot for m_charcode. Without a
// font or slot the metrics from an earlier composit stay as they were.
void REleGlyph::onCompositStart(IRichCompositor* compositor)
{
    dfont::FontCatalog* font = compositor->getFont();
    if (font == nullptr) {
        return;
    }
    dfont::GlyphSlot* slot = font->require_char(m_charcode);
    if (slot == nullptr) {
        return;
    }
    if (m_slot != nullptr) {
        // A re-composit swaps slots, so the earlier slot is released before being replaced and
        // only one is held at a time.
        m_slot->release();
    }
    m_slot = slot;
    m_metrics.rect = RRect(rich_saturate(slot->origin_x), rich_saturate(slot->origin_y), rich_saturate(slot->width),
                           rich_saturate(slot->height));
    m_metrics.advance = RPos(rich_saturate(slot->advance_x), 0);
    if (slot->page != nullptr) {
        m_texture.setTexture(slot->page->user_texture<CCTexture2D>());
    }
    // The texture rectangle is the glyph's area inside its font page texture.
    m_texture.rect = RRect(rich_saturate(slot->x), rich_saturate(slot->y), rich_saturate(slot->upload_width),
                           rich_saturate(slot->upload_height));
    const RRenderState* render = compositor->getRenderState();
    // A null alias is stored as an empty string, and the colour in force is copied, so the glyph
    // keeps the style that was current when it was laid out.
    m_fontAlias = render->font_alias != nullptr ? render->font_alias : "";
    m_color = render->color;
}

// ---- font ----

bool REleHTMLFont::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    // A missing face or colour gives an empty string and 0, which onCompositStatePushed reads as
    // leave the inherited value.
    m_face = attr(attrs, "face");
    m_fontColor = parseColor(attr(attrs, "color"));
    return true;
}

// Runs on the render state pushed for this element, so the changes reach only its children. The
// alias points into m_face and relies on this element outliving the children's composit.
void REleHTMLFont::onCompositStatePushed(IRichCompositor* compositor)
{
    RRenderState* state = compositor->getRenderState();
    if (!m_face.empty()) {
        state->font_alias = m_face.c_str();
    }
    if (m_fontColor != 0) {
        state->color = m_fontColor;
    }
}

// ---- paragraph ----

bool REleHTMLP::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    // Without a style attribute the paragraph keeps its cache defaults and inherits colour and
    // font.
    if (!hasAttribute(attrs, "style")) {
        return true;
    }
    std::unique_ptr<attrs_t> styles(parseStyle((*attrs)["style"]));
    if (hasAttribute(styles.get(), "text-align")) {
        EAlignment align = e_align_left;
        // An unknown alignment word falls back to left; the cache's alignment is set only when
        // text-align is given.
        if (!parseAlignment((*styles)["text-align"], align)) {
            align = e_align_left;
        }
        m_lineCache.setHAlign(align);
    }
    if (hasAttribute(styles.get(), "white-space")) {
        // Any white-space value other than "nowrap" turns wrapping on.
        m_lineCache.setWrapline((*styles)["white-space"] != "nowrap");
    }
    m_color = parseColor(attr(styles.get(), "color"));
    m_fontAlias = attr(styles.get(), "font");
    if (hasAttribute(styles.get(), "line-height")) {
        m_lineCache.setLineHeight(parsePixel((*styles)["line-height"]));
    }
    if (hasAttribute(styles.get(), "margin")) {
        // Only the top value of the margin and padding lists is used, as the cache's spacing and
        // padding.
        m_lineCache.setSpacing(parseMargin((*styles)["margin"]).top);
    }
    if (hasAttribute(styles.get(), "padding")) {
        m_lineCache.setPadding(parseMargin((*styles)["padding"]).top);
    }
    return true;
}

void REleHTMLP::onCompositStatePushed(IRichCompositor* compositor)
{
    // Makes this paragraph's line cache the one that cached children are appended to while they
    // compose.
    compositor->getMetricsState()->cache = &m_lineCache;
    RRenderState* render = compositor->getRenderState();
    if (m_color != 0) {
        render->color = m_color;
    }
    if (!m_fontAlias.empty()) {
        render->font_alias = m_fontAlias.c_str();
    }
}

void REleHTMLP::onCompositChildrenEnd(IRichCompositor* compositor)
{
    // Places the lines collected from the children and grows the paragraph's box to cover them.
    m_metrics.rect.extend(m_lineCache.flush(compositor));
}

// ---- line break ----

bool REleHTMLBR::onCompositFinish(IRichCompositor* compositor)
{
    dfont::FontCatalog* font = compositor->getFont();
    const short h = font != nullptr ? rich_saturate(font->char_height()) : 0;
    m_metrics.rect = RRect(0, h, 0, h);
    return true;
}

// ---- rule ----

void REleHTMLHR::onCachedCompositBegin(ICompositCache* cache, RPos& pen)
{
    // Lowers the pen by the cache's spacing, here and again in the end hook, so a rule gets a gap
    // above and below.
    pen.y = rich_saturate(static_cast<int>(pen.y) - cache->getSpacing());
}

void REleHTMLHR::onCachedCompositEnd(ICompositCache* cache, RPos& pen)
{
    pen.y = rich_saturate(static_cast<int>(pen.y) - cache->getSpacing());
}

bool REleHTMLHR::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    // Thickness defaults to 1 when missing or zero, width to the full zone.
    m_thickness = REleHTMLNode::parsePixel(attr(attrs, "size"));
    m_width = REleHTMLNode::parseOptSize(attr(attrs, "width"));
    if (m_thickness == 0) {
        m_thickness = 1;
    }
    if (m_width.pixels == 0 && m_width.ratio == 0.0f) {
        m_width.ratio = 1.0f;
    }
    if (hasAttribute(attrs, "style")) {
        std::unique_ptr<attrs_t> styles(REleHTMLNode::parseStyle((*attrs)["style"]));
        if (hasAttribute(styles.get(), "color")) {
            // A style colour set here is kept; otherwise onCompositStart takes the current text
            // colour.
            m_color = REleHTMLNode::parseColor((*styles)["color"]);
        }
    }
    m_dirty = true;
    return true;
}

void REleHTMLHR::onCompositStart(IRichCompositor* compositor)
{
    const RMetricsState* state = compositor->getMetricsState();
    // The usable width is the zone minus the cache's padding on both sides: a 300 zone with
    // padding 10 gives 280, and a "50%" rule is resolved against that.
    const int padding = state->cache != nullptr ? state->cache->getPadding() : 0;
    const short zone = rich_saturate(static_cast<int>(state->zone.size.w) - 2 * padding);
    m_metrics.rect = RRect(0, m_thickness, m_width.getValueReal(zone), m_thickness);
    if (m_color == 0) {
        m_color = compositor->getRenderState()->color;
    }
}

void REleHTMLHR::onRenderPost(RRichCanvas canvas)
{
    // Draws only while m_dirty is set and clears it first, so each rule gets at most one draw node
    // per dirty mark.
    if (!m_dirty) {
        return;
    }
    m_dirty = false;
    if (canvas.root == nullptr) {
        return;
    }
    CCDrawNode* node = createDrawSolidPolygonNode(canvas);
    // Z order 100 puts the rule above the span and table nodes added at z 0 and the cell fills at
    // -100.
    node->setZOrder(100);
    canvas.root->addCCNode(node);
}

// ---- spans ----

REleHTMLSpans::REleHTMLSpans()
{
    // Starts dirty so the first render builds the span boxes.
    m_dirty = true;
}

REleHTMLSpans::~REleHTMLSpans()
{
    clearAllSpans();
}

// Deletes the polygons made for the last render and forgets the boxes used for hit testing.
void REleHTMLSpans::clearAllSpans()
{
    for (REleSolidPolygon* rect : m_underlines) {
        delete rect;
    }
    for (REleSolidPolygon* rect : m_backgrounds) {
        delete rect;
    }
    m_underlines.clear();
    m_backgrounds.clear();
    m_spans.clear();
}

// Each background box is also kept in m_spans for hit testing, which covers touchable spans
// without a drawn background too.
void REleHTMLSpans::addBackground(RRect box)
{
    m_spans.push_back(box);
    m_backgrounds.push_back(new REleSolidPolygon(box.pos, box.size, m_bgColor));
}

// Closes the open run, if any, into one underline under its lowest point and one background from
// its top to its bottom, then marks no run open.
void REleHTMLSpans::endRun(const char*& runFont, short& runX0, short runY, short& runThickness, short& runX1,
                           short runBottom, short& runTop, unsigned runColor)
{
    if (runFont == nullptr) {
        return;
    }
    const short width = rich_saturate(static_cast<int>(runX1) - runX0);
    // The underline sits at the run's lowest bottom relative to its line, with the thickest child
    // thickness in the run.
    m_underlines.push_back(new REleSolidPolygon(RPos(runX0, rich_saturate(static_cast<int>(runY) + runBottom)),
                                                RSize(width, runThickness), runColor));
    addBackground(RRect(runX0, rich_saturate(static_cast<int>(runY) + runTop), width,
                        rich_saturate(static_cast<int>(runTop) - runBottom)));
    // runY, runBottom and runColor are left as they are; starting the next run overwrites them.
    runFont = nullptr;
    runX0 = 0;
    runX1 = 0;
    runThickness = 0;
    runTop = 0;
}

// Walks children in order, joining consecutive children on the same line with equal font alias and
// colour into one run. Runs carry across nested elements that share this frame, and the run state
// is passed by reference through the recursion.
void REleHTMLSpans::travesalChildrenSpans(element_list_t* children, const char*& runFont, short& runX0, short& runY,
                                          short& runThickness, short& runX1, short& runBottom, short& runTop,
                                          unsigned& runColor, bool last)
{
    if (children == nullptr) {
        return;
    }
    for (size_t i = 0; i < children->size(); ++i) {
        IRichElement* c = (*children)[i];
        // Only children that do not start a new frame are descended into, since the positions of
        // their children are in the same frame as this level.
        if (!c->pushMetricsState() && c->getChildren() != nullptr) {
            travesalChildrenSpans(c->getChildren(), runFont, runX0, runY, runThickness, runX1, runBottom, runTop,
                                  runColor, false);
        }
        const RRect m = c->getMetrics()->rect;
        const RPos p = c->getLocalPosition();
        // Underline thickness grows with height: 20 points high gives 2, 10 gives 1.
        const short t = static_cast<short>(m.size.h / 20 + 1);
        const unsigned col = c->getColor();
        const char* f = c->getFontAlias();
        const short left = rich_saturate(static_cast<int>(p.x) + m.pos.x);
        // A child without a font alias breaks any run and gets a background of its own when its
        // box has area.
        if (f == nullptr) {
            endRun(runFont, runX0, runY, runThickness, runX1, runBottom, runTop, runColor);
            if (m.size.w != 0 && m.size.h != 0) {
                addBackground(RRect(left, rich_saturate(static_cast<int>(p.y) + m.pos.y), m.size.w, m.size.h));
            }
        } else if (runFont != nullptr && p.y == runY && std::strcmp(f, runFont) == 0 && col == runColor) {
            runBottom = std::min(runBottom, m.min_y());
            runTop = std::max(runTop, m.max_y());
            runX1 = rich_saturate(static_cast<int>(left) + m.size.w);
            runThickness = std::max(runThickness, t);
        } else {
            endRun(runFont, runX0, runY, runThickness, runX1, runBottom, runTop, runColor);
            runX0 = left;
            runY = p.y;
            runThickness = t;
            runX1 = rich_saturate(static_cast<int>(left) + m.size.w);
            runBottom = m.min_y();
            runTop = m.max_y();
            runColor = col;
            runFont = f;
        }
        // Only the outermost call closes the last run after its final child; nested calls pass
        // false so a run can continue into later siblings of the parent.
        if (last && i + 1 == children->size()) {
            endRun(runFont, runX0, runY, runThickness, runX1, runBottom, runTop, runColor);
        }
    }
}

// Rebuilds the span boxes from the children's current layout, then adds their draw nodes when a
// root is present.
void REleHTMLSpans::onRenderPost(RRichCanvas canvas)
{
    if (!m_dirty) {
        return;
    }
    clearAllSpans();
    const char* runFont = nullptr;
    short x0 = 0, y = 0, thickness = 0, x1 = 0, bottom = 0, top = 0;
    unsigned color = 0;
    travesalChildrenSpans(m_children, runFont, x0, y, thickness, x1, bottom, top, color, true);
    if (canvas.root != nullptr) {
        if (m_drawUnderline) {
            for (REleSolidPolygon* rect : m_underlines) {
                // Each polygon renders against this canvas, so its box coordinates are offset by
                // the canvas origin.
                CCDrawNode* node = rect->createDrawNode(canvas);
                node->setZOrder(0);
                canvas.root->addCCNode(node);
            }
        }
        if (m_drawBackground) {
            for (REleSolidPolygon* rect : m_backgrounds) {
                CCDrawNode* node = rect->createDrawNode(canvas);
                node->setZOrder(0);
                canvas.root->addCCNode(node);
            }
        }
    }
    // Cleared even without a root, so boxes for hit testing are still built once.
    m_dirty = false;
}

// ---- touchable spans ----

std::string REleHTMLTouchable::parseTouchable(attrs_t* attrs, const char* valueKey, std::string& name)
{
    // Shared by buttons and anchors: underline on, background only when bgcolor parses to a
    // non-zero colour, and the element marked enabled. The value under valueKey is returned.
    name = attr(attrs, "name");
    setDrawUnderline(true);
    setDrawBackground(false);
    const unsigned bg = parseColor(attr(attrs, "bgcolor"));
    if (bg != 0) {
        setDrawBackground(true);
        m_bgColor = bg;
    }
    m_enabled = true;
    return attr(attrs, valueKey);
}

void REleHTMLTouchable::onCompositStart(IRichCompositor* compositor)
{
    // Registers with the container, if any, on each composit.
    if (IRichNode* container = compositor->getContainer()) {
        container->addOverlay(this);
    }
}

bool REleHTMLTouchable::isLocationInside(CCPoint location)
{
    // Global minus local position is the canvas origin plus this element's box offset, the frame
    // the span boxes were built in.
    RPos offset = getGlobalPosition();
    offset.sub(getLocalPosition());
    for (const RRect& span : getSpanBoxes()) {
        const float x = static_cast<float>(span.pos.x) + offset.x;
        const float top = static_cast<float>(span.pos.y) + offset.y;
        // Span positions are top edges, so each hit box runs down by its height from there.
        const CCRect box(x, top - span.size.h, span.size.w, span.size.h);
        if (box.containsPoint(location)) {
            return true;
        }
    }
    return false;
}

bool REleHTMLTouchable::onTouchBegan(CCNode*, CCTouch*, CCEvent*)
{
    // Claims every touch that reaches this element.
    return true;
}

void REleHTMLTouchable::onTouchMoved(CCNode* node, CCTouch* touch, CCEvent*)
{
    if (node != nullptr && touch != nullptr) {
        node->convertTouchToNodeSpace(touch);
    }
}

void REleHTMLTouchable::onTouchEnded(CCNode* node, CCTouch* touch, CCEvent*)
{
    if (node != nullptr && touch != nullptr) {
        node->convertTouchToNodeSpace(touch);
    }
}

void REleHTMLTouchable::onTouchCancelled(CCNode* node, CCTouch* touch, CCEvent*)
{
    if (node != nullptr && touch != nullptr) {
        node->convertTouchToNodeSpace(touch);
    }
}

bool REleHTMLButton::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    // The button's value comes from its "value" attribute, and its name from "name".
    m_value = parseTouchable(attrs, "value", m_name);
    return true;
}

void REleHTMLButton::onTouchEnded(CCNode* node, CCTouch* touch, CCEvent* event)
{
    REleHTMLTouchable::onTouchEnded(node, touch, event);
    // The only action on release is a log line with the button's name and value.
    CCLog("[Rich HTML Button Clicked] name=%s, value=%s", m_name.c_str(), m_value.c_str());
}

bool REleHTMLAnchor::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    // The anchor keeps its href as its value.
    m_href = parseTouchable(attrs, "href", m_name);
    return true;
}

// ---- table ----

REleHTMLTable::REleHTMLTable()
{
    // The table cache is bound to this table; a background colour of 0 means no fill.
    m_tableCache.setTable(this);
    m_color = 0;
}

// Returns the index of the word in kWords; unknown words fall back to e_frame_box.
int REleHTMLTable::parseFrame(const std::string& text)
{
    static const char* const kWords[] = {"void", "above", "below", "hsides", "lhs", "rhs", "vsides", "box", "border"};
    for (int i = 0; i < static_cast<int>(sizeof(kWords) / sizeof(kWords[0])); ++i) {
        if (text == kWords[i]) {
            return i;
        }
    }
    return e_frame_box;
}

// Returns the index of the word in kWords; unknown words fall back to e_rules_all.
int REleHTMLTable::parseRules(const std::string& text)
{
    static const char* const kWords[] = {"none", "groups", "rows", "cols", "all"};
    for (int i = 0; i < static_cast<int>(sizeof(kWords) / sizeof(kWords[0])); ++i) {
        if (text == kWords[i]) {
            return i;
        }
    }
    return e_rules_all;
}

bool REleHTMLTable::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    m_width = parseOptSize(attr(attrs, "width"));
    // Negative lengths would fold the table over itself; they count as none.
    m_border = std::max<short>(0, parsePixel(attr(attrs, "border")));
    m_tableCache.setPadding(std::max<short>(0, parsePixel(attr(attrs, "cellpadding"))));
    m_tableCache.setSpacing(std::max<short>(0, parsePixel(attr(attrs, "cellspacing"))));
    m_color = parseColor(attr(attrs, "bgcolor"));
    if (hasAttribute(attrs, "bordercolor")) {
        // Without a bordercolor attribute the border colour keeps its previous value.
        m_borderColor = parseColor((*attrs)["bordercolor"]);
    }
    // A missing frame attribute means no frame and a missing rules attribute means no rules,
    // unlike an unknown word, which selects box and all.
    m_frame = hasAttribute(attrs, "frame") ? parseFrame((*attrs)["frame"]) : e_frame_void;
    m_rules = hasAttribute(attrs, "rules") ? parseRules((*attrs)["rules"]) : e_rules_none;
    // The alignment is applied only when a valid word was given; m_alignSet records that.
    m_alignSet = parseAlignment(attr(attrs, "align"), m_align);
    m_dirty = true;
    return true;
}

void REleHTMLTable::addChildren(IRichElement* child)
{
    // Ownership stays with the children list; m_rows only points at row children for width and
    // rule work.
    REleBase::addChildren(child);
    if (auto* row = dynamic_cast<REleHTMLRow*>(child)) {
        m_rows.push_back(row);
    }
}

// Swaps in the table's alignment on the outer cache while the table is placed; the end hook
// restores it, so the two must always come in pairs.
void REleHTMLTable::onCachedCompositBegin(ICompositCache* cache, RPos&)
{
    if (m_alignSet && cache != nullptr) {
        m_savedAlign = cache->getHAlign();
        cache->setHAlign(m_align);
    }
}

void REleHTMLTable::onCachedCompositEnd(ICompositCache* cache, RPos&)
{
    if (m_alignSet && cache != nullptr) {
        cache->setHAlign(m_savedAlign);
    }
}

// Installs the table cache and narrows the zone to the width left for cell content once padding,
// spacing and borders are taken.
void REleHTMLTable::onCompositStatePushed(IRichCompositor* compositor)
{
    RMetricsState* state = compositor->getMetricsState();
    state->cache = &m_tableCache;
    // The column count is taken from the first row only.
    const long long n = m_rows.empty() ? 0 : static_cast<long long>(m_rows.front()->getCells().size());
    const long long p = m_tableCache.getPadding();
    const long long s = m_tableCache.getSpacing();
    // Worked in 64 bits so large counts cannot overflow: 3 columns, padding 2, spacing 4 and
    // border 1 take 12 + 8 + 2 = 22, so a 300-point table leaves 278.
    const long long taken = n * 2 * p + (n - 1) * s + 2LL * m_border;
    const long long zone = m_width.getValueReal(state->zone.size.w) - taken;
    // A negative result becomes 0.
    m_zoneWidth = rich_saturate(std::max(0LL, zone));
    state->zone.size.w = m_zoneWidth;
    // The height is set to 0 for the rows.
    state->zone.size.h = 0;
}

void REleHTMLTable::onCompositChildrenEnd(IRichCompositor* compositor)
{
    // Places the rows collected in the table cache and grows the table's box to cover them.
    m_metrics.rect.extend(m_tableCache.flush(compositor));
}

bool REleHTMLTable::onCompositFinish(IRichCompositor*)
{
    // The table hangs down from the top of its line.
    m_metrics.rect.pos.y = m_metrics.rect.size.h;
    // The table advances the pen by its full width.
    m_metrics.advance = RPos(m_metrics.rect.size.w, 0);
    return true;
}

// Fills the rectangle between the two corner points with one colour at z 0; without a root nothing
// is made.
void REleHTMLTable::createTicknessLineNode(RRichCanvas canvas, short x0, short y0, short x1, short y1, unsigned color)
{
    if (canvas.root == nullptr) {
        return;
    }
    CCPoint corners[4] = {CCPoint(x0, y0), CCPoint(x1, y0), CCPoint(x1, y1), CCPoint(x0, y1)};
    const ccColor4F fill = colorOf(color);
    CCDrawNode* node = CCDrawNode::create();
    node->drawPolygon(corners, 4, fill, 0.0f, fill);
    node->setZOrder(0);
    canvas.root->addCCNode(node);
}

// Draws the background, frame and rules once per dirty mark, in that order.
void REleHTMLTable::onRenderPrev(RRichCanvas canvas)
{
    if (!m_dirty) {
        return;
    }
    m_dirty = false;
    const int gx = m_globalPos.x;
    const int gy = m_globalPos.y;
    const int x1 = gx + m_metrics.rect.size.w;
    // The bottom edge lies one point below the box's height so the fill and the bottom strip reach
    // the last pixel row.
    const int y1 = gy - m_metrics.rect.size.h - 1;
    const int b = m_border;
    const int s = m_tableCache.getSpacing();
    // Every strip goes through rich_saturate on its corners, since sums of global positions can
    // leave the short range.
    auto strip = [&](int left, int bottom, int right, int top, unsigned color) {
        createTicknessLineNode(canvas, rich_saturate(left), rich_saturate(bottom), rich_saturate(right),
                               rich_saturate(top), color);
    };
    auto frameHas = [this](std::initializer_list<int> frames) {
        return std::find(frames.begin(), frames.end(), m_frame) != frames.end();
    };
    // The background covers the whole table box, under the frame and rules.
    if (m_color != 0) {
        strip(gx, y1, x1, gy, m_color);
    }
    if (m_borderColor == 0) {
        return; // a malformed colour hides frame and rules
    }
    // Frame sides need a positive border width; each side is a strip b thick along the inside of
    // that edge.
    if (b > 0) {
        if (frameHas({e_frame_above, e_frame_hsides, e_frame_box, e_frame_border})) {
            strip(gx, gy - b, x1, gy, m_borderColor);
        }
        if (frameHas({e_frame_below, e_frame_hsides, e_frame_box, e_frame_border})) {
            strip(gx, y1, x1, y1 + b, m_borderColor);
        }
        if (frameHas({e_frame_lhs, e_frame_vsides, e_frame_box, e_frame_border})) {
            strip(gx, y1, gx + b, gy, m_borderColor);
        }
        if (frameHas({e_frame_rhs, e_frame_vsides, e_frame_box, e_frame_border})) {
            strip(x1 - b, y1, x1, gy, m_borderColor);
        }
    }
    // Rules lie over the spacing gaps, whatever the border width.
    if (m_rules == e_rules_rows || m_rules == e_rules_all) {
        // The first row has no rule above it; each later row gets a strip the height of the cell
        // spacing above its top edge.
        for (size_t k = 1; k < m_rows.size(); ++k) {
            const int top = gy + m_rows[k]->getLocalPosition().y;
            strip(gx, top, x1, top + s, m_borderColor);
        }
    }
    if ((m_rules == e_rules_cols || m_rules == e_rules_all) && !m_rows.empty()) {
        // Column positions come from the cells of the first row, offset by the border width; each
        // later cell gets a strip as wide as the spacing just left of it.
        const std::vector<REleHTMLCell*>& cells = m_rows.front()->getCells();
        for (size_t i = 1; i < cells.size(); ++i) {
            const int x = gx + cells[i]->getLocalPosition().x + b;
            strip(x - s, y1, x, gy, m_borderColor);
        }
    }
}

// ---- row ----

void REleHTMLRow::addChildren(IRichElement* child)
{
    // Cells are indexed in the order they are added; getCellWidth relies on these indexes to count
    // the cells still to share space.
    REleBase::addChildren(child);
    if (auto* cell = dynamic_cast<REleHTMLCell*>(child)) {
        cell->setIndex(static_cast<int>(m_cells.size()));
        m_cells.push_back(cell);
    }
}

bool REleHTMLRow::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    m_alignSet = parseAlignment(attr(attrs, "align"), m_align);
    m_valignSet = parseAlignment(attr(attrs, "valign"), m_valign);
    return true;
}

void REleHTMLRow::onCompositStatePushed(IRichCompositor*)
{
    // Every row shares the table's zone width afresh.
    m_remainingWidth = m_table != nullptr ? m_table->getZoneWidth() : 0;
}

// Hands out cell widths in call order, spending the row's remaining width. A cell with a width
// gets that width resolved against the table's zone; a cell without one gets an equal share of
// what is left among itself and the cells after it. Zone 300 with three cells and the first "100":
// 100, then 200/2 = 100, then 100/1 = 100.
short REleHTMLRow::getCellWidth(int index, ROptSize option)
{
    // No cells, or a cell without a width once nothing is left, gives 0.
    if (m_cells.empty() || (m_remainingWidth == 0 && option.isZero())) {
        return 0;
    }
    long long width = 0;
    if (!option.isZero()) {
        width = option.getValueReal(m_table != nullptr ? m_table->getZoneWidth() : 0);
    } else {
        const long long sharers = static_cast<long long>(m_cells.size()) - index;
        width = sharers > 0 ? m_remainingWidth / sharers : 0;
    }
    width = std::max(0LL, width); // a negative percentage is no width
    // The remainder never goes below 0, so an oversized explicit width leaves later automatic
    // cells with 0.
    m_remainingWidth = rich_saturate(std::max(0LL, m_remainingWidth - width));
    return rich_saturate(width);
}

// ---- cell ----

REleHTMLCell::REleHTMLCell(REleHTMLRow* row) : m_row(row)
{
    // A colour of 0 means no background fill.
    m_color = 0;
    m_lineCache.setHAlign(e_align_left);
}

bool REleHTMLCell::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    m_width = parseOptSize(attr(attrs, "width"));
    m_height = parseOptSize(attr(attrs, "height"));
    m_alignSet = parseAlignment(attr(attrs, "align"), m_align);
    m_valignSet = parseAlignment(attr(attrs, "valign"), m_valign);
    m_lineCache.setPadding(parsePixel(attr(attrs, "padding")));
    m_lineCache.setSpacing(parsePixel(attr(attrs, "spacing")));
    // Wrapping is turned off only by nowrap="nowrap".
    m_lineCache.setWrapline(attr(attrs, "nowrap") != "nowrap");
    m_lineCache.setHAlign(e_align_left);
    m_color = parseColor(attr(attrs, "bgcolor"));

    // The background image is marked dirty only once a texture has been loaded.
    m_bgImage.setDirty(false);
    if (hasAttribute(attrs, "bg-image")) {
        // m_bgRefused records whether the name was refused rather than missing.
        CCTexture2D* texture = loadMarkupImage((*attrs)["bg-image"], "cell background image", m_bgRefused);
        if (texture != nullptr) {
            m_bgImage.setDirty(true);
            if (m_color != 0) {
                // The fill colour tints the image instead.
                m_bgImage.setRColor(m_color);
                m_color = 0;
            }
            m_bgImage.getTexture()->setTexture(texture);
            // The source defaults to the whole image.
            RRect source(0, 0, rich_saturate(texture->getPixelsWide()), rich_saturate(texture->getPixelsHigh()));
            if (hasAttribute(attrs, "bg-rect")) {
                const RMargin edges = parseMargin((*attrs)["bg-rect"]);
                // bg-rect lists edges in the margin order top, right, bottom, left: "10 50 40 20"
                // selects the area from (20,10) 30 wide and 30 high.
                source = RRect(edges.left, edges.top, rich_saturate(static_cast<int>(edges.right) - edges.left),
                               rich_saturate(static_cast<int>(edges.bottom) - edges.top));
            }
            m_bgImage.getTexture()->rect = source;
        }
    }
    m_dirty = true;
    return true;
}

// Installs the cell's line cache and fixes the zone the content lays out in.
void REleHTMLCell::onCompositStatePushed(IRichCompositor* compositor)
{
    RMetricsState* state = compositor->getMetricsState();
    state->cache = &m_lineCache;
    if (m_row != nullptr) {
        // Inside a row the width comes from the row's share-out, which depends on the cells asking
        // in order; a cell without a row resolves its width against the outer zone.
        m_zoneWidth = m_row->getCellWidth(m_index, m_width);
    } else {
        m_zoneWidth = std::max<short>(0, m_width.getValueReal(state->zone.size.w));
    }
    // Negative resolved sizes become 0.
    const short zoneHeight = std::max<short>(0, m_height.getValueReal(state->zone.size.h));
    state->zone.size = RSize(m_zoneWidth, zoneHeight);
    // The box starts at the zone size so an empty cell still fills its slot; the content flush can
    // only grow it.
    m_metrics.rect.size = RSize(m_zoneWidth, zoneHeight);
}

void REleHTMLCell::onCompositChildrenEnd(IRichCompositor* compositor)
{
    // The flushed content box is kept apart from the cell box, which may be larger.
    m_contentBox = m_lineCache.flush(compositor);
    m_metrics.rect.extend(m_contentBox);
}

void REleHTMLCell::onRenderPrev(RRichCanvas canvas)
{
    // Nothing is redrawn unless the fill or the background image is marked dirty.
    if (!m_dirty && !m_bgImage.isDirty()) {
        return;
    }
    if (m_dirty && m_color != 0 && canvas.root != nullptr) {
        CCDrawNode* node = createDrawSolidPolygonNode(canvas);
        // Z order -100 keeps the fill under the spans, rules and content drawn at higher orders.
        node->setZOrder(-100);
        canvas.root->addCCNode(node);
    }
    if (m_bgImage.isDirty()) {
        // The image takes the cell's global position and size before it is handed on, since it
        // never goes through composit or render itself.
        m_bgImage.setGlobalPosition(m_globalPos);
        m_bgImage.getMetrics()->rect.size = m_metrics.rect.size;
        m_bgImage.onRenderPrev(canvas);
    }
    m_dirty = false;
}

// ---- image ----

bool REleHTMLImg::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    // A missing src leaves the image empty; onCompositStart then finds nothing to load.
    m_src = attr(attrs, "src");
    m_alt = attr(attrs, "alt");
    if (hasAttribute(attrs, "texture-rect")) {
        // texture-rect uses the same top, right, bottom, left edge order as a cell's bg-rect.
        const RMargin edges = REleHTMLNode::parseMargin((*attrs)["texture-rect"]);
        m_texture.rect = RRect(edges.left, edges.top, rich_saturate(static_cast<int>(edges.right) - edges.left),
                               rich_saturate(static_cast<int>(edges.bottom) - edges.top));
    }
    return true;
}

// Loads the image on each composit and sizes the box from it: a refused or missing image leaves
// the box as it was and the image draws nothing.
void REleHTMLImg::onCompositStart(IRichCompositor*)
{
    CCTexture2D* texture = loadMarkupImage(m_src, "image", m_refused);
    if (texture == nullptr) {
        return; // takes no room, draws nothing
    }
    m_texture.setTexture(texture);
    RRect& source = m_texture.rect;
    // An edge list turned inside out would give a negative box: it selects the whole image.
    if (source.size.w <= 0) {
        source.size.w = rich_saturate(texture->getPixelsWide());
    }
    if (source.size.h <= 0) {
        source.size.h = rich_saturate(texture->getPixelsHigh());
    }
    RRect& box = m_metrics.rect;
    // A box size already set is kept; otherwise the box takes the source size, so a 64x32 source
    // with no box size makes a 64x32 box.
    if (box.size.w == 0) {
        box.size.w = source.size.w;
    }
    if (box.size.h == 0) {
        box.size.h = source.size.h;
    }
    // The pen moves to the box's right edge, which counts any horizontal box offset.
    m_metrics.advance = RPos(box.max_x(), 0);
    // The box's top is set at the source height above the pen line, so the image stands on the
    // line.
    box.pos.y = source.size.h;
}

// ---- embedded layout ----

REleCCBNode::~REleCCBNode()
{
    // Nothing was loaded or retained when parsing failed.
    if (m_node == nullptr) {
        return;
    }
    // Never handed to the rich node: its running timeline would keep it alive for good.
    if (m_attachPending) {
        m_node->cleanup();
    }
    // Balances the retain taken after loading.
    m_node->release();
}

// Loads the embedded layout at parse time; a missing or refused src or a failed load returns
// false.
bool REleCCBNode::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    m_src = attr(attrs, "src");
    if (m_src.empty()) {
        return false;
    }
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(m_src)) {
        m_refused = true;
        CCLog("[CCRich] embedded layout refused: \"%s\" is not a plain relative name", m_src.c_str());
        return false;
    }
    // Stock loaders only and no owner: the embedded file can bind nothing.
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
    auto* reader = new CCBReader(library, nullptr, nullptr, nullptr);
    CCNode* node = reader->readNodeGraphFromFile(m_src.c_str(), nullptr);
    // The reader is released as soon as the graph is read; the node is kept through its own retain
    // below.
    reader->release();
    if (node == nullptr) {
        return false;
    }
    node->retain();
    m_node = node;
    // The anchor is at the top-left corner but ignored for positioning, so setPosition below
    // places the node's lower-left corner.
    node->setAnchorPoint(CCPoint(0.0f, 1.0f));
    node->ignoreAnchorPointForPosition(true);
    const CCSize size = node->getContentSize();
    const short w = truncatePoints(size.width);
    const short h = truncatePoints(size.height);
    // The layout box has its top at the node's height above the pen line and advances the pen by
    // its width, both capped by truncatePoints.
    m_metrics.rect = RRect(0, h, w, h);
    m_metrics.advance = RPos(w, 0);
    // Set until the node is handed to the rich node in onRenderPost, which also tells the
    // destructor whether cleanup is needed.
    m_attachPending = true;

    // The animation manager is looked up as the node's user object; timelines start only for
    // play="auto" with a non-empty anim name.
    auto* manager = dynamic_cast<CCBAnimationManager*>(node->getUserObject());
    if (manager != nullptr && attr(attrs, "play") == "auto") {
        m_anim = attr(attrs, "anim");
        if (!m_anim.empty()) {
            manager->runAnimations(m_anim.c_str());
        }
    }
    return true;
}

void REleCCBNode::onRenderPost(RRichCanvas canvas)
{
    // Attaches the node at most once, on the first render with a root.
    if (!m_attachPending || m_node == nullptr || canvas.root == nullptr) {
        return;
    }
    // Its lower-left corner at the bottom of its box.
    m_node->setPosition(CCPoint(m_globalPos.x, static_cast<float>(m_globalPos.y) - m_metrics.rect.size.h));
    canvas.root->addCCNode(m_node);
    m_attachPending = false;
}

} // namespace extension
} // namespace engine
