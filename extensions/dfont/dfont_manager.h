#ifndef EXTENSIONS_DFONT_DFONT_MANAGER_H
#define EXTENSIONS_DFONT_DFONT_MANAGER_H

#include "dfont/dfont_render.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
class CCTexture2D;
}

// What the registry's default font was made from (set by its first use).
extern std::string dfont_default_fontpath;
extern unsigned dfont_default_ppi;
extern std::string dfont_default_fontfile;
extern int dfont_default_size;
extern unsigned dfont_default_color;

namespace dfont {

// A fixed underlying type: a style read from anywhere is a valid value to check.
enum EFontStyle : int {
    FONT_STYLE_NORMAL = 0,
    FONT_STYLE_OUTLINE = 1,
    FONT_STYLE_STROKE = 2,
    FONT_STYLE_SHADOW = 3,
};

class WTexture2D;

// One glyph's place on a page and its placement on the line; handed out with one reference
// per holder. The picture is the page rectangle (x, y, upload_width, upload_height); the glyph
// proper starts at (x + 1, y + 1).
class GlyphSlot {
public:
    unsigned code = 0;
    int ref_count = 0;
    int x = 0;
    int y = 0;
    int upload_width = 0;
    int upload_height = 0;
    int origin_x = 0;
    int origin_y = 0;
    int width = 0;
    int height = 0;
    int advance_x = 0;
    int advance_y = 0;
    WTexture2D* page = nullptr;
    IBitmap* pending = nullptr; // owned until the flush uploads it

    void retain();
    void release();
};

// One square RGBA page of glyph slots.
class WTexture2D {
public:
    WTexture2D(FontInfo* font, int width, int height, int slotWidth, int slotHeight);
    ~WTexture2D();
    WTexture2D(const WTexture2D&) = delete;
    WTexture2D& operator=(const WTexture2D&) = delete;

    bool has_empty_slot() const { return !m_free.empty(); }
    // Renders the code into the lowest free slot and queues its upload; null on failure.
    GlyphSlot* cache_charcode(unsigned long code);
    // Uploads every queued picture.
    void flush();

    template <typename T>
    T* user_texture() const
    {
        return static_cast<T*>(m_texture);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int slot_width() const { return m_slotWidth; }
    int slot_height() const { return m_slotHeight; }
    GlyphSlot* slot(unsigned index) { return index < m_slotCount ? &m_slots[index] : nullptr; }
    size_t queued() const { return m_queue.size(); }
    size_t free_count() const { return m_free.size(); }
    unsigned long renders() const { return m_renders; }

    void _init_slot(unsigned index);
    void _slot_inuse(GlyphSlot* slot);
    void _slot_nouse(GlyphSlot* slot);

private:
    void upload(GlyphSlot* slot);

    FontInfo* m_font; // the catalog's
    GlyphSlot* m_slots = nullptr;
    unsigned m_slotCount = 0;
    int m_width;
    int m_height;
    int m_columns;
    int m_rows;
    int m_slotWidth;
    int m_slotHeight;
    engine::CCTexture2D* m_texture = nullptr; // owned
    std::vector<GlyphSlot*> m_queue;
    std::set<GlyphSlot*> m_free; // by address: the lowest index first
    unsigned long m_renders = 0;
};

// One font and its glyph pages.
class FontCatalog {
public:
    static constexpr int kPageSize = 512;
    static constexpr int kPageLimit = 20;

    // Takes ownership of `font`.
    FontCatalog(FontInfo* font, int pageWidth, int pageHeight, int pageLimit);
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // A retained slot holding the code, rendered when needed; null when it cannot be.
    GlyphSlot* require_char(unsigned long code);
    void flush();
    int char_height() const { return static_cast<int>(m_font->char_height_pt()); }
    bool add_hackfont(const char* file, const std::set<unsigned long>* charset, unsigned shiftY);
    bool add_hackfont(const char* file, long faceIndex, const std::set<unsigned long>* charset, unsigned shiftY);

    FontInfo* font() const { return m_font; }
    const std::vector<WTexture2D*>& pages() const { return m_pages; }
    int slot_width() const { return m_slotWidth; }
    int slot_height() const { return m_slotHeight; }
    // Slots a page of this catalog holds.
    int per_page() const;
    // Renders tried by all pages.
    unsigned long renders() const;
    // The slot that holds the code, without retaining it; null when none does.
    GlyphSlot* find_slot(unsigned long code) const;

private:
    FontInfo* m_font;
    std::vector<WTexture2D*> m_pages;
    std::map<unsigned long, GlyphSlot*> m_slotByCode;
    std::map<GlyphSlot*, unsigned long> m_codeBySlot;
    int m_pageLimit;
    int m_pageWidth;
    int m_pageHeight;
    int m_slotWidth;
    int m_slotHeight;
};

// The process-wide registry of fonts by alias. Made on first use, never destroyed.
class FontFactory {
public:
    static FontFactory* instance();

    FontCatalog* create_font(const char* alias, const char* file, unsigned color, int size, EFontStyle style,
                             float stroke, unsigned strokeColor, int faceIndex, int ppi);
    FontCatalog* find_font(const char* alias, bool fallback);

private:
    FontFactory();

    std::map<std::string, FontCatalog*> m_fonts;
};

// The shared FreeType library of every registered face; null when FreeType could not start.
FT_Library ft_library();

// The render passes of a style, in order: 0 fill; 1 the letters grown by the stroke; 2 that
// grown letter in the stroke colour, then the fill added over it; 3 the fill moved by
// (+stroke, -stroke) in the stroke colour, then the fill added over it. Other values add none.
void add_style_passes(FontInfo* font, unsigned color, EFontStyle style, float stroke, unsigned strokeColor);

// Adds the Latin face as a secondary face for the codes it maps and the font's face does not.
void add_latin_fallback(FontInfo* font, long faceIndex);

// Runs once, from the registry's first use: registers "default".
void dfont_default_initialize();

} // namespace dfont

#endif
