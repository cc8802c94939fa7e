// fuzz_fnt: the bitmap-font configuration parser over a text .fnt file. A font that parses names
// its page by a plain relative name (or none), and parsing the same file twice gives the same
// glyphs, kernings and paddings. The configuration cache is not used, so nothing stays between
// inputs.
#include "FuzzSupport.h"

#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelBMFont.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <cstdint>
#include <string>

using namespace engine;

namespace {

// Used as the failure prefix and as the name of the scratch folder, so every input of this target
// reads and writes under one folder.
const char* const kTarget = "fuzz_fnt";

// The first seed has padding, kernings and a glyph id past the ASCII range. The second uses CRLF
// line ends, has no count lines, and names its page with a subfolder and a space, which the page
// check below must accept.
const char* const kSeedFonts[] = {
    "info face=\"Arial\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=36 base=29 scaleW=256 scaleH=256 pages=1 packed=0\n"
    "page id=0 file=\"digits.png\"\n"
    "chars count=3\n"
    "char id=48 x=0 y=0 width=17 height=30 xoffset=-1 yoffset=4 xadvance=15 page=0 chnl=15\n"
    "char id=49 x=20 y=0 width=9 height=30 xoffset=2 yoffset=4 xadvance=11 page=0 chnl=15\n"
    "char id=25991 x=40 y=0 width=30 height=30 xoffset=0 yoffset=3 xadvance=31 page=0 chnl=15\n"
    "kernings count=2\n"
    "kerning first=48 second=49 amount=-2\n"
    "kerning first=49 second=25991 amount=1\n",
    "info face=\"w\" size=20\r\ncommon lineHeight=22 base=18 scaleW=128 scaleH=64 pages=1\r\n"
    "page id=0 file=\"sub/w page.png\"\r\nchar id=65 x=1 y=1 width=10 height=12 xoffset=0 yoffset=0 "
    "xadvance=11 page=0\r\n",
};

// The seeds are written as font0.fnt and font1.fnt in table order. The table is fixed, so this
// always reports success.
bool writeSeeds(const std::string& dir)
{
    int index = 0;
    for (const char* font : kSeedFonts) {
        fuzzsupport::writeSeed(dir, "font" + std::to_string(index++) + ".fnt", font);
    }
    return true;
}

// The glyph tables are compared first by size, then by looking up each id of a in b. With equal
// sizes and unique keys, finding every id of a in b means both hold the same ids. The kerning
// tables are compared as whole containers, and the character sets by value through their pointers.
bool sameFont(const CCBMFontConfiguration& a, const CCBMFontConfiguration& b)
{
    if (a.m_pFontDefDictionary.size() != b.m_pFontDefDictionary.size() || a.m_nCommonHeight != b.m_nCommonHeight ||
        a.m_sAtlasName != b.m_sAtlasName || a.m_pKerningDictionary != b.m_pKerningDictionary ||
        *a.m_pCharacterSet != *b.m_pCharacterSet || a.m_tPadding.left != b.m_tPadding.left ||
        a.m_tPadding.top != b.m_tPadding.top || a.m_tPadding.right != b.m_tPadding.right ||
        a.m_tPadding.bottom != b.m_tPadding.bottom) {
        return false;
    }
    // Only the rectangle, the offsets and the advance of each glyph are compared. Other members of
    // a definition may differ without a failure.
    for (const auto& [id, def] : a.m_pFontDefDictionary) {
        auto other = b.m_pFontDefDictionary.find(id);
        if (other == b.m_pFontDefDictionary.end() || !other->second.rect.equals(def.rect) ||
            other->second.xOffset != def.xOffset || other->second.yOffset != def.yOffset ||
            other->second.xAdvance != def.xAdvance) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    // The parser resolves the page name against this root. It is set once, before any input is
    // read.
    CCFileUtilsLinux::setResourceRoot(fuzzsupport::scratchFolder(kTarget));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each input overwrites the same file under fonts/. That is why the page check below expects
    // the scratch folder plus "/fonts/" as its prefix.
    const std::string path = fuzzsupport::scratchFolder(kTarget) + "/fonts/input.fnt";
    fuzzsupport::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
    // The push and the pop at 218 bracket both parses, so whatever they autorelease is freed
    // within this input and does not pile up across runs.
    CCPoolManager::sharedPoolManager()->push();
    CCBMFontConfiguration* first = CCBMFontConfiguration::create(path.c_str());
    CCBMFontConfiguration* second = CCBMFontConfiguration::create(path.c_str());
    // Exactly one of the two parses failing means the result depended on something other than the
    // bytes.
    if ((first == nullptr) != (second == nullptr)) {
        fuzzsupport::fail(kTarget, "the same file parsed once and refused once");
    }
    if (first != nullptr) {
        if (first->m_pCharacterSet == nullptr || !sameFont(*first, *second)) {
            fuzzsupport::fail(kTarget, "the same file parsed twice differs");
        }
        // The page lies in the font's own folder, under a plain relative name.
        const std::string folder = fuzzsupport::scratchFolder(kTarget) + "/fonts/";
        const std::string& page = first->m_sAtlasName;
        // For example, with a scratch folder /s the folder is "/s/fonts/". A page "/s/fonts/sub/w
        // page.png" passes the prefix test, and "sub/w page.png" goes to isPlainRelativeName. An
        // empty page means the file named none and is accepted.
        if (!page.empty() && (page.compare(0, folder.size(), folder) != 0 ||
                              !CCFileUtils::sharedFileUtils()->isPlainRelativeName(page.substr(folder.size())))) {
            fuzzsupport::fail(kTarget, "the page leaves the fonts folder: " + page);
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
    // The cached lookups are dropped so a path resolved for this input does not carry over to the
    // next.
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return 0;
}
