// text_probe: a headless look into the dynamic fonts. `font` prints a font's slot facts and how
// each character of a text renders; `pages` fills glyph pages with distinct characters, prints
// the page counts and writes a page as PNG.
#include "ToolNumbers.h"
#include "layout.h"
#include "markup.h"
#include "Headless.h"
#include "Pixels.h"
#include "TextureReadback.h"

#include "dfont/dfont_manager.h"
#include "platform/CCGL.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/ConvertUTF/ConvertUTF.h"
#include "textures/CCTexture2D.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace dfont;

namespace {

constexpr int kExitUsage = 2;
// Upper bound for --distinct.
constexpr long kMaxDistinct = 100000;

// Options of the font and pages commands, with the defaults used when a flag is absent; --png also
// feeds the markup command.
struct Options {
    std::string file = "DroidSansFallback.ttf";
    long size = 18;
    long style = 0;
    double stroke = 1.0;
    std::string text;
    long distinct = 0;
    std::string png;
    long page = 0;
    bool release = false;
    bool again = false;
};

void usage(FILE* out)
{
    std::fprintf(out, "usage: text_probe [--res FOLDER] [--writable FOLDER] COMMAND [OPTIONS]\n"
                      "commands:\n"
                      "  font   --file F --size N [--style 0-3] [--stroke X] [--text UTF8]\n"
                      "         slot facts of the font; with --text one line per character and missing=N\n"
                      "  pages  --file F --size N --distinct K [--style S] [--stroke X] [--release] [--again]\n"
                      "         [--png PATH] [--page I]\n"
                      "         requires K distinct CJK characters, flushes, prints page counts; --release\n"
                      "         gives them back, --again requires them once more; --png writes page I\n"
                      "  layout --case wrap|lines|paragraph|blocks|root|underline|glyphs [--zone N]\n"
                      "         [--align left|center|right] [--rule] [--padding N] [--height N] [--alias A]\n"
                      "         [--text UTF8]: lays out a small element tree and prints its numbers\n"
                      "  markup (--markup TEXT | --escape TEXT | --nest N | --repeat TEXT N) [--width N]\n"
                      "         [--height N] [--plain] [--dump] [--png PATH] [--tap-element ID] [--tap X,Y]\n"
                      "         a rich label on a headless stage: tree, atlases, draw calls, pixels, taps\n"
                      "         [--frames N] runs N frames of 1/60 s before the facts of embedded layouts\n"
                      "  seeds  --out DIR: writes the mutation test's seed markups\n"
                      "  fixtures --out DIR: writes img32x20.png and box100x40.ccbi, the files the seeds name\n");
}

// Code points of UTF-8 text; a malformed byte gives U+FFFD.
std::vector<unsigned long> decodeUtf8(const std::string& text)
{
    // One UTF-32 unit per input byte is always enough, because every code point takes at least one
    // byte, so the buffer never overflows.
    std::vector<engine::UTF32> units(text.size());
    const auto* source = reinterpret_cast<const engine::UTF8*>(text.data());
    const auto* end = source + text.size();
    engine::UTF32* target = units.data();
    // When the converter stops at a bad or truncated sequence, it leaves source on the offending
    // byte; that byte becomes U+FFFD and is skipped before the loop resumes, so "A", 0xFF, "B"
    // gives U+0041, U+FFFD, U+0042.
    while (source < end) {
        if (engine::ConvertUTF8toUTF32(&source, end, &target, units.data() + units.size(), engine::lenientConversion) !=
            engine::conversionOK) {
            *target++ = 0xFFFD;
            ++source;
        }
    }
    // Only the units actually written, up to target, are returned.
    return std::vector<unsigned long>(units.data(), target);
}

// Standard UTF-8 encoding by length class; for example, U+4E00 becomes E4 B8 80.
std::string encodeUtf8(unsigned long code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The font under its own alias; null (with a message) when it could not be registered.
FontCatalog* registerFont(const Options& o)
{
    char alias[128];
    // The alias carries the file, size, style and stroke, so each set of options is registered
    // under its own name.
    std::snprintf(alias, sizeof(alias), "text_probe/%s/%ld/%ld/%g", o.file.c_str(), o.size, o.style, o.stroke);
    FontFactory* factory = FontFactory::instance();
    // The result of create_font is not checked; success is judged by looking the alias up again
    // just below.
    factory->create_font(alias, o.file.c_str(), 0xFFFFFFFFu, static_cast<int>(o.size), static_cast<EFontStyle>(o.style),
                         static_cast<float>(o.stroke), 0xFF000000u, 0, static_cast<int>(dfont_default_ppi));
    FontCatalog* catalog = factory->find_font(alias, false);
    if (catalog == nullptr) {
        std::fprintf(stderr, "text_probe: %s at size %ld style %ld could not be opened\n", o.file.c_str(), o.size,
                     o.style);
    }
    return catalog;
}

// Secondary faces are asked first, and any nonzero glyph index reports "latin"; otherwise the main
// face decides between "main" and "none", since index 0 means the character is not mapped.
const char* faceOf(FontInfo* font, unsigned long code)
{
    for (FontInfo* secondary : font->hackfonts()) {
        if (secondary->get_char_index(code) != 0) {
            return "latin";
        }
    }
    return font->get_char_index(code) != 0 ? "main" : "none";
}

// Prints the font's slot facts; with --text it renders each decoded code point, prints one line
// per character, and counts the ones whose glyph index is 0 as missing.
int runFont(const Options& o)
{
    FontCatalog* catalog = registerFont(o);
    if (catalog == nullptr) {
        return 1;
    }
    FontInfo* font = catalog->font();
    std::printf("file=%s\n", font->path().c_str());
    std::printf("char=%ux%u extension=%u slot=%d per_page=%d bitmap=%d kerning=%d secondary_faces=%zu\n",
                font->char_width_pt(), font->char_height_pt(), font->extend_pt(), catalog->slot_width(),
                catalog->per_page(), font->is_bitmap() ? 1 : 0, font->has_kerning() ? 1 : 0, font->hackfonts().size());
    if (o.text.empty()) {
        return 0;
    }
    int missing = 0;
    for (unsigned long code : decodeUtf8(o.text)) {
        GlyphBitmap record;
        // An index of 0 means nothing was rendered, so the bitmap is neither read nor released in
        // that case.
        const unsigned index = font->render_charcode(code, &record, 0);
        if (index == 0) {
            ++missing;
            std::printf("U+%04lX face=none\n", code);
            continue;
        }
        std::printf("U+%04lX face=%s glyph=%u size=%dx%d origin=%d,%d advance=%d text=\"%s\"\n", code,
                    faceOf(font, code), index, record.bitmap->width(), record.bitmap->height(), record.origin_x,
                    record.origin_y, record.advance_x, encodeUtf8(code).c_str());
        record.bitmap->release();
    }
    std::printf("missing=%d\n", missing);
    return 0;
}

// Headless GL is started before the font is registered. The first o.distinct characters from
// U+4E00 upward that the font maps, stopping below U+10000, are then required in one or two passes
// while GL texture uploads are counted.
int runPages(const Options& o)
{
    std::string error;
    if (!testsupport::startHeadlessGL(&error)) {
        std::fprintf(stderr, "text_probe: headless GL unavailable: %s\n", error.c_str());
        return 1;
    }
    FontCatalog* catalog = registerFont(o);
    if (catalog == nullptr) {
        return 1;
    }
    std::vector<unsigned long> codes;
    for (unsigned long code = 0x4E00; static_cast<long>(codes.size()) < o.distinct && code < 0x10000; ++code) {
        if (catalog->font()->has_char(code)) {
            codes.push_back(code);
        }
    }
    if (static_cast<long>(codes.size()) < o.distinct) {
        std::fprintf(stderr, "text_probe: the font maps only %zu characters from U+4E00\n", codes.size());
        return 1;
    }
    // Counting is reset and switched on here and switched off after the passes, so glyph_uploads
    // covers only the glTexSubImage2D calls made by the passes.
    engine::ccGLResetCallCounts();
    engine::ccGLSetCallCounting(true);
    std::vector<GlyphSlot*> held;
    // Each pass requires every code, keeps each non-null slot in held, flushes the catalog, and
    // prints the page count, the held count, the failures, the catalog's render count and the
    // upload count. held grows across passes, so --again without --release prints twice the number
    // of codes.
    auto pass = [&](int number) {
        long failed = 0;
        for (unsigned long code : codes) {
            GlyphSlot* slot = catalog->require_char(code);
            if (slot == nullptr) {
                ++failed;
            } else {
                held.push_back(slot);
            }
        }
        catalog->flush();
        std::printf("pass=%d pages=%zu held=%zu", number, catalog->pages().size(), held.size());
        if (failed > 0) {
            std::printf(" failed=%ld", failed);
        }
        std::printf(" renders=%lu glyph_uploads=%lu\n", catalog->renders(), engine::ccGLCallCount("glTexSubImage2D"));
    };
    pass(1);
    // Releasing every slot held after pass 1 lets a later --again pass show, through renders and
    // glyph_uploads, what requiring the same characters a second time costs.
    if (o.release) {
        for (GlyphSlot* slot : held) {
            slot->release();
        }
        std::printf("released=%zu\n", held.size());
        held.clear();
    }
    if (o.again) {
        pass(2);
    }
    engine::ccGLSetCallCounting(false);

    if (!o.png.empty()) {
        // --page is parsed only up to kPageLimit - 1, so it must also be checked against the pages
        // that actually exist.
        if (o.page >= static_cast<long>(catalog->pages().size())) {
            std::fprintf(stderr, "text_probe: there is no page %ld\n", o.page);
            return 1;
        }
        WTexture2D* page = catalog->pages()[static_cast<size_t>(o.page)];
        const testsupport::Image image = testsupport::readTexture(page->user_texture<engine::CCTexture2D>()->getName(),
                                                                  page->width(), page->height());
        if (!testsupport::writePng(o.png, image, &error)) {
            std::fprintf(stderr, "text_probe: %s\n", error.c_str());
            return 1;
        }
        std::printf("png=%s page=%ld grid=%dx%d slot=%d unused_strip=%d\n", o.png.c_str(), o.page, page->columns(),
                    page->rows(), page->slot_width(), page->width() - page->columns() * page->slot_width());
    }
    // Slots still held from either pass are released before returning.
    for (GlyphSlot* slot : held) {
        slot->release();
    }
    return 0;
}

} // namespace

// The packaged resource root is set before parsing so that a later --res can replace it. Flags
// without a value continue past the final ++i, while options that take a value fall through to it
// and consume the next word; --repeat consumes two words itself.
int main(int argc, char** argv)
{
    using toolargs::parseDouble;
    using toolargs::parseLong;
    engine::CCFileUtilsLinux::setResourceRoot(PROJECT_PACKAGED_RESOURCES_DIR);
    Options o;
    LayoutOptions layout;
    MarkupOptions markup;
    std::string out;
    std::string command;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // value is empty when arg is the last word, and the bare check below turns any option left
        // without a value into an error.
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--release") {
            o.release = true;
            continue;
        } else if (arg == "--again") {
            o.again = true;
            continue;
        } else if (arg == "--rule") {
            layout.rule = true;
            continue;
        } else if (arg == "--plain") {
            markup.plain = true;
            continue;
        } else if (arg == "--dump") {
            markup.dump = true;
            continue;
        } else if (arg == "--markup" && hasValue) {
            markup.markup = value;
            markup.hasMarkup = true;
        } else if (arg == "--escape" && hasValue) {
            markup.escape = value;
            markup.hasEscape = true;
        } else if (arg == "--repeat" && i + 2 < argc) {
            markup.repeatText = value;
            if (!parseLong(argv[i + 2], 1, 1000000, markup.repeatCount) || markup.repeatText.empty()) {
                std::fprintf(stderr, "text_probe: bad argument --repeat %s %s\n", value.c_str(), argv[i + 2]);
                return kExitUsage;
            }
            i += 2;
            continue;
        } else if (!hasValue && arg.rfind("--", 0) == 0) {
            ok = false;
        } else if (arg == "--res") {
            engine::CCFileUtilsLinux::setResourceRoot(value);
        } else if (arg == "--writable") {
            engine::CCFileUtilsLinux::setWritableFolder(value);
        } else if (arg == "--file") {
            o.file = value;
        } else if (arg == "--size") {
            ok = parseLong(value, 1, 510, o.size);
        } else if (arg == "--style") {
            ok = parseLong(value, 0, 3, o.style);
        } else if (arg == "--stroke") {
            ok = parseDouble(value, 0.0, 255.0, o.stroke);
        } else if (arg == "--text") {
            o.text = value;
        } else if (arg == "--distinct") {
            ok = parseLong(value, 1, kMaxDistinct, o.distinct);
        } else if (arg == "--case") {
            layout.name = value;
        } else if (arg == "--zone") {
            ok = parseLong(value, 0, 32767, layout.zone);
        } else if (arg == "--align") {
            layout.align = value;
        } else if (arg == "--padding") {
            ok = parseLong(value, 0, 1000, layout.padding);
        } else if (arg == "--height") {
            // --height sets both the layout height and the markup height.
            ok = parseLong(value, 0, 1000, layout.height) && parseLong(value, 0, 1000, markup.height);
        } else if (arg == "--width") {
            ok = parseLong(value, 0, 100000, markup.width);
        } else if (arg == "--frames") {
            ok = parseLong(value, 0, 100000, markup.frames);
        } else if (arg == "--nest") {
            ok = parseLong(value, 1, 10000, markup.nest);
        } else if (arg == "--tap-element") {
            // 0 is rejected, so 0 cannot be given as a --tap-element ID.
            ok = parseLong(value, -2147483647, 2147483647, markup.tapElement) && markup.tapElement != 0;
        } else if (arg == "--tap") {
            // Expects "X,Y", such as "12.5,-3", which gives x 12.5 and y -3; tapAt records whether
            // both parts parsed.
            const size_t comma = value.find(',');
            double x = 0, y = 0;
            ok = comma != std::string::npos && parseDouble(value.substr(0, comma), -1e6, 1e6, x) &&
                 parseDouble(value.substr(comma + 1), -1e6, 1e6, y);
            markup.tapAt = ok;
            markup.tapX = static_cast<float>(x);
            markup.tapY = static_cast<float>(y);
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--alias") {
            layout.alias = value;
        } else if (arg == "--png") {
            o.png = value;
        } else if (arg == "--page") {
            ok = parseLong(value, 0, FontCatalog::kPageLimit - 1, o.page);
        } else if (command.empty() && arg.rfind("--", 0) != 0) {
            command = arg;
            continue;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "text_probe: bad argument %s%s%s\n", arg.c_str(), hasValue ? " " : "", value.c_str());
            usage(stderr);
            return kExitUsage;
        }
        // Skips the value that this option has just used.
        ++i;
    }
    if (command == "font") {
        return runFont(o);
    }
    // layout needs --case; the glyphs and underline cases also need GL started first, and glyphs
    // takes its code points from --text.
    if (command == "layout" && !layout.name.empty()) {
        if (layout.name == "glyphs" || layout.name == "underline") {
            std::string error;
            if (!testsupport::startHeadlessGL(&error)) {
                std::fprintf(stderr, "text_probe: headless GL unavailable: %s\n", error.c_str());
                return 1;
            }
            layout.codes = decodeUtf8(o.text);
        }
        return runLayout(layout);
    }
    // markup runs only when one of its sources was given: --markup, --escape, --nest or --repeat.
    if (command == "markup" && (markup.hasMarkup || markup.hasEscape || markup.nest > 0 || markup.repeatCount > 0)) {
        markup.png = o.png;
        return runMarkup(markup);
    }
    if (command == "seeds" && !out.empty()) {
        return writeSeeds(out);
    }
    if (command == "fixtures" && !out.empty()) {
        return writeFixtures(out);
    }
    // pages needs --distinct; without it, or with no known command, the tool prints usage and
    // exits with 2.
    if (command == "pages" && o.distinct > 0) {
        return runPages(o);
    }
    usage(stderr);
    return kExitUsage;
}
