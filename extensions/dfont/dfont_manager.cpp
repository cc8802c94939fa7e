/*
 * Keeps a process-wide registry of fonts by alias. Each font is a catalog that renders glyphs on
 * demand into fixed-size slots of RGBA texture pages. A catalog first looks a code up in its map.
 * Otherwise the first page with a free slot, or a new page up to the limit, renders it, and the
 * page queues the picture until flush uploads the queue with glTexSubImage2D. Slots are reference
 * counted: a retain from zero takes a slot off its page's free set and a release to zero puts it
 * back, so an idle slot can be repainted with another code and the catalog then remaps both codes.
 * The first FontFactory::instance() call starts FreeType and registers "default"; every font gets
 * its style passes and a Latin fallback face before it is registered.
 */
#include "dfont/dfont_manager.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

// What "default" was made from, filled in by dfont_default_initialize; the colour is only ever
// this initial value and is used as the fill of "default".
std::string dfont_default_fontpath;
unsigned dfont_default_ppi = 0;
std::string dfont_default_fontfile;
int dfont_default_size = 0;
unsigned dfont_default_color = 0xFFFFFFFFu;

namespace dfont {

namespace {

// Unicode ends here; FreeType's character maps read codes as 32 bits, so a larger value would
// find the glyph of its low bits.
constexpr unsigned long kLastCode = 0x10FFFF;

// Both are set by the first instance() call; the library stays null when FreeType fails to start.
FontFactory* s_instance = nullptr;
FT_Library s_ft_library = nullptr;

} // namespace

// Null before the factory exists and when FreeType could not start.
FT_Library ft_library()
{
    return s_ft_library;
}

// ---- slots ----

void GlyphSlot::retain()
{
    // Only the step from zero to one takes the slot off the free set; further holders only raise
    // the count, so two holders leave it at 2 and off the set.
    if (ref_count++ == 0 && page != nullptr) {
        page->_slot_inuse(this);
    }
}

void GlyphSlot::release()
{
    // A release at zero does nothing, so an extra release can neither make the count negative nor
    // insert the slot twice.
    if (ref_count <= 0) {
        return;
    }
    // At zero the slot goes back to the free set but keeps its code and picture, so the catalog
    // still finds it until cache_charcode repaints it.
    if (--ref_count == 0 && page != nullptr) {
        page->_slot_nouse(this);
    }
}

// ---- pages ----

WTexture2D::WTexture2D(FontInfo* font, int width, int height, int slotWidth, int slotHeight)
    : m_font(font), m_width(width), m_height(height), m_columns(slotWidth > 0 ? width / slotWidth : 0),
      m_rows(slotHeight > 0 ? height / slotHeight : 0), m_slotWidth(slotWidth), m_slotHeight(slotHeight)
{
    // Row-major grid of whole slots: a 512-pixel page with 29-pixel slots has 17 columns and 17
    // rows, 289 slots.
    m_slotCount = static_cast<unsigned>(std::max(m_columns, 0) * std::max(m_rows, 0));
    // At least one element is allocated; with zero slots none is initialised or freed, so such a
    // page never has an empty slot.
    m_slots = new GlyphSlot[m_slotCount > 0 ? m_slotCount : 1];
    for (unsigned i = 0; i < m_slotCount; ++i) {
        _init_slot(i);
    }
    m_texture = new engine::CCTexture2D();
    // A texture made without data has undefined texels, and linear filtering samples beside a
    // slot's edge: the page starts transparent. (Clearing it through a framebuffer instead made
    // the first upload wait for the clear, about 30 ms a page on llvmpipe.)
    const std::vector<unsigned char> transparent(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    m_texture->initWithData(transparent.data(), engine::kCCTexture2DPixelFormat_RGBA8888, static_cast<unsigned>(width),
                            static_cast<unsigned>(height),
                            engine::CCSize(static_cast<float>(width), static_cast<float>(height)));
    // Bitmap strikes are sampled nearest so their pixels stay sharp; outline fonts use linear
    // filtering.
    if (m_font != nullptr && m_font->is_bitmap()) {
        m_texture->setAliasTexParameters();
    } else {
        m_texture->setAntiAliasTexParameters();
    }
}

WTexture2D::~WTexture2D()
{
    for (unsigned i = 0; i < m_slotCount; ++i) {
        // Pictures rendered but never flushed are still owned by their slot and are released here.
        if (m_slots[i].pending != nullptr) {
            m_slots[i].pending->release();
        }
    }
    delete[] m_slots;
    m_texture->release();
}

void WTexture2D::_init_slot(unsigned index)
{
    GlyphSlot& slot = m_slots[index];
    slot = GlyphSlot();
    slot.page = this;
    slot.upload_width = m_slotWidth;
    slot.upload_height = m_slotHeight;
    // Index 20 with 17 columns and 29-pixel slots gives x = 3 * 29 = 87, y = 1 * 29 = 29.
    slot.x = static_cast<int>(index % static_cast<unsigned>(m_columns)) * m_slotWidth;
    slot.y = static_cast<int>(index / static_cast<unsigned>(m_columns)) * m_slotHeight;
    // The slots are one array and the set orders by address, so its first element is always the
    // free slot of lowest index.
    m_free.insert(&slot);
}

void WTexture2D::_slot_inuse(GlyphSlot* slot)
{
    // Called by GlyphSlot::retain when the count leaves zero.
    m_free.erase(slot);
}

void WTexture2D::_slot_nouse(GlyphSlot* slot)
{
    // Called by GlyphSlot::release when the count returns to zero; inserting a member twice leaves
    // the set unchanged.
    m_free.insert(slot);
}

GlyphSlot* WTexture2D::cache_charcode(unsigned long code)
{
    if (m_free.empty() || m_font == nullptr) {
        return nullptr;
    }
    // The slot is not taken off the free set here; the retain in FontCatalog::require_char does
    // that.
    GlyphSlot* slot = *m_free.begin();
    GlyphBitmap record;
    // Counted before rendering, so failed renders are included.
    ++m_renders;
    // A zero result is a failed render; any bitmap left in the record is released and the slot
    // stays free.
    if (m_font->render_charcode(code, &record, 0) == 0) {
        if (record.bitmap != nullptr) {
            record.bitmap->release();
        }
        return nullptr;
    }
    // Rendered again before the flush: the queue keeps its one entry, the newest picture wins.
    if (slot->pending != nullptr) {
        slot->pending->release();
    } else {
        m_queue.push_back(slot);
    }
    // Stored as unsigned; the catalog rejects codes above the Unicode range before this.
    slot->code = static_cast<unsigned>(code);
    slot->origin_x = record.origin_x;
    slot->origin_y = record.origin_y;
    slot->advance_x = record.advance_x;
    slot->advance_y = record.advance_y;
    // width and height describe the glyph, while the upload size comes from the buffer's
    // real_width and real_height, which upload also uses as the row length.
    slot->width = record.bitmap->width();
    slot->height = record.bitmap->height();
    // A picture larger than its slot would overwrite its neighbours: it is clipped to the slot.
    slot->upload_width = std::min(record.bitmap->real_width(), m_slotWidth);
    slot->upload_height = std::min(record.bitmap->real_height(), m_slotHeight);
    slot->pending = record.bitmap;
    return slot;
}

// Expects the page texture to be bound, as flush does.
void WTexture2D::upload(GlyphSlot* slot)
{
    IBitmap* bitmap = slot->pending;
    const int width = slot->upload_width;
    const int height = slot->upload_height;
    // A clip of zero rows or columns uploads nothing; flush still releases the picture.
    if (width <= 0 || height <= 0) {
        return;
    }
    const auto* pixels = static_cast<const uint32_t*>(bitmap->get_buffer());
    // When the whole row fits, the buffer is already contiguous at the upload width and goes up
    // directly.
    if (width == bitmap->real_width()) {
        engine::glTexSubImage2D(GL_TEXTURE_2D, 0, slot->x, slot->y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // GL ES 2 has no row length for unpacking: the clipped rows are copied together.
    std::vector<uint32_t> clipped(static_cast<size_t>(width) * static_cast<size_t>(height));
    // With a 34-pixel buffer row and a 30-pixel slot, the first 30 pixels of each row are packed
    // into a buffer 30 pixels wide.
    for (int row = 0; row < height; ++row) {
        std::copy_n(pixels + static_cast<size_t>(row) * bitmap->real_width(), width,
                    clipped.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    engine::glTexSubImage2D(GL_TEXTURE_2D, 0, slot->x, slot->y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                            clipped.data());
}

void WTexture2D::flush()
{
    if (m_queue.empty()) {
        return;
    }
    // Rows are passed without assumed padding; the GL texture is bound through the engine's state
    // cache so the cache stays in step.
    engine::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    engine::ccGLBindTexture2D(m_texture->getName());
    for (GlyphSlot* slot : m_queue) {
        // Entries without a picture are skipped.
        if (slot->pending == nullptr) {
            continue;
        }
        upload(slot);
        slot->pending->release();
        slot->pending = nullptr;
    }
    // Emptied so the next render of any slot queues it again.
    m_queue.clear();
}

// ---- catalogs ----

FontCatalog::FontCatalog(FontInfo* font, int pageWidth, int pageHeight, int pageLimit)
    : m_font(font), m_pageLimit(pageLimit), m_pageWidth(pageWidth), m_pageHeight(pageHeight)
{
    // The slot side is the larger glyph dimension plus the passes' reach, and 2 for a one-pixel
    // rim on each side: size 24 with reach 3 gives 27 and a 29-pixel slot.
    const unsigned box = std::max(font->char_width_pt(), font->char_height_pt()) + font->extend_pt();
    m_slotWidth = static_cast<int>(box) + 2;
    m_slotHeight = static_cast<int>(box) + 2;
}

FontCatalog::~FontCatalog()
{
    // Pages go first; they keep a pointer to the font deleted after them.
    for (WTexture2D* page : m_pages) {
        delete page;
    }
    delete m_font;
}

int FontCatalog::per_page() const
{
    // Integer division drops partial slots: 512 / 29 = 17, so 289.
    return (m_pageWidth / m_slotWidth) * (m_pageHeight / m_slotHeight);
}

unsigned long FontCatalog::renders() const
{
    unsigned long total = 0;
    for (const WTexture2D* page : m_pages) {
        total += page->renders();
    }
    return total;
}

GlyphSlot* FontCatalog::find_slot(unsigned long code) const
{
    auto it = m_slotByCode.find(code);
    return it != m_slotByCode.end() ? it->second : nullptr;
}

GlyphSlot* FontCatalog::require_char(unsigned long code)
{
    // Codes beyond Unicode are rejected outright.
    if (code > kLastCode) {
        return nullptr;
    }
    auto cached = m_slotByCode.find(code);
    if (cached != m_slotByCode.end()) {
        // A cached code is retained on every call, so each caller owes one release; a retain from
        // zero also takes an idle slot back off the free set.
        cached->second->retain();
        return cached->second;
    }

    GlyphSlot* slot = nullptr;
    // Only the first page with a free slot is tried; if its render fails, no new page is opened
    // and null is returned.
    auto open = std::find_if(m_pages.begin(), m_pages.end(), [](WTexture2D* p) { return p->has_empty_slot(); });
    if (open != m_pages.end()) {
        slot = (*open)->cache_charcode(code);
    } else if (static_cast<int>(m_pages.size()) < m_pageLimit && m_slotWidth <= m_pageWidth &&
               m_slotHeight <= m_pageHeight && m_font->has_char(code)) {
        // The faces are asked first: a code none of them maps opens no page.
        auto* page = new WTexture2D(m_font, m_pageWidth, m_pageHeight, m_slotWidth, m_slotHeight);
        m_pages.push_back(page);
        slot = page->cache_charcode(code);
    }
    if (slot == nullptr) {
        return nullptr;
    }

    // The two maps stay inverse: when an idle slot that held 'A' is repainted with 'B', 'A' loses
    // its entry, so find_slot no longer returns a slot showing 'B'.
    auto previous = m_codeBySlot.find(slot);
    if (previous != m_codeBySlot.end()) {
        m_slotByCode.erase(previous->second);
        previous->second = code;
    } else {
        m_codeBySlot.emplace(slot, code);
    }
    m_slotByCode[code] = slot;
    // This retain is what removes a newly painted slot from its page's free set.
    slot->retain();
    return slot;
}

void FontCatalog::flush()
{
    for (WTexture2D* page : m_pages) {
        page->flush();
    }
}

bool FontCatalog::add_hackfont(const char* file, const std::set<unsigned long>* charset, unsigned shiftY)
{
    // Uses face index 0.
    return add_hackfont(file, 0, charset, shiftY);
}

bool FontCatalog::add_hackfont(const char* file, long faceIndex, const std::set<unsigned long>* charset,
                               unsigned shiftY)
{
    if (file == nullptr) {
        return false;
    }
    // The file is resolved through the engine's search paths before the face is opened.
    const std::string path = engine::CCFileUtils::sharedFileUtils()->fullPathForFilename(file);
    return m_font->add_hackfont(path.c_str(), faceIndex, charset, shiftY);
}

// ---- registry ----

namespace {

// The codes the Latin face maps and the main face does not, for one main file and face index;
// null when there are none or the Latin face cannot be opened. Computed once, kept for good.
const std::set<unsigned long>* latin_fallback_charset(FontInfo* main, const std::string& latinPath, long faceIndex)
{
    // Keyed by the main face's path and face index only; the Latin path is not part of the key.
    static std::map<std::pair<std::string, long>, const std::set<unsigned long>*> s_sets;
    // These early returns are not stored, so a later call computes again.
    if (main == nullptr || main->face() == nullptr || s_ft_library == nullptr) {
        return nullptr;
    }
    const auto key = std::make_pair(main->path(), faceIndex);
    auto known = s_sets.find(key);
    if (known != s_sets.end()) {
        return known->second;
    }
    std::set<unsigned long>* codes = nullptr;
    FT_Face latin = nullptr;
    // The Latin file is opened at face index 0 and closed once its codes are read.
    if (FT_New_Face(s_ft_library, latinPath.c_str(), 0, &latin) == 0) {
        codes = new std::set<unsigned long>();
        FT_UInt index = 0;
        // FT_Get_First_Char sets the index to 0 for an empty charmap, which ends the loop at once.
        for (FT_ULong code = FT_Get_First_Char(latin, &index); index != 0;
             code = FT_Get_Next_Char(latin, code, &index)) {
            // Only codes the main face maps to glyph 0 are kept.
            if (FT_Get_Char_Index(main->face(), code) == 0) {
                codes->insert(code);
            }
        }
        FT_Done_Face(latin);
        // An empty result is stored as null, so no secondary face is added.
        if (codes->empty()) {
            delete codes;
            codes = nullptr;
        }
    }
    // A Latin file that fails to open is stored as null too and is not tried again for that key.
    s_sets.emplace(key, codes);
    return codes;
}

} // namespace

void add_style_passes(FontInfo* font, unsigned color, EFontStyle style, float stroke, unsigned strokeColor)
{
    // The stroke is truncated to whole pixels: 1.7 gives a border radius of 64 in 26.6 units.
    const long whole = static_cast<long>(stroke);
    RenderPassParam fill;
    fill.color = ColorRGBA(color);
    RenderPassParam border;
    border.border = true;
    border.border_radius = whole * 64;
    switch (style) {
    case FONT_STYLE_NORMAL:
        font->add_pass(fill);
        break;
    case FONT_STYLE_OUTLINE:
        border.color = ColorRGBA(color);
        // The outline style has no fill pass: the grown letter in the fill colour is the whole
        // picture.
        font->add_pass(border);
        break;
    case FONT_STYLE_STROKE:
        border.color = ColorRGBA(strokeColor);
        font->add_pass(border);
        // Added over the border, the fill shows in the letter's middle with the border around it.
        fill.blender = BLENDER_ADDITIVE;
        font->add_pass(fill);
        break;
    case FONT_STYLE_SHADOW: {
        RenderPassParam shadow;
        shadow.color = ColorRGBA(strokeColor);
        // With a stroke below 1 the shadow sits under the fill, unmoved.
        shadow.offset_x = static_cast<int>(whole);
        shadow.offset_y = -static_cast<int>(whole);
        font->add_pass(shadow);
        fill.blender = BLENDER_ADDITIVE;
        font->add_pass(fill);
        break;
    }
    // create_font rejects styles outside the four before calling this, so a font never ends up
    // without passes that way.
    default:
        break;
    }
}

void add_latin_fallback(FontInfo* font, long faceIndex)
{
    // Every font draws Latin letters, digits and common symbols from the Latin face where its
    // own face has none.
    const char* latinFile = get_system_default_hacklatin_fontfile();
    // With no configured Latin file nothing is added.
    if (latinFile == nullptr) {
        return;
    }
    const std::string latinPath = engine::CCFileUtils::sharedFileUtils()->fullPathForFilename(latinFile);
    if (const std::set<unsigned long>* codes = latin_fallback_charset(font, latinPath, faceIndex)) {
        // The Latin face is given the configured vertical shift.
        font->add_hackfont(latinPath.c_str(), 0, codes, get_system_default_hacklatin_fontshifty());
    }
}

FontFactory::FontFactory()
{
    // On failure the library stays null; FontInfo::create_font then refuses every file, so
    // create_font can only return "default".
    if (FT_Init_FreeType(&s_ft_library) != 0) {
        s_ft_library = nullptr;
        engine::CCLog("dfont: FreeType could not start; no dynamic font can be opened");
    }
}

FontFactory* FontFactory::instance()
{
    if (s_instance == nullptr) {
        // Stored first: the default initialisation asks for the instance again.
        s_instance = new FontFactory();
        dfont_default_initialize();
    }
    return s_instance;
}

FontCatalog* FontFactory::find_font(const char* alias, bool fallback)
{
    // A null alias looks up "default".
    auto it = m_fonts.find(alias != nullptr ? alias : "default");
    if (it != m_fonts.end()) {
        return it->second;
    }
    if (!fallback) {
        return nullptr;
    }
    it = m_fonts.find("default");
    return it != m_fonts.end() ? it->second : nullptr;
}

FontCatalog* FontFactory::create_font(const char* alias, const char* file, unsigned color, int size, EFontStyle style,
                                      float stroke, unsigned strokeColor, int faceIndex, int ppi)
{
    // Without an alias nothing is registered and null is returned.
    if (alias == nullptr) {
        return nullptr;
    }
    // An alias already registered is returned unchanged, whatever the other arguments ask for.
    if (FontCatalog* known = find_font(alias, false)) {
        return known;
    }
    if (style < FONT_STYLE_NORMAL || style > FONT_STYLE_SHADOW) {
        engine::CCLog("dfont: font \"%s\" has the unknown style %d; nothing registered", alias,
                      static_cast<int>(style));
        return find_font("default", true);
    }
    // The slot of the plain glyph alone must fit a page; the passes' reach is checked below.
    if (size <= 0 || size > FontCatalog::kPageSize - 2 || !std::isfinite(stroke) || stroke < 0.0f ||
        stroke > static_cast<float>(FontCatalog::kPageSize)) {
        // Size 510 is the largest accepted, since its slot of 512 just fills a page.
        engine::CCLog("dfont: font \"%s\" has size %d and stroke %g, beyond a glyph page; nothing registered", alias,
                      size, static_cast<double>(stroke));
        return find_font("default", true);
    }
    // Every refusal from here on returns "default", or null while "default" itself is not yet
    // registered.
    if (file == nullptr) {
        return find_font("default", true);
    }
    const std::string path = engine::CCFileUtils::sharedFileUtils()->fullPathForFilename(file);
    // The size is used for both width and height; a negative ppi becomes 0.
    FontInfo* font = FontInfo::create_font(s_ft_library, path.c_str(), faceIndex, static_cast<unsigned>(size),
                                           static_cast<unsigned>(size), static_cast<unsigned>(std::max(ppi, 0)));
    if (font == nullptr) {
        return find_font("default", true);
    }

    add_style_passes(font, color, style, stroke, strokeColor);
    const unsigned box = std::max(font->char_width_pt(), font->char_height_pt()) + font->extend_pt();
    // Size 500 with a 10-pixel border has a reach of 11, so a box of 511 and 513-pixel slots:
    // refused.
    if (box + 2 > static_cast<unsigned>(FontCatalog::kPageSize)) {
        engine::CCLog("dfont: font \"%s\" needs slots of %u pixels, beyond a glyph page; nothing registered", alias,
                      box + 2);
        delete font;
        return find_font("default", true);
    }

    // Added after the check: the Latin face is opened at the main face's character size, which the
    // slot already covers.
    add_latin_fallback(font, faceIndex);

    auto* catalog = new FontCatalog(font, FontCatalog::kPageSize, FontCatalog::kPageSize, FontCatalog::kPageLimit);
    // Only reached for an alias not already present.
    m_fonts.emplace(alias, catalog);
    return catalog;
}

void dfont_default_initialize()
{
    dfont_default_fontpath = get_systemfont_path();
    dfont_default_ppi = get_system_default_ppi();
    dfont_default_fontfile = get_system_default_fontfile();
    dfont_default_size = get_prefered_default_fontsize();

    // An empty folder is the resource root, which the search paths hold already.
    if (!dfont_default_fontpath.empty()) {
        engine::CCFileUtils::sharedFileUtils()->addSearchPath(dfont_default_fontpath.c_str());
    }
    // Inside the first instance() call this returns the instance already stored.
    FontFactory* factory = FontFactory::instance();
    FontCatalog* catalog =
        factory->create_font("default", dfont_default_fontfile.c_str(), dfont_default_color, dfont_default_size,
                             FONT_STYLE_NORMAL, 1.0f, 0xFF000000u, 0, static_cast<int>(dfont_default_ppi));
    // Null here means the configured file failed, because "default" is not yet registered to fall
    // back to; the fallback file is tried once.
    if (catalog == nullptr) {
        dfont_default_fontfile = get_system_fallback_fontfile();
        factory->create_font("default", dfont_default_fontfile.c_str(), dfont_default_color, dfont_default_size,
                             FONT_STYLE_NORMAL, 1.0f, 0xFF000000u, 0, static_cast<int>(dfont_default_ppi));
    }
    // The Latin face that a configured Latin file would add to "default" was already added by
    // create_font, as for every font.
}

} // namespace dfont
