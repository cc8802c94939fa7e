#include "RichControls/CCRichElement.h"

#include "RichControls/CCRichParser.h"

#include "dfont/dfont_manager.h"
#include "draw_nodes/CCDrawNode.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouch.h"
#include "textures/CCTexture2D.h"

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
    return static_cast<short>(static_cast<unsigned short>(static_cast<unsigned>(value) & 0xFFFFu));
}

std::string attr(attrs_t* attrs, const char* name)
{
    auto it = attrs->find(name);
    return it == attrs->end() ? std::string() : it->second;
}

} // namespace

// ---- REleBase ----

REleBase::~REleBase()
{
    removeAllChildren();
    m_parent = nullptr;
}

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
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

attrs_t* REleBase::parseAttributes(const char** attributes)
{
    auto* attrs = new attrs_t;
    for (size_t i = 0; attributes != nullptr && attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2) {
        attrs->emplace(attributes[i], attributes[i + 1]);
    }
    return attrs;
}

bool REleBase::hasAttribute(attrs_t* attrs, const char* name)
{
    return attrs != nullptr && name != nullptr && attrs->find(name) != attrs->end();
}

bool REleBase::parse(IRichParser* parser, const char** attributes)
{
    std::unique_ptr<attrs_t> attrs(parseAttributes(attributes));
    if (hasAttribute(attrs.get(), "id")) {
        m_id = parseLeadingInt((*attrs)["id"]);
    }
    return onParseAttributes(parser, attrs.get());
}

bool REleBase::composit(IRichCompositor* compositor)
{
    RMetricsState* state = compositor->getMetricsState();
    m_localPos = state->pen;
    onCompositStart(compositor);
    const bool pushesMetrics = pushMetricsState();
    const bool pushesRender = pushRenderState();
    if (pushesMetrics) {
        RMetricsState* pushed = compositor->pushMetricsState();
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
            if (!child->isCachedComposit()) {
                RRect box = child->getMetrics()->rect;
                if (pushesMetrics) {
                    box.pos.add(child->getLocalPosition());
                }
                childBox.extend(box);
            }
        }
    }
    if (m_parent == nullptr) {
        ICompositCache* cache = compositor->getMetricsState()->cache;
        if (cache != nullptr) {
            childBox.extend(cache->flush(compositor));
        }
    }
    onCompositChildrenEnd(compositor);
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

    if (onCompositFinish(compositor)) {
        if (isCachedComposit()) {
            if (state->cache != nullptr) {
                state->cache->appendElement(this);
            }
        } else {
            state->pen.add(m_metrics.advance);
        }
    }
    return true;
}

void REleBase::render(RRichCanvas canvas)
{
    m_globalPos = canvas.rect.pos;
    m_globalPos.add(m_localPos).add(m_metrics.rect.pos);
    onRenderPrev(canvas);
    if (m_children != nullptr) {
        RRichCanvas inner = canvas;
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

void REleBase::addChildren(IRichElement* child)
{
    if (child == nullptr) {
        return;
    }
    if (m_children == nullptr) {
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
    for (IRichElement* child : *m_children) {
        delete child;
    }
    delete m_children;
    m_children = nullptr;
}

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

CCDrawNode* REleBase::createDrawSolidPolygonNode(RRichCanvas)
{
    const float gx = m_globalPos.x;
    const float gy = m_globalPos.y;
    const float w = m_metrics.rect.size.w;
    const float h = m_metrics.rect.size.h;
    CCPoint corners[4] = {CCPoint(gx, gy - h), CCPoint(gx + w, gy - h), CCPoint(gx + w, gy), CCPoint(gx, gy)};
    const ccColor4F fill = {
        static_cast<float>(m_color & 0xFFu) / 255.0f, static_cast<float>((m_color >> 8) & 0xFFu) / 255.0f,
        static_cast<float>((m_color >> 16) & 0xFFu) / 255.0f, static_cast<float>((m_color >> 24) & 0xFFu) / 255.0f};
    CCDrawNode* node = CCDrawNode::create();
    node->drawPolygon(corners, 4, fill, 0.0f, fill);
    return node;
}

// ---- textured elements ----

bool REleBatchedDrawable::onCompositFinish(IRichCompositor*)
{
    m_dirty = true;
    return true;
}

void REleBatchedDrawable::onRenderPrev(RRichCanvas canvas)
{
    if (!m_dirty) {
        return;
    }
    m_dirty = false;
    if (m_texture.texture == nullptr || canvas.root == nullptr) {
        return;
    }
    if (IRichAtlas* atlas = canvas.root->findAtlas(m_texture.texture, m_color, atlasZOrder())) {
        atlas->appendRichElement(this);
    }
}

REleSolidPolygon::REleSolidPolygon(RPos pos, RSize size, unsigned color)
{
    m_localPos = pos;
    m_metrics.rect.size = size;
    m_color = color;
}

CCDrawNode* REleSolidPolygon::createDrawNode(RRichCanvas canvas)
{
    render(canvas);
    return createDrawSolidPolygonNode(canvas);
}

// ---- attribute values ----

attrs_t* REleHTMLNode::parseStyle(const std::string& text)
{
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
        while (pos < text.size() && (text[pos] == ';' || text[pos] == ' ')) {
            ++pos;
        }
    }
    return styles;
}

short REleHTMLNode::parsePixel(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == 'p' || text[end - 1] == 'x')) {
        --end;
    }
    return truncate16(parseLeadingInt(text.substr(0, end)));
}

float REleHTMLNode::parsePercent(const std::string& text)
{
    if (text.empty() || text.back() != '%') {
        return 0.0f;
    }
    const std::string number = text.substr(0, text.size() - 1);
    const double read = std::strtod(number.c_str(), nullptr);
    const float ratio = static_cast<float>(read) * 0.01f;
    return std::isfinite(read) && std::isfinite(ratio) ? ratio : 0.0f;
}

ROptSize REleHTMLNode::parseOptSize(const std::string& text)
{
    ROptSize size;
    size.ratio = parsePercent(text);
    if (size.ratio == 0.0f) {
        size.pixels = parsePixel(text);
    }
    return size;
}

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

unsigned REleHTMLNode::parseColor(const std::string& text)
{
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
        return 0;
    }
    unsigned value = text.size() == 7 ? 0xFFu : 0u;
    for (int i = static_cast<int>(text.size()) - 2; i >= 1; i -= 2) {
        const int pair = cc_transfer_hex_value(static_cast<unsigned char>(text[static_cast<size_t>(i)])) * 16 +
                         cc_transfer_hex_value(static_cast<unsigned char>(text[static_cast<size_t>(i) + 1]));
        value = value * 256u + static_cast<unsigned>(pair);
    }
    return value;
}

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

REleGlyph::~REleGlyph()
{
    if (m_slot != nullptr) {
        m_slot->release();
    }
}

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
        m_slot->release();
    }
    m_slot = slot;
    m_metrics.rect = RRect(rich_saturate(slot->origin_x), rich_saturate(slot->origin_y), rich_saturate(slot->width),
                           rich_saturate(slot->height));
    m_metrics.advance = RPos(rich_saturate(slot->advance_x), 0);
    if (slot->page != nullptr) {
        m_texture.setTexture(slot->page->user_texture<CCTexture2D>());
    }
    m_texture.rect = RRect(rich_saturate(slot->x), rich_saturate(slot->y), rich_saturate(slot->upload_width),
                           rich_saturate(slot->upload_height));
    const RRenderState* render = compositor->getRenderState();
    m_fontAlias = render->font_alias != nullptr ? render->font_alias : "";
    m_color = render->color;
}

// ---- font ----

bool REleHTMLFont::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    m_face = attr(attrs, "face");
    m_fontColor = parseColor(attr(attrs, "color"));
    return true;
}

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
    if (!hasAttribute(attrs, "style")) {
        return true;
    }
    std::unique_ptr<attrs_t> styles(parseStyle((*attrs)["style"]));
    if (hasAttribute(styles.get(), "text-align")) {
        EAlignment align = e_align_left;
        if (!parseAlignment((*styles)["text-align"], align)) {
            align = e_align_left;
        }
        m_lineCache.setHAlign(align);
    }
    if (hasAttribute(styles.get(), "white-space")) {
        m_lineCache.setWrapline((*styles)["white-space"] != "nowrap");
    }
    m_color = parseColor(attr(styles.get(), "color"));
    m_fontAlias = attr(styles.get(), "font");
    if (hasAttribute(styles.get(), "line-height")) {
        m_lineCache.setLineHeight(parsePixel((*styles)["line-height"]));
    }
    if (hasAttribute(styles.get(), "margin")) {
        m_lineCache.setSpacing(parseMargin((*styles)["margin"]).top);
    }
    if (hasAttribute(styles.get(), "padding")) {
        m_lineCache.setPadding(parseMargin((*styles)["padding"]).top);
    }
    return true;
}

void REleHTMLP::onCompositStatePushed(IRichCompositor* compositor)
{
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
    pen.y = rich_saturate(static_cast<int>(pen.y) - cache->getSpacing());
}

void REleHTMLHR::onCachedCompositEnd(ICompositCache* cache, RPos& pen)
{
    pen.y = rich_saturate(static_cast<int>(pen.y) - cache->getSpacing());
}

bool REleHTMLHR::onParseAttributes(IRichParser*, attrs_t* attrs)
{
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
            m_color = REleHTMLNode::parseColor((*styles)["color"]);
        }
    }
    m_dirty = true;
    return true;
}

void REleHTMLHR::onCompositStart(IRichCompositor* compositor)
{
    const RMetricsState* state = compositor->getMetricsState();
    const int padding = state->cache != nullptr ? state->cache->getPadding() : 0;
    const short zone = rich_saturate(static_cast<int>(state->zone.size.w) - 2 * padding);
    m_metrics.rect = RRect(0, m_thickness, m_width.getValueReal(zone), m_thickness);
    if (m_color == 0) {
        m_color = compositor->getRenderState()->color;
    }
}

void REleHTMLHR::onRenderPost(RRichCanvas canvas)
{
    if (!m_dirty) {
        return;
    }
    m_dirty = false;
    if (canvas.root == nullptr) {
        return;
    }
    CCDrawNode* node = createDrawSolidPolygonNode(canvas);
    node->setZOrder(100);
    canvas.root->addCCNode(node);
}

// ---- spans ----

REleHTMLSpans::REleHTMLSpans()
{
    m_dirty = true;
}

REleHTMLSpans::~REleHTMLSpans()
{
    clearAllSpans();
}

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

void REleHTMLSpans::addBackground(RRect box)
{
    m_spans.push_back(box);
    m_backgrounds.push_back(new REleSolidPolygon(box.pos, box.size, m_bgColor));
}

void REleHTMLSpans::endRun(const char*& runFont, short& runX0, short runY, short& runThickness, short& runX1,
                           short runBottom, short& runTop, unsigned runColor)
{
    if (runFont == nullptr) {
        return;
    }
    const short width = rich_saturate(static_cast<int>(runX1) - runX0);
    m_underlines.push_back(new REleSolidPolygon(RPos(runX0, rich_saturate(static_cast<int>(runY) + runBottom)),
                                                RSize(width, runThickness), runColor));
    addBackground(RRect(runX0, rich_saturate(static_cast<int>(runY) + runTop), width,
                        rich_saturate(static_cast<int>(runTop) - runBottom)));
    runFont = nullptr;
    runX0 = 0;
    runX1 = 0;
    runThickness = 0;
    runTop = 0;
}

void REleHTMLSpans::travesalChildrenSpans(element_list_t* children, const char*& runFont, short& runX0, short& runY,
                                          short& runThickness, short& runX1, short& runBottom, short& runTop,
                                          unsigned& runColor, bool last)
{
    if (children == nullptr) {
        return;
    }
    for (size_t i = 0; i < children->size(); ++i) {
        IRichElement* c = (*children)[i];
        if (!c->pushMetricsState() && c->getChildren() != nullptr) {
            travesalChildrenSpans(c->getChildren(), runFont, runX0, runY, runThickness, runX1, runBottom, runTop,
                                  runColor, false);
        }
        const RRect m = c->getMetrics()->rect;
        const RPos p = c->getLocalPosition();
        const short t = static_cast<short>(m.size.h / 20 + 1);
        const unsigned col = c->getColor();
        const char* f = c->getFontAlias();
        const short left = rich_saturate(static_cast<int>(p.x) + m.pos.x);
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
        if (last && i + 1 == children->size()) {
            endRun(runFont, runX0, runY, runThickness, runX1, runBottom, runTop, runColor);
        }
    }
}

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
    m_dirty = false;
}

// ---- touchable spans ----

std::string REleHTMLTouchable::parseTouchable(attrs_t* attrs, const char* valueKey, std::string& name)
{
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
    if (IRichNode* container = compositor->getContainer()) {
        container->addOverlay(this);
    }
}

bool REleHTMLTouchable::isLocationInside(CCPoint location)
{
    RPos offset = getGlobalPosition();
    offset.sub(getLocalPosition());
    for (const RRect& span : getSpanBoxes()) {
        const float x = static_cast<float>(span.pos.x) + offset.x;
        const float top = static_cast<float>(span.pos.y) + offset.y;
        const CCRect box(x, top - span.size.h, span.size.w, span.size.h);
        if (box.containsPoint(location)) {
            return true;
        }
    }
    return false;
}

bool REleHTMLTouchable::onTouchBegan(CCNode*, CCTouch*, CCEvent*)
{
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
    m_value = parseTouchable(attrs, "value", m_name);
    return true;
}

void REleHTMLButton::onTouchEnded(CCNode* node, CCTouch* touch, CCEvent* event)
{
    REleHTMLTouchable::onTouchEnded(node, touch, event);
    CCLog("[Rich HTML Button Clicked] name=%s, value=%s", m_name.c_str(), m_value.c_str());
}

bool REleHTMLAnchor::onParseAttributes(IRichParser*, attrs_t* attrs)
{
    m_href = parseTouchable(attrs, "href", m_name);
    return true;
}

} // namespace extension
} // namespace engine
