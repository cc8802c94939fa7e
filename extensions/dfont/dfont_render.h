#ifndef EXTENSIONS_DFONT_DFONT_RENDER_H
#define EXTENSIONS_DFONT_DFONT_RENDER_H

#include "dfont/dfont_utility.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

namespace dfont {

// The largest glyph picture, in pixels each way: a glyph page's side. A box beyond it fails
// before any bitmap is allocated.
constexpr int kMaxGlyphPixels = 512;

// One render pass: colour, blender, offset in whole pixels (y up), and a border of `border_radius`
// (26.6) around the letter.
struct RenderPassParam {
    ColorRGBA color;
    EBlenderType blender = BLENDER_REPLACE;
    int offset_x = 0;
    int offset_y = 0;
    bool border = false;
    long border_radius = 0;
};

// What one render call fills. The holder releases the bitmap.
struct GlyphBitmap {
    IBitmap* bitmap = nullptr;
    int origin_x = 0; // left column of the inner picture, from the pen
    int origin_y = 0; // top row of the inner picture above the baseline
    int advance_x = 0;
    int advance_y = 0; // inner picture height
    int kerning_x = 0;
    int kerning_y = 0;
};

class IRenderPass {
public:
    virtual ~IRenderPass() = default;
    virtual void init(const RenderPassParam& param) = 0;
    // Prepares the pass's picture of the glyph and measures its box. The glyph must live until
    // post_render or discard: a pass that paints it unchanged paints it without a copy.
    virtual FT_Error pre_render(FT_Glyph& glyph) = 0;
    // Paints into `bitmap`, whose inner part is `box` (26.6, pixel aligned), and lets the glyph go.
    virtual FT_Error post_render(IBitmap* bitmap, const FT_BBox& box) = 0;
    virtual const IPixelBlender* blender() const = 0;
    virtual ColorRGBA color() const = 0;
    virtual FT_Vector translate() const = 0;
    virtual const FT_BBox& cbox() const = 0;
    virtual bool stroke() const = 0;
    virtual long stroke_radius() const = 0;
    virtual void reset() = 0;
    virtual void set_cbox(const FT_BBox& box) = 0;
    virtual void set_color(const ColorRGBA& color) = 0;
    virtual void set_translate(long x, long y) = 0;
    virtual void set_stroke(bool on) = 0;
    virtual void set_stroke_radius(long radius) = 0;
    virtual void set_blender(EBlenderType type) = 0;
    // Lets the glyph of a render that ends before post_render go.
    virtual void discard() = 0;
};

class BaseRenderPass : public IRenderPass {
public:
    BaseRenderPass();
    ~BaseRenderPass() override;
    BaseRenderPass(const BaseRenderPass&) = delete;
    BaseRenderPass& operator=(const BaseRenderPass&) = delete;

    void init(const RenderPassParam& param) override;
    FT_Error pre_render(FT_Glyph& glyph) override;
    FT_Error post_render(IBitmap* bitmap, const FT_BBox& box) override;
    const IPixelBlender* blender() const override { return m_blender; }
    ColorRGBA color() const override { return m_color; }
    FT_Vector translate() const override { return m_offset; }
    const FT_BBox& cbox() const override { return m_cbox; }
    bool stroke() const override { return m_border; }
    long stroke_radius() const override { return m_radius; }
    void reset() override;
    void set_cbox(const FT_BBox& box) override { m_cbox = box; }
    void set_color(const ColorRGBA& color) override { m_color = color; }
    void set_translate(long x, long y) override;
    void set_stroke(bool on) override { m_border = on; }
    void set_stroke_radius(long radius) override { m_radius = radius; }
    void set_blender(EBlenderType type) override;
    void discard() override;

protected:
    virtual FT_Error pre_render_impl(FT_Glyph& glyph) = 0;
    virtual FT_Error post_render_impl(IBitmap* bitmap, const FT_BBox& box) = 0;

    ColorRGBA m_color;
    FT_BBox m_cbox;
    FT_Glyph m_glyph = nullptr; // a copy owned between pre_render and post_render
    FT_Vector m_offset;
    bool m_border = false;
    long m_radius = 0;
    const IPixelBlender* m_blender;
};

class BitmapRenderPass : public BaseRenderPass {
protected:
    FT_Error pre_render_impl(FT_Glyph& glyph) override;
    FT_Error post_render_impl(IBitmap* bitmap, const FT_BBox& box) override;
    FT_Error _render(IBitmap* bitmap, const FT_BBox& box, FT_BitmapGlyph glyph, bool border);
};

// Paints the glyph's outline as it is, or the outline bordered or moved, which it makes into an
// outline of its own kept from glyph to glyph: a border is parsed by a stroker it keeps too.
class OutlineRenderPass : public BaseRenderPass {
public:
    OutlineRenderPass() = default;
    ~OutlineRenderPass() override;
    void discard() override;

    // The box of a span walk: the pass, the target and the target's box; the target's pixels
    // when it is a buffer of 32-bit ones (null otherwise), its row length and padding.
    struct SpanTarget {
        OutlineRenderPass* pass;
        IBitmap* bitmap;
        FT_BBox box;
        uint32_t* pixels;
        int stride;
        int padding;
    };

protected:
    FT_Error pre_render_impl(FT_Glyph& glyph) override;
    FT_Error post_render_impl(IBitmap* bitmap, const FT_BBox& box) override;

private:
    // The border of `source` (its outside, as FT_Glyph_StrokeBorder takes it) into m_work.
    FT_Error strokeBorder(FT_Library library, FT_Outline* source);
    // m_work able to hold the points and contours, made by `library`.
    FT_Error reserve(FT_Library library, unsigned points, unsigned contours);
    void releaseStroker();
    void releaseWork();

    FT_Stroker m_stroker = nullptr;
    FT_Library m_strokerLibrary = nullptr;
    long m_strokerRadius = 0;
    FT_Outline m_work{};
    FT_Library m_workLibrary = nullptr;
    unsigned m_workPoints = 0;
    unsigned m_workContours = 0;
    // What post_render paints: the glyph's own outline or m_work; null outside a render.
    FT_Outline* m_paint = nullptr;
    FT_Library m_paintLibrary = nullptr;
};

// Two pass lists of equal length: one for outline glyphs, one for bitmap glyphs.
class GlyphRenderer {
public:
    GlyphRenderer() = default;
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    void add_pass(const RenderPassParam& param);
    // Renders the glyph into record->bitmap (made here when null) with origin and advance.
    FT_Error render(FT_Glyph glyph, GlyphBitmap* record);
    // 0 on success; a bitmap made here is released again on failure.
    FT_Error render(FT_Glyph glyph, IBitmap** bitmap, FT_Vector* origin, FT_Vector* advance);
    void init_pass() { reset(); }
    void reset();

private:
    std::vector<IRenderPass*> m_outlinePasses;
    std::vector<IRenderPass*> m_bitmapPasses;
};

// The strike of a bitmap face for a requested size: the index into `heights`.
int choose_strike(const std::vector<int>& heights, unsigned width, unsigned height);

// One FreeType face at a pixel size with its render passes, and the secondary faces tried first.
class FontInfo {
public:
    // Null when the library or path is null or the face cannot be opened at that size.
    static FontInfo* create_font(FT_Library library, const char* path, long faceIndex, unsigned width, unsigned height,
                                 unsigned ppi);
    ~FontInfo();
    FontInfo(const FontInfo&) = delete;
    FontInfo& operator=(const FontInfo&) = delete;

    void add_pass(const RenderPassParam& param);
    // The glyph index used, 0 when no face could render the code.
    unsigned render_charcode(unsigned long code, GlyphBitmap* record, unsigned prevGlyph);
    // A secondary face for the codes of `charset` (not owned; it must outlive this font).
    bool add_hackfont(const char* path, long faceIndex, const std::set<unsigned long>* charset, unsigned shiftY);
    // Whether some face of this font has a glyph for the code: asked before a page is made.
    bool has_char(unsigned long code);

    unsigned char_width_pt() const { return m_charWidth; }
    unsigned char_height_pt() const { return m_charHeight; }
    unsigned extend_pt() const { return m_extend; }
    bool is_bitmap() const { return m_bitmap; }
    unsigned ppi() const { return m_ppi; }
    bool has_kerning() const { return m_kerning; }
    FT_Library library() const { return m_library; }
    FT_Face face() const { return m_face; }
    const std::string& path() const { return m_path; }
    GlyphRenderer* renderer() const { return m_renderer; }
    void set_renderer(GlyphRenderer* renderer) { m_renderer = renderer; }
    void set_shift_y(unsigned shift) { m_shiftY = shift; }
    void set_available_charset(const std::set<unsigned long>* charset) { m_charset = charset; }
    FT_GlyphSlot current_glyph() const { return m_face != nullptr ? m_face->glyph : nullptr; }
    const std::vector<FontInfo*>& hackfonts() const { return m_hackfonts; }

    unsigned get_char_index(unsigned long code) const;
    unsigned render_charidx(unsigned index, GlyphBitmap* record, unsigned prevGlyph);
    FT_Error load_glyph_from_index(unsigned index);
    FT_Error _render_ready_char(GlyphBitmap* record);
    FT_Vector get_kerning(unsigned left, unsigned right) const;

private:
    explicit FontInfo(FT_Library library);
    FT_Error init(const char* path, long faceIndex, unsigned width, unsigned height, unsigned ppi);

    FT_Library m_library;
    std::string m_path;
    // The file's bytes the face reads; released after the face.
    std::shared_ptr<const std::vector<unsigned char>> m_fileBytes;
    bool m_bitmap = false;
    unsigned m_charWidth = 0;
    unsigned m_charHeight = 0;
    unsigned m_ppi = 0;
    unsigned m_shiftY = 0;
    unsigned m_extend = 0;
    FT_Face m_face = nullptr;
    bool m_kerning = false;
    GlyphRenderer* m_renderer = nullptr;
    GlyphRenderer* m_ownRenderer = nullptr;
    const std::set<unsigned long>* m_charset = nullptr;
    std::vector<FontInfo*> m_hackfonts;
};

} // namespace dfont

#endif
