/*
 * Turns rich-text element trees into short text for assertions, counts their elements and glyphs,
 * measures UTF-8 in UTF-16 units, and supplies seed markups with a random mutator for fuzzing the
 * parser. dumpTree names each element by the first element type it casts to, adds its id when that
 * is not zero, and recurses over its children list. mutateMarkup applies one to four random edits
 * to a copy of a seed. It draws every choice from the caller's generator, so a fixed generator
 * state repeats the same damage.
 */
#include "RichMarkup.h"

#include "RichControls/CCRichElement.h"
#include "RichControls/CCRichParser.h"

namespace richtest {

using namespace engine::extension;

namespace {

std::string encodeUnit(unsigned code)
{
    // Control characters would break a one-line dump, so they are written as an escape instead of
    // as raw bytes.
    if (code < 0x20) {
        return "\\x" + std::to_string(code);
    }
    std::string out;
    // Below 0x80 takes one byte, below 0x800 two, otherwise three: 0xE9 becomes 0xC3 0xA9, and
    // 0x4E2D becomes 0xE4 0xB8 0xAD.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string kindOf(IRichElement* e)
{
    // The checks run in order, and the first cast that succeeds names the element; a type that
    // matches none is shown as "element".
    if (auto* glyph = dynamic_cast<REleGlyph*>(e)) {
        return "g'" + encodeUnit(glyph->getCharCode()) + "'";
    }
    if (dynamic_cast<REleHTMLRoot*>(e) != nullptr) {
        return "root";
    }
    if (dynamic_cast<REleHTMLNotSupport*>(e) != nullptr) {
        return "unsupported";
    }
    if (dynamic_cast<REleHTMLFont*>(e) != nullptr) {
        return "font";
    }
    if (dynamic_cast<REleHTMLBR*>(e) != nullptr) {
        return "br";
    }
    if (dynamic_cast<REleHTMLP*>(e) != nullptr) {
        return "p";
    }
    if (dynamic_cast<REleHTMLHR*>(e) != nullptr) {
        return "hr";
    }
    if (dynamic_cast<REleHTMLAnchor*>(e) != nullptr) {
        return "a";
    }
    if (dynamic_cast<REleHTMLButton*>(e) != nullptr) {
        return "button";
    }
    if (dynamic_cast<REleHTMLU*>(e) != nullptr) {
        return "u";
    }
    if (dynamic_cast<REleHTMLTable*>(e) != nullptr) {
        return "table";
    }
    if (dynamic_cast<REleHTMLRow*>(e) != nullptr) {
        return "tr";
    }
    if (dynamic_cast<REleHTMLCell*>(e) != nullptr) {
        return "td";
    }
    if (dynamic_cast<REleHTMLImg*>(e) != nullptr) {
        return "img";
    }
    if (dynamic_cast<REleCCBNode*>(e) != nullptr) {
        return "ccb";
    }
    return "element";
}

} // namespace

std::string dumpTree(IRichElement* element)
{
    std::string out = kindOf(element);
    if (element->getID() != 0) {
        out += "#" + std::to_string(element->getID());
    }
    element_list_t* children = element->getChildren();
    // A childless, parentless non-glyph, such as an empty root passed in alone, gets empty
    // brackets so it still reads as a tree; the same element under a parent prints bare.
    if (children == nullptr && dynamic_cast<REleGlyph*>(element) == nullptr && element->getParent() == nullptr) {
        return out + "[]";
    }
    if (children == nullptr) {
        return out;
    }
    out += "[";
    for (size_t i = 0; i < children->size(); ++i) {
        out += (i == 0 ? "" : ",") + dumpTree((*children)[i]);
    }
    return out + "]";
}

std::string dumpTrees(const element_list_t& roots)
{
    std::string out;
    for (size_t i = 0; i < roots.size(); ++i) {
        // Roots are separated by semicolons so they cannot be confused with the sibling commas
        // inside a tree.
        out += (i == 0 ? "" : ";") + dumpTree(roots[i]);
    }
    return out;
}

TreeCounts countTree(IRichElement* element)
{
    TreeCounts counts;
    // The element itself counts once, and once more in glyphs when it is a glyph; each child adds
    // its totals recursively.
    counts.elements = 1;
    counts.glyphs = dynamic_cast<REleGlyph*>(element) != nullptr ? 1 : 0;
    if (element_list_t* children = element->getChildren()) {
        for (IRichElement* child : *children) {
            const TreeCounts sub = countTree(child);
            counts.elements += sub.elements;
            counts.glyphs += sub.glyphs;
        }
    }
    return counts;
}

size_t utf16Units(const std::string& utf8)
{
    size_t units = 0;
    for (unsigned char c : utf8) {
        // Only lead bytes and ASCII bytes are counted, so continuation bytes 10xxxxxx are skipped.
        // A lead byte of 0xF0 or more starts a four-byte character that needs a surrogate pair, so
        // "a😀" gives 1 + 2 = 3.
        if ((c & 0xC0) != 0x80) {
            units += c >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

std::vector<std::string> seedMarkups()
{
    return {
        "plain text, no tags",
        "a<br />b<br></br>c",
        "<font face=\"Font_24\" color=\"#FF0000\">金币</font><font face=\"Font_24\" color=\"#00FF00\">+100</font>",
        "<p><font face = \"Font_24\" color = \"#FFFFFF\">段落</font></p>",
        "<table width=\"100%\"><tr><td align=\"left\" height=\"50\" width=\"100%\"><font face=\"Font_28\" "
        "color=\"#FFFFFF\">表格</font></td></tr></table>",
        "<p><br></br><font face = \"Font_24\" color = \"#FFFFFF\">x</font></p>",
        "<br /><font face=\"Font_20\" color=\"#ffffff\">y</font><br />",
        "<p style=\"text-align: center; white-space: nowrap; color: #00FF0080; font: Font_30; line-height: 20px; "
        "margin: 4 0 4 0; padding: 2px\">style</p>",
        "<hr size=\"3\" width=\"50%\" style=\"color: #FF00FF\"/><hr/>",
        "<u>under<font color=\"#00000000\">zero</font></u>",
        "x<a id=\"7\" name=\"n\" href=\"h\" bgcolor=\"#202020\">link</a><button id=\"8\" name=\"b\" "
        "value=\"v\">btn</button>",
        "<img src=\"a.png\" alt=\"alt\" texture-rect=\"0 16 16 0\"/><ccb src=\"x.ccbi\" play=\"auto\" anim=\"a\"/>",
        "<html><body><node><root>nested roots</root></node></body></html>",
        "&lt;&gt;&amp;&quot;&apos;&#60;&#x41;&#x1F600;",
        "<unknown id=\"3\">y</unknown><tr><td>z</td></tr>",
        "<![CDATA[<not a tag>]]><!-- comment -->text",
        "emoji 😀 and 中文 and  spaces \t tab\nline",
        // Tables, images and embedded layouts; the files are those of the rich-text fixtures.
        "<table width=\"100%\" cellpadding=\"2\" cellspacing=\"3\" border=\"1\" frame=\"box\" rules=\"all\" "
        "bgcolor=\"#0000FF\" bordercolor=\"#FF0000\" align=\"center\"><tr align=\"right\" valign=\"top\"><td "
        "width=\"50%\" height=\"20\" bgcolor=\"#00FF00\" bg-image=\"img32x20.png\" bg-rect=\"0 16 16 0\" "
        "padding=\"2\" spacing=\"1\" nowrap=\"nowrap\">甲</td><td>乙</td></tr><tr><td valign=\"middle\" "
        "align=\"center\">丙</td><td/><td width=\"30\">丁</td></tr></table>",
        "<table border=\"2\" frame=\"lhs\" rules=\"cols\" cellspacing=\"4\">x<tr>y<td>z</td></tr><tr></tr></table>",
        "<table><tr><td><table border=\"1\" frame=\"border\" bordercolor=\"#12\"><tr><td width=\"20\" "
        "height=\"10\">n</td></tr></table></td></tr></table><td>outside</td>",
        "a<img src=\"img32x20.png\"/>b<img src=\"img32x20.png\" texture-rect=\"0 16 16 0\" alt=\"x\"/><img "
        "src=\"../img32x20.png\"/><img src=\"/etc/passwd\"/><img src=\"missing.png\"/>",
        "<ccb src=\"box100x40.ccbi\" play=\"auto\" anim=\"spin\"/><ccb src=\"box100x40.ccbi\" play=\"yes\" "
        "anim=\"spin\"/><ccb src=\"\"/><ccb src=\"../box100x40.ccbi\"/><ccb src=\"missing.ccbi\"/>",
    };
}

std::string mutateMarkup(const std::string& seed, std::mt19937& rng)
{
    static const char* const kInserts[] = {
        "<",      ">",    "&", "\"",   "'",    "&#60;",        "&#x10FFFF;", "&#xD800;", "&#0;", "&amp;", "</root>",
        "<root>", "<br>", "😀", "\xFF", "\xC3", "\xED\xA0\x80", "=",          "/",        "<!--", "]]>"};
    std::string text = seed;
    // Returns 0 for an empty range instead of taking a modulo by zero.
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    // There are one to four edits, each chosen from the six kinds below.
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 6) {
        case 0: // flip a byte
            if (!text.empty()) {
                // XORs one random bit of one random byte, which can turn valid UTF-8 into bytes
                // that are not UTF-8.
                text[pick(text.size())] ^= static_cast<char>(1u << (rng() % 8));
            }
            break;
        case 1: // insert a markup character or reference
            // The position may equal the size, so an insert can also append at the end.
            text.insert(pick(text.size() + 1), kInserts[pick(sizeof(kInserts) / sizeof(kInserts[0]))]);
            break;
        case 2: // cut
            if (!text.empty()) {
                const size_t at = pick(text.size());
                // The length is at most size - at, so the cut never runs past the end and always
                // removes at least one byte.
                text.erase(at, 1 + pick(text.size() - at));
            }
            break;
        case 3: { // repeat a piece
            if (!text.empty()) {
                const size_t at = pick(text.size());
                // substr stops at the end of the text, so near the end the piece is shorter than
                // asked.
                const std::string piece = text.substr(at, 1 + pick(16));
                const size_t times = 1 + pick(8);
                for (size_t i = 0; i < times; ++i) {
                    // Inserting at the same spot each time places the copies back to back, just
                    // before the original piece.
                    text.insert(at, piece);
                }
            }
            break;
        }
        case 4: { // a deep nest around the text, near the depth bound
            // The nest has 60 to 67 levels cycling through font, p and u. Closing tags are
            // prepended, so they come out in reverse order and the nest is well formed around the
            // text.
            const int depth = 60 + static_cast<int>(rng() % 8);
            std::string open, close;
            for (int i = 0; i < depth; ++i) {
                const char* tag = (i % 3 == 0) ? "font" : (i % 3 == 1) ? "p" : "u";
                open += std::string("<") + tag + ">";
                close = std::string("</") + tag + ">" + close;
            }
            text = open + text + close;
            break;
        }
        default: // a character above U+FFFF
            text.insert(pick(text.size() + 1), "\xF0\x9F\x98\x80");
            break;
        }
    }
    return text;
}

} // namespace richtest
