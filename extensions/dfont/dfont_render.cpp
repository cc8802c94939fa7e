/*
 * Renders one glyph into a 32-bit bitmap through a chain of passes. GlyphRenderer keeps two lists
 * of equal length, outline passes and bitmap passes, built from the same parameters. render picks
 * the list by glyph format, measures with every pass's pre_render, combines their boxes, makes a
 * bitmap with a one-pixel margin, then paints with every pass's post_render in order, each
 * blending over the passes before it. Outline passes rasterise through FreeType's direct span
 * callback, stroked or moved when asked; bitmap passes draw mono strikes and draw a border as a
 * one-pixel rim. FontInfo opens a face from shared file bytes, picks a fixed strike or a pixel
 * size, and gives a code to its secondary faces before its own.
 */
#include "dfont/dfont_render.h"

#include "platform/linux/CCFontFileBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include FT_OUTLINE_H
#include FT_STROKER_H

namespace dfont {

namespace {

// The failure returned for input the passes cannot handle; it is non-zero, so callers treat it as
// an error.
constexpr FT_Error kUnsupported = -1;

const FT_BBox kEmptyBox = {0, 0, 0, 0};

void blend_into(IBitmap* bitmap, const IPixelBlender* blender, const ColorRGBA& source, int x, int y)
{
    // Reads the unit below, blends the source over it and writes the result back.
    const ColorRGBA destination(bitmap->get_unit_at(x, y));
    bitmap->set_unit_at(blender->blend(source, destination).to_uint32(), x, y);
}

void span_callback(int y, int count, const FT_Span* spans, void* user)
{
    auto* target = static_cast<OutlineRenderPass::SpanTarget*>(user);
    IBitmap* bitmap = target->bitmap;
    // FreeType rows count upward from the baseline; with box.yMax at 20 * 64, y = 19 lands in row
    // 0 and y = 0 in row 19.
    const int row = static_cast<int>(target->box.yMax >> 6) - 1 - y;
    if (row < 0 || row >= bitmap->height()) {
        return;
    }
    // Span x values are made relative to the box's left edge in whole pixels.
    const int left = static_cast<int>(target->box.xMin >> 6);
    const int width = bitmap->width();
    const IPixelBlender* blender = target->pass->blender();
    // Blenders are told apart by identity with the shared table's entries.
    const bool replace = blender == PixelBlenders[BLENDER_REPLACE];
    const bool additive = blender == PixelBlenders[BLENDER_ADDITIVE];
    ColorRGBA source = target->pass->color();
    // Kept apart because source.a is overwritten for each span.
    const int colorAlpha = source.a;
    // The row's inner pixels straight in the buffer, where the bitmap has one of 32-bit pixels:
    // a span is many pixels, and a call per pixel to read and another to write cost more than
    // the blend.
    uint32_t* line =
        target->pixels != nullptr
            ? target->pixels + static_cast<size_t>(row + target->padding) * target->stride + target->padding
            : nullptr;
    // The buffer path adds the bitmap's padding to row and column, matching the per-pixel path's
    // coordinates.
    for (int i = 0; i < count; ++i) {
        const FT_Span& span = spans[i];
        // Coverage scales the pass colour's alpha: coverage 128 with alpha 255 gives 128.
        source.a = static_cast<uint8_t>(span.coverage * colorAlpha / 255);
        // The span is clipped to the bitmap width; begin can exceed end, which std::max turns into
        // an empty fill.
        const int begin = std::max(span.x - left, 0);
        const int end = std::min(span.x - left + static_cast<int>(span.len), width);
        // Without a 32-bit buffer every pixel goes through the bitmap's read and write calls.
        if (line == nullptr) {
            for (int column = begin; column < end; ++column) {
                blend_into(bitmap, blender, source, column, row);
            }
        } else if (replace) {
            // Replace ignores what lies below, so the whole span is one fill.
            std::fill(line + begin, line + std::max(begin, end), source.to_uint32());
        } else if (additive && source.a == 255) {
            // A fully covered span of an opaque fill: the additive blend at alpha 255 gives the
            // source whatever lies below (the colours mix to it, the alphas add past 255).
            std::fill(line + begin, line + std::max(begin, end), source.to_uint32());
        } else if (additive) {
            // The fill over a border, in every stroked glyph: the blend inline, not a call per pixel.
            for (int column = begin; column < end; ++column) {
                // Additive spans below full alpha mix inline with the pixel already there.
                line[column] = blend_additive(source, ColorRGBA(line[column])).to_uint32();
            }
        } else {
            for (int column = begin; column < end; ++column) {
                // Other blenders are called for each pixel.
                line[column] = blender->blend(source, ColorRGBA(line[column])).to_uint32();
            }
        }
    }
}

} // namespace

// ---- passes ----

BaseRenderPass::BaseRenderPass() : m_cbox(kEmptyBox), m_offset{0, 0}, m_blender(PixelBlenders[BLENDER_REPLACE])
{
    // reset sets the defaults that init later overrides.
    reset();
}

BaseRenderPass::~BaseRenderPass()
{
    // Frees a glyph copy still held from an unfinished render.
    discard();
}

void BaseRenderPass::init(const RenderPassParam& param)
{
    // Each setter is independent, so the order of these calls does not matter.
    set_color(param.color);
    set_blender(param.blender);
    set_translate(param.offset_x, param.offset_y);
    set_stroke(param.border);
    set_stroke_radius(param.border_radius);
}

FT_Error BaseRenderPass::pre_render(FT_Glyph& glyph)
{
    // Anything kept from an earlier glyph is dropped before measuring the new one.
    discard();
    if (glyph == nullptr) {
        return kUnsupported;
    }
    return pre_render_impl(glyph);
}

FT_Error BaseRenderPass::post_render(IBitmap* bitmap, const FT_BBox& box)
{
    // The pass lets go of its glyph after painting even when painting failed, so nothing lives
    // past one render.
    const FT_Error error = post_render_impl(bitmap, box);
    discard();
    return error;
}

void BaseRenderPass::reset()
{
    discard();
    m_color = ColorRGBA(0xFFFFFFFFu);
    m_cbox = kEmptyBox;
    m_offset = FT_Vector{0, 0};
    m_border = false;
    m_radius = 0;
    m_blender = PixelBlenders[BLENDER_REPLACE];
}

void BaseRenderPass::set_translate(long x, long y)
{
    m_offset.x = x;
    m_offset.y = y;
}

void BaseRenderPass::set_blender(EBlenderType type)
{
    const int index = static_cast<int>(type);
    // Types outside 0 to 2 fall back to replace.
    m_blender = PixelBlenders[index >= 0 && index < 3 ? index : BLENDER_REPLACE];
}

void BaseRenderPass::discard()
{
    // Only a glyph this pass copied is freed here.
    if (m_glyph != nullptr) {
        FT_Done_Glyph(m_glyph);
        m_glyph = nullptr;
    }
}

FT_Error OutlineRenderPass::pre_render_impl(FT_Glyph& glyph)
{
    // Only outline glyphs are measured; anything else is unsupported.
    if (glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return kUnsupported;
    }
    FT_Outline* source = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
    FT_Library library = glyph->library;
    // A pass that neither borders nor moves the letter paints the caller's outline: a copy per
    // glyph would only be read once and freed.
    if (!m_border && m_offset.x == 0 && m_offset.y == 0) {
        // The pointer goes into the caller's glyph, so it stays valid only while that glyph does;
        // GlyphRenderer::render paints before the caller frees it.
        m_paint = source;
    } else {
        FT_Error error = 0;
        if (m_border) {
            // A bordered pass paints its stroked outline from m_work.
            error = strokeBorder(library, source);
        } else if ((error = reserve(library, static_cast<unsigned>(source->n_points),
                                    static_cast<unsigned>(source->n_contours))) == 0) {
            // FT_Outline_Copy needs the target's counts equal to the source's.
            m_work.n_points = source->n_points;
            m_work.n_contours = source->n_contours;
            error = FT_Outline_Copy(source, &m_work);
        }
        if (error != 0) {
            return error;
        }
        // The pixel offset becomes 26.6 units; it applies after stroking, so a bordered pass is
        // moved too.
        FT_Outline_Translate(&m_work, m_offset.x * 64, m_offset.y * 64);
        m_paint = &m_work;
    }
    // The outline is rendered later with the library it came from.
    m_paintLibrary = library;
    // The control-point box, which contains the outline.
    FT_Outline_Get_CBox(m_paint, &m_cbox);
    return 0;
}

FT_Error OutlineRenderPass::strokeBorder(FT_Library library, FT_Outline* source)
{
    // One stroker for every glyph of the pass: it keeps the memory of its borders, which a new
    // one would grow again for each glyph.
    if (m_stroker == nullptr || m_strokerLibrary != library || m_strokerRadius != m_radius) {
        // A new stroker is made only when the library or the radius changed.
        releaseStroker();
        const FT_Error error = FT_Stroker_New(library, &m_stroker);
        if (error != 0) {
            m_stroker = nullptr;
            return error;
        }
        m_strokerLibrary = library;
        m_strokerRadius = m_radius;
        // Round caps and joins; the miter limit is unused with round joins.
        FT_Stroker_Set(m_stroker, m_radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // The steps of FT_Glyph_StrokeBorder (outside border, closed contours), with the border
    // exported into the pass's own outline instead of a glyph copied twice and an outline
    // allocated for each glyph.
    const FT_StrokerBorder border = FT_Outline_GetOutsideBorder(source);
    // An opened value of 0 treats every contour as closed.
    FT_Error error = FT_Stroker_ParseOutline(m_stroker, source, 0);
    if (error != 0) {
        return error;
    }
    FT_UInt points = 0;
    FT_UInt contours = 0;
    // The border's size is known before export, so m_work can be grown to fit.
    FT_Stroker_GetBorderCounts(m_stroker, border, &points, &contours);
    error = reserve(library, points, contours);
    if (error != 0) {
        return error;
    }
    // FT_Stroker_ExportBorder appends to the outline's current points and contours, so they are
    // reset first.
    m_work.n_points = 0;
    m_work.n_contours = 0;
    // As a fresh outline's: a copy for a moved pass takes its source's flags (the fill rule).
    m_work.flags = FT_OUTLINE_OWNER;
    FT_Stroker_ExportBorder(m_stroker, border, &m_work);
    return 0;
}

FT_Error OutlineRenderPass::reserve(FT_Library library, unsigned points, unsigned contours)
{
    // Capacity only grows: within one library, holding 100 points and 4 contours and asking for 80
    // and 6 gives a new outline of 100 and 6.
    if (m_workLibrary == library && points <= m_workPoints && contours <= m_workContours) {
        return 0;
    }
    // A different library frees the old outline and allocates exactly what is asked.
    if (m_workLibrary == library) {
        points = std::max(points, m_workPoints);
        contours = std::max(contours, m_workContours);
    }
    releaseWork();
    const FT_Error error = FT_Outline_New(library, points, static_cast<FT_Int>(contours), &m_work);
    if (error != 0) {
        // On failure the pass holds no outline, and releaseWork has already cleared its library.
        m_work = FT_Outline{};
        return error;
    }
    m_workLibrary = library;
    m_workPoints = points;
    m_workContours = contours;
    return 0;
}

OutlineRenderPass::~OutlineRenderPass()
{
    releaseStroker();
    releaseWork();
}

void OutlineRenderPass::discard()
{
    // The paint pointer is cleared so a later post_render cannot use an outline of a freed glyph.
    m_paint = nullptr;
    m_paintLibrary = nullptr;
    BaseRenderPass::discard();
}

void OutlineRenderPass::releaseStroker()
{
    if (m_stroker != nullptr) {
        FT_Stroker_Done(m_stroker);
        m_stroker = nullptr;
    }
}

void OutlineRenderPass::releaseWork()
{
    // An outline exists only while its library is recorded.
    if (m_workLibrary != nullptr) {
        FT_Outline_Done(m_workLibrary, &m_work);
    }
    m_work = FT_Outline{};
    m_workLibrary = nullptr;
    m_workPoints = 0;
    m_workContours = 0;
}

FT_Error OutlineRenderPass::post_render_impl(IBitmap* bitmap, const FT_BBox& box)
{
    // A pass that measured nothing, or has no bitmap to paint, fails.
    if (m_paint == nullptr || bitmap == nullptr) {
        return kUnsupported;
    }
    SpanTarget target{this, bitmap, box, nullptr, 0, 0};
    // 32-bit buffers are painted directly by span_callback.
    if (bitmap->numbits() == 32 && bitmap->get_buffer() != nullptr) {
        target.pixels = static_cast<uint32_t*>(bitmap->get_buffer());
        target.stride = bitmap->real_width();
        target.padding = bitmap->padding();
    }
    FT_Raster_Params params;
    // Zeroed so fields not set here, such as the clip box, keep their defaults.
    std::memset(&params, 0, sizeof(params));
    params.source = m_paint;
    // With the direct flag FreeType hands anti-aliased spans to span_callback instead of writing a
    // target bitmap.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
    params.gray_spans = span_callback;
    params.user = &target;
    return FT_Outline_Render(m_paintLibrary, m_paint, &params);
}

FT_Error BitmapRenderPass::pre_render_impl(FT_Glyph& source)
{
    if (source->format != FT_GLYPH_FORMAT_BITMAP) {
        return kUnsupported;
    }
    // The pass owns this copy until discard.
    const FT_Error error = FT_Glyph_Copy(source, &m_glyph);
    if (error != 0) {
        m_glyph = nullptr;
        return error;
    }
    auto* glyph = reinterpret_cast<FT_BitmapGlyph>(m_glyph);
    // The box is kept in 26.6 units: left 2, top 10, 8 columns and 11 rows with no offset give
    // xMin 128, xMax 640, yMax 704, yMin 0.
    m_cbox.xMin = (glyph->left + m_offset.x) * 64;
    m_cbox.xMax = m_cbox.xMin + static_cast<FT_Pos>(glyph->bitmap.width) * 64;
    m_cbox.yMax = (glyph->top + 1 + m_offset.y) * 64;
    m_cbox.yMin = m_cbox.yMax - static_cast<FT_Pos>(glyph->bitmap.rows) * 64;
    if (m_border) {
        // A border pass grows its box by one pixel each side for the rim.
        m_cbox.xMin -= 64;
        m_cbox.yMin -= 64;
        m_cbox.xMax += 64;
        m_cbox.yMax += 64;
    }
    return 0;
}

FT_Error BitmapRenderPass::post_render_impl(IBitmap* bitmap, const FT_BBox& box)
{
    auto* glyph = reinterpret_cast<FT_BitmapGlyph>(m_glyph);
    // Only 1-bit strikes are drawn; other pixel modes are unsupported.
    if (m_glyph == nullptr || m_glyph->format != FT_GLYPH_FORMAT_BITMAP || bitmap == nullptr ||
        glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return kUnsupported;
    }
    return _render(bitmap, box, glyph, m_border);
}

FT_Error BitmapRenderPass::_render(IBitmap* bitmap, const FT_BBox& box, FT_BitmapGlyph glyph, bool border)
{
    const FT_Bitmap& source = glyph->bitmap;
    const int rows = static_cast<int>(source.rows);
    const int columns = static_cast<int>(source.width);
    const int stride = std::abs(source.pitch);
    // A bitmap with rows and columns needs a buffer and a pitch of at least one byte per eight
    // columns: 10 columns need 2.
    if (rows > 0 && columns > 0 && (source.buffer == nullptr || stride < (columns + 7) / 8)) {
        return kUnsupported;
    }
    // A negative pitch stores the bottom row first.
    auto is_set = [&](int row, int column) {
        // Bits outside the bitmap count as unset, so the rim is drawn past the glyph's edges.
        if (row < 0 || column < 0 || row >= rows || column >= columns) {
            return false;
        }
        const int stored = source.pitch >= 0 ? row : rows - 1 - row;
        const unsigned char byte = source.buffer[static_cast<size_t>(stored) * stride + column / 8];
        // The highest bit is the leftmost pixel: column 9 reads byte 1 with mask 0x40.
        return (byte & (0x80 >> (column % 8))) != 0;
    };
    // The four edge neighbours, then the four diagonal ones, as (column, row) steps.
    static const int BORDERTEST[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

    // Where this pass's box starts inside the combined box, in whole pixels.
    int startX = static_cast<int>((m_cbox.xMin - box.xMin) >> 6);
    int startY = static_cast<int>((box.yMax - m_cbox.yMax) >> 6);
    // The border's box is one pixel larger, so its glyph pixels start one pixel further in.
    if (border) {
        ++startX;
        ++startY;
    }
    const ColorRGBA color = m_color;
    // The loops stop at the bitmap's edges.
    for (int row = 0; row < rows && startY + row < bitmap->height(); ++row) {
        for (int column = 0; column < columns && startX + column < bitmap->width(); ++column) {
            if (!is_set(row, column)) {
                continue;
            }
            const int x = startX + column;
            const int y = startY + row;
            if (!border) {
                if (bitmap->check_contains(x, y)) {
                    blend_into(bitmap, m_blender, color, x, y);
                }
                continue;
            }
            // Every unset neighbour of a set pixel is painted, so the rim never covers this pass's
            // own glyph pixels; a neighbour shared by several set pixels is painted once for each.
            for (const auto& step : BORDERTEST) {
                if (is_set(row + step[1], column + step[0])) {
                    continue;
                }
                if (bitmap->check_contains(x + step[0], y + step[1])) {
                    blend_into(bitmap, m_blender, color, x + step[0], y + step[1]);
                }
            }
        }
    }
    return 0;
}

// ---- renderer ----

GlyphRenderer::~GlyphRenderer()
{
    // The renderer owns and deletes every pass.
    reset();
}

void GlyphRenderer::reset()
{
    for (IRenderPass* pass : m_outlinePasses) {
        delete pass;
    }
    for (IRenderPass* pass : m_bitmapPasses) {
        delete pass;
    }
    m_outlinePasses.clear();
    m_bitmapPasses.clear();
}

void GlyphRenderer::add_pass(const RenderPassParam& param)
{
    // Each parameter set yields one outline pass and one bitmap pass, so both lists stay the same
    // length.
    auto* outline = new OutlineRenderPass();
    outline->init(param);
    m_outlinePasses.push_back(outline);

    // A bitmap glyph's border is exactly its one-pixel rim.
    RenderPassParam rim = param;
    // Any positive radius becomes one pixel; the bitmap rim is always one pixel wide.
    if (rim.border_radius > 0) {
        rim.border_radius = 64;
    }
    auto* bitmap = new BitmapRenderPass();
    bitmap->init(rim);
    m_bitmapPasses.push_back(bitmap);
}

FT_Error GlyphRenderer::render(FT_Glyph glyph, GlyphBitmap* record)
{
    // Origin and advance start at zero and are copied out even when rendering fails.
    FT_Vector origin{0, 0};
    FT_Vector advance{0, 0};
    const FT_Error error = render(glyph, &record->bitmap, &origin, &advance);
    record->origin_x = static_cast<int>(origin.x);
    record->origin_y = static_cast<int>(origin.y);
    record->advance_x = static_cast<int>(advance.x);
    record->advance_y = static_cast<int>(advance.y);
    return error;
}

FT_Error GlyphRenderer::render(FT_Glyph glyph, IBitmap** bitmap, FT_Vector* origin, FT_Vector* advance)
{
    const std::vector<IRenderPass*>* passes = nullptr;
    // Formats other than bitmap and outline have no passes and are unsupported.
    if (glyph->format == FT_GLYPH_FORMAT_BITMAP) {
        passes = &m_bitmapPasses;
    } else if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        passes = &m_outlinePasses;
    }
    if (passes == nullptr || passes->empty()) {
        return kUnsupported;
    }
    // Used on every early return, so no pass keeps a measured glyph.
    auto discard_all = [passes] {
        for (IRenderPass* pass : *passes) {
            pass->discard();
        }
    };

    FT_BBox box = kEmptyBox;
    // The widest border across the passes decides the added advance.
    long maxRadius = 0;
    for (IRenderPass* pass : *passes) {
        maxRadius = std::max(maxRadius, pass->stroke_radius());
        // A pass that cannot measure the glyph would paint from a stale box: stop here.
        const FT_Error error = pass->pre_render(glyph);
        if (error != 0) {
            discard_all();
            return error;
        }
        // Each pass's box is combined into the one box that every pass then paints against.
        intersect_bbox(box, pass->cbox());
    }
    align_bbox(box);
    // Pixel size of the aligned box.
    const FT_Pos width = (box.xMax - box.xMin) >> 6;
    const FT_Pos height = (box.yMax - box.yMin) >> 6;
    if (width > kMaxGlyphPixels || height > kMaxGlyphPixels) {
        discard_all();
        return kUnsupported;
    }

    bool made = false;
    // A bitmap passed in by the caller is painted over; otherwise one is made with a one-pixel
    // margin, so a 20-pixel-wide box gives 22.
    if (*bitmap == nullptr) {
        *bitmap = new Bitmap_32bits(static_cast<int>(2 + width), static_cast<int>(2 + height), 1);
        made = true;
    }
    FT_Error result = 0;
    for (IRenderPass* pass : *passes) {
        // Every pass paints even after one fails; only the last pass's result is returned.
        result = pass->post_render(*bitmap, box);
    }
    if (origin != nullptr) {
        // Whole-pixel origin: left edge, and the top row one below yMax.
        origin->x = box.xMin >> 6;
        origin->y = (box.yMax >> 6) - 1;
    }
    if (advance != nullptr) {
        // The 16.16 advance becomes pixels, plus twice the largest radius: a radius of 128 adds
        // 256, so 4 pixels.
        advance->x = (glyph->advance.x >> 16) + (round_26dot6(2 * maxRadius) >> 6);
        advance->y = round_26dot6(box.yMax - box.yMin) >> 6;
    }
    // Only a bitmap made here is released on failure; a caller's bitmap stays with the caller.
    if (result != 0 && made) {
        (*bitmap)->release();
        *bitmap = nullptr;
    }
    return result;
}

// ---- fonts ----

int choose_strike(const std::vector<int>& heights, unsigned width, unsigned height)
{
    // An exact height returns at once; otherwise the nearest height that is closer than the width
    // wins, and index 0 when none is. Heights 12, 16, 24 asked for 20 give distances 8, 4, 4, so
    // index 1, the first at 4.
    unsigned best = width;
    int chosen = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        const long size = heights[i];
        if (size == static_cast<long>(height)) {
            return static_cast<int>(i);
        }
        const unsigned distance = static_cast<unsigned>(std::labs(size - static_cast<long>(height)));
        if (distance < best) {
            best = distance;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

FontInfo::FontInfo(FT_Library library) : m_library(library) {}

FontInfo* FontInfo::create_font(FT_Library library, const char* path, long faceIndex, unsigned width, unsigned height,
                                unsigned ppi)
{
    // Without a library or a path no font is made.
    if (library == nullptr || path == nullptr) {
        return nullptr;
    }
    auto* font = new FontInfo(library);
    // A font that fails to open is deleted here, so callers see only null.
    if (font->init(path, faceIndex, width, height, ppi) != 0) {
        delete font;
        return nullptr;
    }
    return font;
}

FontInfo::~FontInfo()
{
    // Secondary faces are owned by the main face.
    for (FontInfo* secondary : m_hackfonts) {
        delete secondary;
    }
    delete m_ownRenderer;
    if (m_face != nullptr) {
        FT_Done_Face(m_face);
    }
}

FT_Error FontInfo::init(const char* path, long faceIndex, unsigned width, unsigned height, unsigned ppi)
{
    m_path = path;
    // The bytes are held by the font, since FT_New_Memory_Face reads from that buffer as long as
    // the face lives.
    m_fileBytes = engine::ccSharedFontFile(m_path);
    if (m_fileBytes == nullptr) {
        return FT_Err_Cannot_Open_Resource;
    }
    FT_Error error = FT_New_Memory_Face(m_library, m_fileBytes->data(), static_cast<FT_Long>(m_fileBytes->size()),
                                        faceIndex, &m_face);
    if (error != 0) {
        m_face = nullptr;
        return error;
    }
    m_kerning = FT_HAS_KERNING(m_face);
    // A zero dimension takes the other's value.
    if (height == 0) {
        height = width;
    }
    if (width == 0) {
        width = height;
    }
    m_ppi = ppi;
    // Fixed strikes are selected rather than scaled, and the character size comes from the chosen
    // strike.
    if (m_face->num_fixed_sizes > 0 && m_face->available_sizes != nullptr) {
        std::vector<int> heights;
        for (int i = 0; i < m_face->num_fixed_sizes; ++i) {
            heights.push_back(m_face->available_sizes[i].height);
        }
        const int strike = choose_strike(heights, width, height);
        m_charWidth = static_cast<unsigned>(std::max<int>(m_face->available_sizes[strike].width, 0));
        m_charHeight = static_cast<unsigned>(std::max<int>(m_face->available_sizes[strike].height, 0));
        error = FT_Select_Size(m_face, strike);
        m_bitmap = true;
    } else {
        error = FT_Set_Pixel_Sizes(m_face, width, height);
        m_charWidth = width;
        m_charHeight = height;
        m_bitmap = false;
    }
    // On a sizing error the face is freed, so the font holds no face.
    if (error != 0) {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
    return error;
}

void FontInfo::add_pass(const RenderPassParam& param)
{
    // The renderer is made on the first pass.
    if (m_renderer == nullptr) {
        m_ownRenderer = new GlyphRenderer();
        m_renderer = m_ownRenderer;
    }
    m_renderer->add_pass(param);
    // Reach in whole pixels: a radius of 128 gives (128 + 64) >> 6 = 3, and an offset of 1 gives
    // 1; the font keeps the largest.
    long reach = param.border ? (param.border_radius + 64) >> 6 : 0;
    reach = std::max({reach, std::labs(param.offset_x), std::labs(param.offset_y), 0L});
    m_extend = std::max(m_extend, static_cast<unsigned>(reach));
}

bool FontInfo::add_hackfont(const char* path, long faceIndex, const std::set<unsigned long>* charset, unsigned shiftY)
{
    // The secondary face is opened at the main face's size and ppi.
    FontInfo* secondary = create_font(m_library, path, faceIndex, m_charWidth, m_charHeight, m_ppi);
    if (secondary == nullptr) {
        return false;
    }
    // Passes added later go to the renderer the secondary face shares.
    if (m_renderer == nullptr) {
        m_ownRenderer = new GlyphRenderer();
        m_renderer = m_ownRenderer;
    }
    // The secondary face uses the main face's renderer, so it draws with the same passes,
    // including any added later.
    secondary->set_renderer(m_renderer);
    // The charset limits the codes the secondary face answers for.
    secondary->set_available_charset(charset);
    secondary->set_shift_y(shiftY);
    m_hackfonts.push_back(secondary);
    return true;
}

unsigned FontInfo::get_char_index(unsigned long code) const
{
    // A face with a charset answers only for the codes in it.
    if (m_face == nullptr || (m_charset != nullptr && m_charset->count(code) == 0)) {
        return 0;
    }
    return FT_Get_Char_Index(m_face, code);
}

bool FontInfo::has_char(unsigned long code)
{
    // Secondary faces are asked first, as render_charcode does.
    for (FontInfo* secondary : m_hackfonts) {
        if (secondary->get_char_index(code) != 0) {
            return true;
        }
    }
    return get_char_index(code) != 0;
}

unsigned FontInfo::render_charcode(unsigned long code, GlyphBitmap* record, unsigned prevGlyph)
{
    // The first secondary face, in the order added, that maps the code renders it.
    for (FontInfo* secondary : m_hackfonts) {
        const unsigned index = secondary->get_char_index(code);
        if (index != 0) {
            return secondary->render_charidx(index, record, prevGlyph);
        }
    }
    const unsigned index = get_char_index(code);
    if (index == 0) {
        return 0;
    }
    return render_charidx(index, record, prevGlyph);
}

unsigned FontInfo::render_charidx(unsigned index, GlyphBitmap* record, unsigned prevGlyph)
{
    // Returns the glyph index on success and 0 on failure.
    if (load_glyph_from_index(index) != 0 || _render_ready_char(record) != 0) {
        return 0;
    }
    // Kerning needs a previous glyph; cache_charcode passes 0, so cached glyphs carry none.
    if (m_kerning && prevGlyph != 0) {
        const FT_Vector kerning = get_kerning(prevGlyph, index);
        // Kerning comes in 26.6 units and is stored in whole pixels.
        record->kerning_x = static_cast<int>(kerning.x >> 6);
        record->kerning_y = static_cast<int>(kerning.y >> 6);
    }
    return index;
}

FT_Error FontInfo::load_glyph_from_index(unsigned index)
{
    if (m_face == nullptr) {
        return kUnsupported;
    }
    return FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT);
}

FT_Error FontInfo::_render_ready_char(GlyphBitmap* record)
{
    if (m_renderer == nullptr) {
        return kUnsupported;
    }
    FT_Glyph glyph = nullptr;
    // A copy of the loaded glyph, freed once the renderer is done with it.
    const FT_Error error = FT_Get_Glyph(m_face->glyph, &glyph);
    if (error != 0) {
        return error;
    }
    const FT_Error result = m_renderer->render(glyph, record);
    FT_Done_Glyph(glyph);
    // The face's vertical shift is added even when rendering failed.
    record->origin_y += static_cast<int>(m_shiftY);
    return result;
}

FT_Vector FontInfo::get_kerning(unsigned left, unsigned right) const
{
    FT_Vector delta{0, 0};
    // An error gives zero kerning.
    if (m_face == nullptr || FT_Get_Kerning(m_face, left, right, FT_KERNING_DEFAULT, &delta) != 0) {
        return FT_Vector{0, 0};
    }
    return delta;
}

} // namespace dfont
