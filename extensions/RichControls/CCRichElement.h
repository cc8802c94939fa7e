#ifndef EXTENSIONS_RICHCONTROLS_CCRICHELEMENT_H
#define EXTENSIONS_RICHCONTROLS_CCRICHELEMENT_H

#include "RichControls/CCRichCache.h"
#include "RichControls/CCRichProtocols.h"

#include <list>
#include <string>
#include <vector>

#include "cocoa/CCGeometry.h"

namespace engine {
class CCDrawNode;
class CCEvent;
class CCNode;
class CCTouch;
} // namespace engine

namespace dfont {
class GlyphSlot;
}

namespace engine {
namespace extension {

// What every element has in common: attributes, the layout and render traversals, children.
class REleBase : public IRichElement {
public:
    REleBase() = default;
    ~REleBase() override;
    REleBase(const REleBase&) = delete;
    REleBase& operator=(const REleBase&) = delete;

    bool parse(IRichParser* parser, const char** attributes) override;
    bool composit(IRichCompositor* compositor) override;
    void render(RRichCanvas canvas) override;
    bool pushMetricsState() override { return false; }
    bool pushRenderState() override { return false; }
    RPos getLocalPosition() const override { return m_localPos; }
    void setLocalPosition(RPos pos) override { m_localPos = pos; }
    void setLocalPositionX(short x) override { m_localPos.x = x; }
    void setLocalPositionY(short y) override { m_localPos.y = y; }
    RPos getGlobalPosition() override { return m_globalPos; }
    RMetrics* getMetrics() override { return &m_metrics; }
    bool scaleToElementSize() override { return false; }
    RTexture* getTexture() override { return &m_texture; }
    bool isBatchedDrawable() override { return false; }
    unsigned getColor() override { return m_color; }
    const char* getFontAlias() override { return nullptr; }
    bool isCachedComposit() override { return false; }
    bool canLinewrap() override { return true; }
    bool isNewlineBefore() override { return false; }
    bool isNewlineFollow() override { return false; }
    short getBaseline() override { return 0; }
    bool needBaselineCorrect() override { return false; }
    void onCachedCompositBegin(ICompositCache*, RPos&) override {}
    void onCachedCompositEnd(ICompositCache*, RPos&) override {}
    void addChildren(IRichElement* child) override;
    element_list_t* getChildren() override { return m_children; }
    void removeAllChildren() override;
    void setParent(IRichElement* parent) override { m_parent = parent; }
    IRichElement* getParent() override { return m_parent; }
    int getID() override { return m_id; }
    IRichElement* findChildByID(int id) override;
    void setRColor(unsigned color) override { m_color = color; }
    bool onParseAttributes(IRichParser*, attrs_t*) override { return true; }
    void onCompositStart(IRichCompositor*) override {}
    void onCompositStatePushed(IRichCompositor*) override {}
    void onCompositChildrenEnd(IRichCompositor*) override {}
    bool onCompositFinish(IRichCompositor*) override { return false; }
    void onRenderPrev(RRichCanvas) override {}
    void onRenderPost(RRichCanvas) override {}

    // A new map of the name/value array (ending at the first null); the first of repeated names stays.
    static attrs_t* parseAttributes(const char** attributes);
    static bool hasAttribute(attrs_t* attrs, const char* name);
    // The decimal integer at the start of the text (spaces, sign, digits), saturating at the int range.
    static int parseLeadingInt(const std::string& text);

protected:
    // A new autoreleased draw node filling this element's box at its global position.
    CCDrawNode* createDrawSolidPolygonNode(RRichCanvas canvas);

    int m_id = 0;
    element_list_t* m_children = nullptr;
    IRichElement* m_parent = nullptr;
    RPos m_localPos;
    RPos m_globalPos;
    RMetrics m_metrics;
    RTexture m_texture;
    unsigned m_color = 0xFFFFFFFFu;
    bool m_dirty = false;
};

// One textured quad through the atlas of its texture and colour.
class REleBatchedDrawable : public REleBase {
public:
    bool isBatchedDrawable() override { return true; }
    bool isCachedComposit() override { return true; }
    bool onCompositFinish(IRichCompositor* compositor) override;
    void onRenderPrev(RRichCanvas canvas) override;

protected:
    virtual int atlasZOrder() const { return 100; }
};

// A textured quad outside the tree (a cell's background image), placed and registered by its owner.
class RAtlasHelper : public REleBatchedDrawable {
public:
    bool scaleToElementSize() override { return true; }
    virtual bool isDirty() { return m_dirty; }
    virtual void setDirty(bool dirty) { m_dirty = dirty; }
    virtual void setGlobalPosition(RPos pos) { m_globalPos = pos; }

protected:
    int atlasZOrder() const override { return -100; }
};

// A filled rectangle for underlines and span backgrounds; its box stays at (0, 0).
class REleSolidPolygon : public REleBase {
public:
    REleSolidPolygon(RPos pos, RSize size, unsigned color);
    // Renders itself with the canvas (for its global position), then makes its node.
    CCDrawNode* createDrawNode(RRichCanvas canvas);
};

// The base of the tag elements and the home of the attribute value readers.
class REleHTMLNode : public REleBase {
public:
    static attrs_t* parseStyle(const std::string& text);
    static short parsePixel(const std::string& text);
    static float parsePercent(const std::string& text);
    static ROptSize parseOptSize(const std::string& text);
    static RMargin parseMargin(const std::string& text);
    static unsigned parseColor(const std::string& text);
    static bool parseAlignment(const std::string& text, EAlignment& out);
};

// One character of the text, drawn from its glyph page.
class REleGlyph : public REleBatchedDrawable {
public:
    explicit REleGlyph(unsigned code);
    ~REleGlyph() override;

    const char* getFontAlias() override { return m_fontAlias.c_str(); }
    short getBaseline() override { return m_metrics.rect.min_y(); }
    void onCompositStart(IRichCompositor* compositor) override;

    unsigned getCharCode() const { return m_charcode; }
    dfont::GlyphSlot* getSlot() const { return m_slot; }

private:
    unsigned m_charcode;
    dfont::GlyphSlot* m_slot = nullptr; // one reference held
    std::string m_fontAlias;
};

// "font": font alias and colour of its content.
class REleHTMLFont : public REleHTMLNode {
public:
    bool pushRenderState() override { return true; }
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onCompositStatePushed(IRichCompositor* compositor) override;

private:
    std::string m_face;
    unsigned m_fontColor = 0;
};

// "p": a block of its own lines.
class REleHTMLP : public REleHTMLNode {
public:
    bool pushMetricsState() override { return true; }
    bool pushRenderState() override { return true; }
    bool isCachedComposit() override { return true; }
    bool isNewlineBefore() override { return true; }
    bool isNewlineFollow() override { return true; }
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onCompositStatePushed(IRichCompositor* compositor) override;
    void onCompositChildrenEnd(IRichCompositor* compositor) override;
    bool onCompositFinish(IRichCompositor*) override { return true; }

    RLineCache* getLineCache() { return &m_lineCache; }

private:
    RLineCache m_lineCache;
    std::string m_fontAlias;
};

// "br": ends the line; as tall as the current font's characters.
class REleHTMLBR : public REleHTMLNode {
public:
    bool isCachedComposit() override { return true; }
    bool isNewlineFollow() override { return true; }
    bool needBaselineCorrect() override { return true; }
    bool onCompositFinish(IRichCompositor* compositor) override;
};

// "hr": a filled bar on a line of its own, with a spacing above and below.
class REleHTMLHR : public REleBase {
public:
    bool isCachedComposit() override { return true; }
    bool isNewlineBefore() override { return true; }
    bool isNewlineFollow() override { return true; }
    void onCachedCompositBegin(ICompositCache* cache, RPos& pen) override;
    void onCachedCompositEnd(ICompositCache* cache, RPos& pen) override;
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onCompositStart(IRichCompositor* compositor) override;
    bool onCompositFinish(IRichCompositor*) override { return true; }
    void onRenderPost(RRichCanvas canvas) override;

private:
    short m_thickness = 1;
    ROptSize m_width;
};

// An inline container that draws underlines and backgrounds under the runs of its text.
class REleHTMLSpans : public REleHTMLNode {
public:
    REleHTMLSpans();
    ~REleHTMLSpans() override;

    bool pushRenderState() override { return true; }
    void onRenderPost(RRichCanvas canvas) override;

    virtual bool isDrawUnderline() { return m_drawUnderline; }
    virtual void setDrawUnderline(bool on) { m_drawUnderline = on; }
    virtual bool isDrawBackground() { return m_drawBackground; }
    virtual void setDrawBackground(bool on) { m_drawBackground = on; }
    virtual unsigned getBGColor() { return m_bgColor; }

    void travesalChildrenSpans(element_list_t* children, const char*& runFont, short& runX0, short& runY,
                               short& runThickness, short& runX1, short& runBottom, short& runTop, unsigned& runColor,
                               bool last);
    void clearAllSpans();

    const std::vector<REleSolidPolygon*>& getUnderlines() const { return m_underlines; }
    const std::vector<REleSolidPolygon*>& getBackgrounds() const { return m_backgrounds; }
    const std::list<RRect>& getSpanBoxes() const { return m_spans; }

protected:
    unsigned m_bgColor = 0xFFFFFFFFu;

private:
    void endRun(const char*& runFont, short& runX0, short runY, short& runThickness, short& runX1, short runBottom,
                short& runTop, unsigned runColor);
    void addBackground(RRect box);

    bool m_drawUnderline = false;
    bool m_drawBackground = false;
    std::vector<REleSolidPolygon*> m_underlines;  // owned
    std::vector<REleSolidPolygon*> m_backgrounds; // owned
    std::list<RRect> m_spans;
};

// "u": underlines its text.
class REleHTMLU : public REleHTMLSpans {
public:
    REleHTMLU() { setDrawUnderline(true); }
};

// A span that the rich node's overlay reports touches on: links and buttons.
class REleHTMLTouchable : public REleHTMLSpans {
public:
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool isEnabled() { return m_enabled; }
    // The point is in the overlay's space; span boxes count edges included.
    virtual bool isLocationInside(CCPoint location);
    virtual bool onTouchBegan(CCNode* node, CCTouch* touch, CCEvent* event);
    virtual void onTouchMoved(CCNode* node, CCTouch* touch, CCEvent* event);
    virtual void onTouchEnded(CCNode* node, CCTouch* touch, CCEvent* event);
    virtual void onTouchCancelled(CCNode* node, CCTouch* touch, CCEvent* event);
    virtual std::string getName() const = 0;
    virtual std::string getValue() const = 0;

    void onCompositStart(IRichCompositor* compositor) override;

protected:
    // Name, underline, background from "bgcolor"; returns the value of `valueKey`.
    std::string parseTouchable(attrs_t* attrs, const char* valueKey, std::string& name);

private:
    bool m_enabled = false;
};

// "button": a touchable span with a name and a value.
class REleHTMLButton : public REleHTMLTouchable {
public:
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onTouchEnded(CCNode* node, CCTouch* touch, CCEvent* event) override;
    std::string getName() const override { return m_name; }
    std::string getValue() const override { return m_value; }
    void setName(const std::string& name) { m_name = name; }
    void setValue(const std::string& value) { m_value = value; }

private:
    std::string m_name;
    std::string m_value;
};

// "a": a touchable span with a name and a link target.
class REleHTMLAnchor : public REleHTMLTouchable {
public:
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    std::string getName() const override { return m_name; }
    std::string getValue() const override { return m_href; }
    void setName(const std::string& name) { m_name = name; }
    void setHerf(const std::string& href) { m_href = href; }
    std::string getHref() const { return m_href; }

private:
    std::string m_name;
    std::string m_href;
};

class REleHTMLRow;
class REleHTMLCell;

// "table": shared or fixed column widths, cell padding and spacing, a background, a frame and
// rules between rows and columns. Its rows are placed by its table cache.
class REleHTMLTable : public REleHTMLNode {
public:
    enum EFrame {
        e_frame_void = 0,
        e_frame_above = 1,
        e_frame_below = 2,
        e_frame_hsides = 3,
        e_frame_lhs = 4,
        e_frame_rhs = 5,
        e_frame_vsides = 6,
        e_frame_box = 7,
        e_frame_border = 8,
    };
    enum ERules {
        e_rules_none = 0,
        e_rules_groups = 1,
        e_rules_rows = 2,
        e_rules_cols = 3,
        e_rules_all = 4,
    };

    REleHTMLTable();

    bool pushMetricsState() override { return true; }
    bool isCachedComposit() override { return true; }
    bool isNewlineBefore() override { return true; }
    bool isNewlineFollow() override { return true; }
    void onCachedCompositBegin(ICompositCache* cache, RPos& pen) override;
    void onCachedCompositEnd(ICompositCache* cache, RPos& pen) override;
    void addChildren(IRichElement* child) override;
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onCompositStatePushed(IRichCompositor* compositor) override;
    void onCompositChildrenEnd(IRichCompositor* compositor) override;
    bool onCompositFinish(IRichCompositor* compositor) override;
    void onRenderPrev(RRichCanvas canvas) override;

    virtual short getZoneWidth() { return m_zoneWidth; }

    // A filled strip from (x0, y0) to (x1, y1) in the rich node's space, handed to its drawing layer.
    void createTicknessLineNode(RRichCanvas canvas, short x0, short y0, short x1, short y1, unsigned color);
    static int parseFrame(const std::string& text);
    static int parseRules(const std::string& text);

    const std::vector<REleHTMLRow*>& getRows() const { return m_rows; }
    RHTMLTableCache* getTableCache() { return &m_tableCache; }
    short getBorder() const { return m_border; }
    unsigned getBorderColor() const { return m_borderColor; }
    int getFrame() const { return m_frame; }
    int getRules() const { return m_rules; }

private:
    RHTMLTableCache m_tableCache;
    std::vector<REleHTMLRow*> m_rows; // also children
    ROptSize m_width;
    short m_border = 0;
    unsigned m_borderColor = 0xFF000000u;
    int m_frame = e_frame_void;
    int m_rules = e_rules_none;
    bool m_alignSet = false;
    EAlignment m_align = e_align_left;
    EAlignment m_savedAlign = e_align_left;
    short m_zoneWidth = 0;
};

// "tr", directly inside a table: shares the table's zone width among its cells.
class REleHTMLRow : public REleHTMLNode {
public:
    explicit REleHTMLRow(REleHTMLTable* table) : m_table(table) {}

    bool pushMetricsState() override { return true; }
    bool isCachedComposit() override { return true; }
    void addChildren(IRichElement* child) override;
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onCompositStatePushed(IRichCompositor* compositor) override;
    bool onCompositFinish(IRichCompositor*) override { return true; }

    virtual const std::vector<REleHTMLCell*>& getCells() { return m_cells; }
    // The zone width of cell `index`: its own width option, else an equal share of what the
    // cells before it left.
    short getCellWidth(int index, ROptSize option);

    REleHTMLTable* getTable() const { return m_table; }
    bool isAlignSet() const { return m_alignSet; }
    bool isVAlignSet() const { return m_valignSet; }
    EAlignment getAlign() const { return m_align; }
    EAlignment getVAlign() const { return m_valign; }

private:
    REleHTMLTable* m_table;             // the parent
    std::vector<REleHTMLCell*> m_cells; // also children
    bool m_alignSet = false;
    bool m_valignSet = false;
    EAlignment m_align = e_align_left;
    EAlignment m_valign = e_align_bottom;
    short m_remainingWidth = 0;
};

// "td", directly inside a row: its content in a line cache of its own, a fill and a background image.
class REleHTMLCell : public REleHTMLNode {
public:
    explicit REleHTMLCell(REleHTMLRow* row);

    bool pushMetricsState() override { return true; }
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onCompositStatePushed(IRichCompositor* compositor) override;
    void onCompositChildrenEnd(IRichCompositor* compositor) override;
    void onRenderPrev(RRichCanvas canvas) override;

    void setIndex(int index) { m_index = index; }
    int getIndex() const { return m_index; }
    bool isWidthSet() const { return !m_width.isZero(); }

    REleHTMLRow* getRow() const { return m_row; }
    RLineCache* getLineCache() { return &m_lineCache; }
    const RRect& getContentBox() const { return m_contentBox; }
    // The zone width its row gave it at layout.
    short getZoneWidth() const { return m_zoneWidth; }
    bool isAlignSet() const { return m_alignSet; }
    bool isVAlignSet() const { return m_valignSet; }
    EAlignment getAlign() const { return m_align; }
    EAlignment getVAlign() const { return m_valign; }
    RAtlasHelper* getBackgroundImage() { return &m_bgImage; }
    bool isBackgroundNameRefused() const { return m_bgRefused; }

private:
    REleHTMLRow* m_row; // the parent
    RLineCache m_lineCache;
    bool m_alignSet = false;
    bool m_valignSet = false;
    int m_index = 0;
    EAlignment m_align = e_align_left;
    EAlignment m_valign = e_align_bottom;
    ROptSize m_width;
    ROptSize m_height;
    RRect m_contentBox;
    RAtlasHelper m_bgImage;
    short m_zoneWidth = 0;
    bool m_bgRefused = false;
};

// "img": an image file inline, resting on the lowest descent of its line.
class REleHTMLImg : public REleBatchedDrawable {
public:
    bool needBaselineCorrect() override { return true; }
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    void onCompositStart(IRichCompositor* compositor) override;

    const std::string& getSource() const { return m_src; }
    const std::string& getAlt() const { return m_alt; }
    bool isNameRefused() const { return m_refused; }

private:
    std::string m_src;
    std::string m_alt; // kept, never shown
    bool m_refused = false;
};

// "ccb": a node tree read from a layout file with the stock loaders, placed like an image.
class REleCCBNode : public REleBase {
public:
    REleCCBNode() = default;
    ~REleCCBNode() override;

    bool isCachedComposit() override { return true; }
    bool needBaselineCorrect() override { return true; }
    bool onParseAttributes(IRichParser* parser, attrs_t* attrs) override;
    bool onCompositFinish(IRichCompositor*) override { return true; }
    void onRenderPost(RRichCanvas canvas) override;

    CCNode* getNode() const { return m_node; }
    const std::string& getSource() const { return m_src; }
    const std::string& getTimelineName() const { return m_anim; }
    bool isNameRefused() const { return m_refused; }

private:
    std::string m_src;
    std::string m_anim;
    CCNode* m_node = nullptr; // one reference held
    bool m_attachPending = false;
    bool m_refused = false;
};

} // namespace extension
} // namespace engine

#endif
