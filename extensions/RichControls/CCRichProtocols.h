/*
 * Declares the shared vocabulary of the rich text controls. It covers 16-bit geometry (points,
 * sizes and boxes with y upward), a texture holder that keeps a reference, lengths given in pixels
 * or as ratios, and alignment. It also declares the abstract roles that cooperate in a layout. A
 * parser turns text into IRichElement trees, and a compositor holds stacks of metrics and render
 * states and returns the laid-out rectangle. Composit caches collect elements and flush them into
 * a rectangle. The node owns the parser and compositor and hands out atlases, and elements render
 * into an RRichCanvas.
 */
#ifndef EXTENSIONS_RICHCONTROLS_CCRICHPROTOCOLS_H
#define EXTENSIONS_RICHCONTROLS_CCRICHPROTOCOLS_H

#include <map>
#include <string>
#include <vector>

namespace engine {
class CCNode;
class CCTexture2D;
} // namespace engine

namespace dfont {
class FontCatalog;
}

namespace engine {
namespace extension {

// Layout values are 16-bit points; sums are made in int and saturate at the limit so overlong
// text piles up at the edge instead of wrapping round over the first lines.
short rich_saturate(long long value);

// A point in layout units, with y growing upward as in RRect.
struct RPos {
    short x = 0;
    short y = 0;

    RPos() = default;
    RPos(short px, short py) : x(px), y(py) {}
    // add and sub change this point in place, saturating each axis separately.
    RPos& add(const RPos& other);
    RPos& sub(const RPos& other);
};

struct RSize {
    short w = 0;
    short h = 0;

    // No sign check is made, so negative sizes pass through as given.
    RSize() = default;
    RSize(short pw, short ph) : w(pw), h(ph) {}
};

// A box hanging down from its top-left corner (y upward).
struct RRect {
    RPos pos;
    RSize size;

    RRect() = default;
    RRect(short x, short y, short w, short h) : pos(x, y), size(w, h) {}
    short min_x() const { return pos.x; }
    // max_x and min_y saturate, while min_x and max_y are the stored corner. Example: pos (10,50)
    // with size (20,30) spans x 10 to 30 and y 20 to 50.
    short max_x() const { return rich_saturate(static_cast<int>(pos.x) + size.w); }
    short max_y() const { return pos.y; }
    short min_y() const { return rich_saturate(static_cast<int>(pos.y) - size.h); }
    // The smallest box holding both; a zero-size box still counts as its corner point.
    void extend(const RRect& other);
};

// The box and advance an element reports through getMetrics.
struct RMetrics {
    RRect rect;
    RPos advance;
};

// The source rectangle (texture pixels, y downward) and the texture, retained once set.
struct RTexture {
    RRect rect;
    CCTexture2D* texture = nullptr;

    RTexture() = default;
    ~RTexture();
    // Not copyable, since a copy would release the same texture twice.
    RTexture(const RTexture&) = delete;
    RTexture& operator=(const RTexture&) = delete;
    void setTexture(CCTexture2D* value);
};

class IRichNode;
class IRichElement;
class IRichCompositor;
class ICompositCache;
class IRichAtlas;
class IRichParser;

// What render receives, by value: the owning node and a rectangle.
struct RRichCanvas {
    IRichNode* root = nullptr;
    RRect rect;
};

// A length either absolute (pixels) or a fraction of a reference length (ratio).
struct ROptSize {
    // A positive value here overrides ratio in getValueReal.
    short pixels = 0;
    float ratio = 0.0f;

    short getValueReal(short total) const;
    bool isZero() const;
};

struct RMargin {
    short top = 0;
    short right = 0;
    short bottom = 0;
    short left = 0;
};

// Horizontal and vertical alignment share one enumeration.
enum EAlignment {
    e_align_left = 0,
    e_align_bottom = 0,
    e_align_right = 1,
    e_align_top = 1,
    e_align_center = 2,
    e_align_middle = 2,
};

// Raw pointers; each holder decides ownership, and the markup parser's result lists delete their
// entries.
typedef std::vector<IRichElement*> element_list_t;
// Attribute name to value, as handed to onParseAttributes.
typedef std::map<std::string, std::string> attrs_t;

// One node of a rich text tree. The markup parser creates one per tag or character and calls parse
// with the tag's attributes, or with null for a glyph; children are attached to the open element
// through addChildren.
class IRichElement {
public:
    virtual ~IRichElement() {}

    // For a glyph, false makes the parser delete it instead of adding it; for a tag, the parser
    // ignores the result.
    virtual bool parse(IRichParser* parser, const char** attributes) = 0;
    virtual bool composit(IRichCompositor* compositor) = 0;
    virtual void render(RRichCanvas canvas) = 0;
    virtual bool pushMetricsState() = 0;
    virtual bool pushRenderState() = 0;
    virtual RPos getLocalPosition() const = 0;
    virtual void setLocalPosition(RPos pos) = 0;
    virtual void setLocalPositionX(short x) = 0;
    virtual void setLocalPositionY(short y) = 0;
    virtual RPos getGlobalPosition() = 0;
    virtual RMetrics* getMetrics() = 0;
    virtual bool scaleToElementSize() = 0;
    virtual RTexture* getTexture() = 0;
    virtual bool isBatchedDrawable() = 0;
    virtual unsigned getColor() = 0;
    virtual const char* getFontAlias() = 0;
    virtual bool isCachedComposit() = 0;
    virtual bool canLinewrap() = 0;
    virtual bool isNewlineBefore() = 0;
    virtual bool isNewlineFollow() = 0;
    virtual short getBaseline() = 0;
    virtual bool needBaselineCorrect() = 0;
    virtual void onCachedCompositBegin(ICompositCache* cache, RPos& pen) = 0;
    virtual void onCachedCompositEnd(ICompositCache* cache, RPos& pen) = 0;
    virtual void addChildren(IRichElement* child) = 0;
    virtual element_list_t* getChildren() = 0;
    virtual void removeAllChildren() = 0;
    virtual void setParent(IRichElement* parent) = 0;
    virtual IRichElement* getParent() = 0;
    virtual int getID() = 0;
    virtual IRichElement* findChildByID(int id) = 0;
    virtual void setRColor(unsigned color) = 0;
    virtual bool onParseAttributes(IRichParser* parser, attrs_t* attrs) = 0;
    virtual void onCompositStart(IRichCompositor* compositor) = 0;
    virtual void onCompositStatePushed(IRichCompositor* compositor) = 0;
    virtual void onCompositChildrenEnd(IRichCompositor* compositor) = 0;
    virtual bool onCompositFinish(IRichCompositor* compositor) = 0;
    virtual void onRenderPrev(RRichCanvas canvas) = 0;
    virtual void onRenderPost(RRichCanvas canvas) = 0;
};

// One level of the compositor's metrics stack: the zone being filled, the pen position and the
// cache that collects elements.
struct RMetricsState {
    RRect zone;
    RPos pen;
    ICompositCache* cache = nullptr;
};

struct RRenderState {
    unsigned color = 0xFFFFFFFFu;
    // Only a pointer is kept, so the string it names must outlive every state that copies it.
    const char* font_alias = "default"; // not owned
};

// Lays out an element tree; after composit, getRect is the box of the text, hanging down from its
// top-left corner.
class IRichCompositor {
public:
    virtual ~IRichCompositor() {}

    virtual bool composit(IRichElement* root) = 0;
    // The overlay reads this rect to decide whether a touch lies on the text.
    virtual RRect* getRect() const = 0;
    virtual void reset() = 0;
    virtual RMetricsState* getMetricsState() = 0;
    virtual RMetricsState* pushMetricsState() = 0;
    virtual void popMetricsState() = 0;
    virtual RMetricsState* initMetricsState(const RMetricsState* state) = 0;
    virtual RRenderState* getRenderState() = 0;
    virtual RRenderState* pushRenderState() = 0;
    virtual void popRenderState() = 0;
    virtual RRenderState* initRenderState(const RRenderState* state) = 0;
    virtual dfont::FontCatalog* getFont() = 0;
    virtual IRichNode* getContainer() = 0;
    virtual ICompositCache* getRootCache() = 0;
};

// Collects appended elements and places them when flushed, following its alignment, wrapping,
// spacing, padding and line height, then returns the rectangle they fill.
class ICompositCache {
public:
    virtual ~ICompositCache() {}

    virtual void appendElement(IRichElement* element) = 0;
    virtual RRect flush(IRichCompositor* compositor) = 0;
    virtual void clear() = 0;
    virtual EAlignment getHAlign() = 0;
    virtual EAlignment getVAlign() = 0;
    virtual void setHAlign(EAlignment align) = 0;
    virtual void setVAlign(EAlignment align) = 0;
    virtual void setWrapline(bool wrap) = 0;
    virtual bool isWrapline() = 0;
    virtual short getSpacing() = 0;
    virtual short getPadding() = 0;
    virtual void setSpacing(short spacing) = 0;
    virtual void setPadding(short padding) = 0;
    virtual short getLineHeight() = 0;
    virtual void setLineHeight(short height) = 0;
    virtual element_list_t* getCachedElements() = 0;
};

// A batch that the node hands out per texture, colour and z order through findAtlas; elements are
// appended, cleared and turned into render data.
class IRichAtlas {
public:
    virtual ~IRichAtlas() {}

    virtual void appendRichElement(IRichElement* element) = 0;
    virtual void resetRichElements() = 0;
    virtual void updateRichRenderData() = 0;
};

// The control seen by parser, compositor, elements and overlay: it owns the parser and compositor,
// holds the text and the preferred size, and takes overlay elements and engine nodes.
class IRichNode {
public:
    virtual ~IRichNode() {}

    virtual IRichParser* getParser() = 0;
    virtual IRichCompositor* getCompositor() = 0;
    virtual RSize getActualSize() = 0;
    virtual RSize getPreferredSize() = 0;
    virtual void setPreferredSize(RSize size) = 0;
    virtual void setStringUTF8(const char* utf8) = 0;
    virtual void appendStringUTF8(const char* utf8) = 0;
    virtual const char* getStringUTF8() = 0;
    virtual void addOverlay(IRichElement* element) = 0;
    virtual void addCCNode(CCNode* node) = 0;
    virtual void removeCCNode(CCNode* node) = 0;
    virtual IRichAtlas* findAtlas(CCTexture2D* texture, unsigned color, int zOrder) = 0;
};

// In the markup implementation a successful parse returns a newly allocated list that the caller
// then owns, and a failure returns null.
class IRichParser {
public:
    virtual ~IRichParser() {}

    virtual element_list_t* parseString(const char* utf8) = 0;
    virtual element_list_t* parseFile(const char* path) = 0;
    virtual IRichNode* getContainer() = 0;
    virtual bool isPlainMode() = 0;
    virtual void setPlainMode(bool on) = 0;
};

} // namespace extension
} // namespace engine

#endif
