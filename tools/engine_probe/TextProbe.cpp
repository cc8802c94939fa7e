/*
 * Runs the three text checks, a TrueType label, a bitmap-font label and a text field, each drawn
 * into a headless frame and read back. A command parses its options into Options, then builds a
 * TextStage. The stage starts headless GL, a fake clock, a temporary resource folder and a
 * director. The scene function then builds its node, draws it once through TextStage::draw, prints
 * what it measured and saves the frame as a PNG. The stage must outlive the scene's work, because
 * its destructor ends the stage, purges the text renderer and removes the folder.
 */
#include "TextProbe.h"

#include "FakeClock.h"
#include "FontFixtures.h"
#include "Headless.h"
#include "Pixels.h"
#include "ToolNumbers.h"

#include "CCDirector.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCTextRenderer.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUTF8.h"
#include "text_input_node/CCIMEDispatcher.h"
#include "text_input_node/CCTextFieldTTF.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;
using namespace testsupport;

namespace {

// Returned for bad options, so usage errors are told apart from a failed check, which returns 1.
constexpr int kExitUsage = 2;
// Where labels sit in the frame: their box starts here (anchor 0, 0).
constexpr int kLeft = 100;
// The pixel scans compare frame coordinates straight with this point position, relying on the
// stage's points = pixels.
constexpr int kBottom = 300;

// Parsed command-line settings; fields left at their defaults mean the scene picks its own text
// and layout.
struct Options {
    std::string res;
    std::string png;
    std::string text;
    // Set by --text or --type even for an empty value, so an empty string can replace the scene's
    // default text.
    bool textGiven = false;
    std::string font = "DroidSansFallback.ttf";
    std::string fnt = "fonts/gen.fnt";
    long size = 24;
    double stroke = 0;
    // Zero width and height mean no fixed box; the "text_top", "first_col" and "thirds" lines
    // print only when either is positive.
    long dimW = 0;
    long dimH = 0;
    // Empty halign and align fall through alignmentOf to left; empty valign means top in
    // makeLabel.
    std::string halign;
    std::string valign;
    // Passed as the bitmap label's width; the default -1 is the lowest value --width accepts.
    double width = -1;
    std::string align = "left";
    bool backspace = false;
    bool secure = false;
};

// Walks the arguments left to right; --backspace and --secure take no value, every other option
// consumes the next word. Returns false at the first unknown option, missing value or out-of-range
// value, after printing the reason to stderr.
bool parseOptions(const std::vector<std::string>& args, Options& o)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--backspace" || a == "--secure") {
            (a == "--backspace" ? o.backspace : o.secure) = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "engine_probe: %s needs a value\n", a.c_str());
            return false;
        }
        // Pre-increment skips the value so the loop resumes at the next option name.
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--res") {
            o.res = v;
        } else if (a == "--png") {
            o.png = v;
        } else if (a == "--text" || a == "--type") {
            o.text = v;
            o.textGiven = true;
        } else if (a == "--font") {
            o.font = v;
        } else if (a == "--fnt") {
            o.fnt = v;
        } else if (a == "--size") {
            // Accepted ranges: size 1 to 400, stroke 0 to 64, width -1 to 4096.
            ok = toolargs::parseLong(v, 1, 400, o.size);
        } else if (a == "--stroke") {
            ok = toolargs::parseDouble(v, 0, 64, o.stroke);
        } else if (a == "--width") {
            ok = toolargs::parseDouble(v, -1, 4096, o.width);
        } else if (a == "--dimensions") {
            // Expects "WxH", split at the first 'x': "200x80" gives dimW 200 and dimH 80, each
            // limited to 0 to 2048; text without an 'x' is rejected.
            const size_t x = v.find('x');
            ok = x != std::string::npos && toolargs::parseLong(v.substr(0, x), 0, 2048, o.dimW) &&
                 toolargs::parseLong(v.substr(x + 1), 0, 2048, o.dimH);
        } else if (a == "--halign" || a == "--align") {
            // --halign and --align share the same three words but land in different fields: halign
            // feeds the TrueType label, align the bitmap label.
            ok = v == "left" || v == "center" || v == "right";
            (a == "--halign" ? o.halign : o.align) = v;
        } else if (a == "--valign") {
            ok = v == "top" || v == "center" || v == "bottom";
            o.valign = v;
        } else {
            std::fprintf(stderr, "engine_probe: unknown option '%s'\n", a.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "engine_probe: %s %s: bad value\n", a.c_str(), v.c_str());
            return false;
        }
    }
    return true;
}

// "\n" typed on a command line is two characters: the probe turns it into a line feed.
std::string withLineFeeds(const std::string& text)
{
    // Only a backslash directly followed by 'n' is replaced; a lone trailing backslash, or one
    // before another letter, is copied as is. "ab\\ncd" becomes "ab", a line feed, "cd".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Any name other than "center" or "right", including the empty string, maps to left.
CCTextAlignment alignmentOf(const std::string& name)
{
    return name == "center" ? kCCTextAlignmentCenter : name == "right" ? kCCTextAlignmentRight : kCCTextAlignmentLeft;
}

// A pixel counts as ink when any channel is above 24, so near-black background noise is ignored:
// (20, 20, 30) is lit because blue exceeds 24, (24, 24, 24) is not.
bool lit(const RGBA& c)
{
    return c.r > 24 || c.g > 24 || c.b > 24;
}

// A 640 x 960 headless frame, points = pixels, over a resource root holding the packaged fonts
// (and the font fixtures, or the given folder's files).
class TextStage {
public:
    // Stops at the first failed step: without headless GL nothing else is set up and ok() stays
    // false.
    explicit TextStage(const Options& o)
    {
        std::string error;
        m_ok = startHeadlessGL(&error);
        if (!m_ok) {
            std::fprintf(stderr, "engine_probe: headless GL unavailable: %s\n", error.c_str());
            return;
        }
        if (!FakeClock::installed()) {
            // Installed only once per process, so a second stage in the same run reuses the clock
            // already installed.
            FakeClock::install();
        }
        namespace fs = std::filesystem;
        // The folder name carries the process id, so concurrent probes do not share a folder.
        m_dir = (fs::temp_directory_path() / ("engine_probe_text_" + std::to_string(::getpid()))).string() + "/";
        std::error_code ec;
        fs::create_directories(m_dir, ec);
        // The packaged fonts are linked rather than copied; the error code absorbs failures such
        // as an existing link.
        for (const char* name : {"DroidSansFallback.ttf", "DejaVuSans.ttf"}) {
            fs::create_symlink(fs::path(PROJECT_PACKAGED_RESOURCES_DIR) / name, fs::path(m_dir) / name, ec);
        }
        // Font fixtures are written only when no --res folder was given; with --res the given
        // folder is the resource root, and the temporary folder still supplies the linked fonts
        // through the search path added below.
        if (o.res.empty()) {
            writeFontFixtures(m_dir, &error);
        }
        CCFileUtilsLinux::setResourceRoot(o.res.empty() ? m_dir : o.res + "/");
        // Purging the file utils before adding the search path makes the new root take effect on a
        // fresh instance.
        CCFileUtils::purgeFileUtils();
        CCFileUtils::sharedFileUtils()->addSearchPath(m_dir.c_str());
        m_app = new HarnessApplication();
        CCEGLView* view = freshView(640, 960);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        // The view is given to the director before the design resolution is set; 640 x 960 over a
        // 640 x 960 view keeps one point per pixel.
        view->setDesignResolutionSize(640, 960, kResolutionFitInside);
        director->setProjection(kCCDirectorProjection2D);
    }
    ~TextStage()
    {
        // A stage that failed to start owns nothing to release.
        if (!m_ok) {
            return;
        }
        // Teardown runs in reverse of setup: stage, text renderer cache, application object,
        // resource root, then the folder on disk.
        endProbeStage(true);
        CCTextRenderer::purge();
        delete m_app;
        CCFileUtilsLinux::setResourceRoot("");
        CCFileUtils::purgeFileUtils();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool ok() const { return m_ok; }

    static void draw(CCScene* scene)
    {
        CCDirector* director = CCDirector::sharedDirector();
        // runWithScene is called only when the scene is not yet running; later draws of the same
        // scene just render another frame.
        if (director->getRunningScene() != scene) {
            director->runWithScene(scene);
        }
        director->drawScene();
    }

private:
    bool m_ok = false;
    std::string m_dir;
    HarnessApplication* m_app = nullptr;
};

// Builds the label with the parsed box and alignments; a positive stroke adds a blue outline of
// that width. Returns whatever create returns, which the callers check for null.
CCLabelTTF* makeLabel(const Options& o, const std::string& text, float stroke)
{
    const CCSize dims(static_cast<float>(o.dimW), static_cast<float>(o.dimH));
    const CCVerticalTextAlignment v = o.valign == "center"   ? kCCVerticalTextAlignmentCenter
                                      : o.valign == "bottom" ? kCCVerticalTextAlignmentBottom
                                                             : kCCVerticalTextAlignmentTop;
    CCLabelTTF* label =
        CCLabelTTF::create(text.c_str(), o.font.c_str(), static_cast<float>(o.size), dims, alignmentOf(o.halign), v);
    if (label != nullptr && stroke > 0) {
        label->enableStroke(ccc3(0, 0, 255), stroke);
    }
    return label;
}

int sceneTtf(const Options& o)
{
    // Without --text the scene uses its built-in default string.
    const std::string text = o.textGiven ? withLineFeeds(o.text) : "战斗胜利";
    // The renderer is asked how it would resolve the font for this text before any label exists,
    // giving the resolved face, the fallback family and the count of glyphs no face covers.
    const ccFontFacts facts =
        CCTextRenderer::getInstance()->describe(o.font.c_str(), static_cast<int>(o.size), text.c_str());
    // The family without blanks, as the face's file is named ("DejaVuSans").
    std::string fallback = facts.fallbackFamily;
    // Removing every space turns a family such as "DejaVu Sans" into "DejaVuSans".
    fallback.erase(std::remove(fallback.begin(), fallback.end(), ' '), fallback.end());
    std::printf("resolved=%s latin_fallback=%s missing_glyphs=%d\n", facts.resolvedName.c_str(), fallback.c_str(),
                facts.missingGlyphs);
    CCLabelTTF* label = makeLabel(o, text, 0);
    if (label == nullptr) {
        std::printf("label=failed\n");
        return 1;
    }
    // Read right after makeLabel, so it describes this label; the stroked label made later would
    // replace the renderer's last geometry.
    const ccTextGeometry geometry = CCTextRenderer::getInstance()->lastGeometry();
    const int w = static_cast<int>(label->getContentSize().width);
    const int h = static_cast<int>(label->getContentSize().height);
    // Anchor (0, 0) puts the content box's lower-left corner at (kLeft, kBottom), so the box spans
    // kLeft to kLeft + w and kBottom to kBottom + h.
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(kLeft, kBottom));
    CCScene* scene = CCScene::create();
    scene->addChild(label);
    TextStage::draw(scene);

    const Image frame = capture();
    // outside counts ink beyond the content box, inside counts ink within it; firstCol and lastCol
    // are the leftmost and rightmost inked columns, measured from the box's left edge.
    int outside = 0;
    int firstCol = -1;
    int lastCol = -1;
    int inside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!lit(frame.at(x, y))) {
                continue;
            }
            const bool in = x >= kLeft && x < kLeft + w && y >= kBottom && y < kBottom + h;
            if (!in) {
                ++outside;
                continue;
            }
            ++inside;
            firstCol = firstCol < 0 ? x - kLeft : std::min(firstCol, x - kLeft);
            lastCol = std::max(lastCol, x - kLeft);
        }
    }
    std::printf("line_height=%d content=%dx%d outside_lit=%d lit=%d\n", geometry.lineHeight, w, h, outside, inside);
    // With a fixed box, the thirds show where the ink lies horizontally: with w = 300, first_col
    // 210 gives 210 * 3 / 300 = 2, the right third.
    if (o.dimW > 0 || o.dimH > 0) {
        std::printf("text_top=%d\n", geometry.originY);
        if (w > 0 && firstCol >= 0) {
            std::printf("first_col=%d last_col=%d thirds=%d,%d\n", firstCol, lastCol, firstCol * 3 / w,
                        lastCol * 3 / w);
        }
    }
    // A second label with the stroke shows how much the outline enlarges the content size compared
    // with the unstroked label.
    if (o.stroke > 0) {
        CCLabelTTF* stroked = makeLabel(o, text, static_cast<float>(o.stroke));
        if (stroked == nullptr) {
            return 1;
        }
        std::printf("grow=%d,%d\n", static_cast<int>(stroked->getContentSize().width) - w,
                    static_cast<int>(stroked->getContentSize().height) - h);
    }
    // Succeeds only when the PNG was saved, no ink fell outside the box and some fell inside.
    return savePng(o.png) && outside == 0 && inside > 0 ? 0 : 1;
}

// Printable ASCII from 33 to 126 is shown as itself; anything else, space included, as a code such
// as "U+0020".
std::string glyphName(unsigned short c)
{
    if (c > 32 && c < 127) {
        return std::string(1, static_cast<char>(c));
    }
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", c);
    return name;
}

int sceneBmfont(const Options& o)
{
    // The default "AB CD\\nE" becomes the 7 characters "AB CD", a line feed, "E".
    const std::string text = withLineFeeds(o.textGiven ? o.text : "AB CD\\nE");
    CCLabelBMFont* label = CCLabelBMFont::create(text.c_str(), o.fnt.c_str(), static_cast<float>(o.width),
                                                 alignmentOf(o.align), CCPointZero);
    if (label == nullptr) {
        std::printf("font=%s missing\n", o.fnt.c_str());
        return 1;
    }
    const int w = static_cast<int>(label->getContentSize().width);
    const int h = static_cast<int>(label->getContentSize().height);
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(kLeft, kBottom));
    CCScene* scene = CCScene::create();
    scene->addChild(label);
    TextStage::draw(scene);

    // The page as loaded from disk: each glyph's centre in the frame shows its cell's colour.
    CCBMFontConfiguration* conf = label->getConfiguration();
    CCImage page;
    // The atlas page is loaded again from disk so each glyph's expected colour can be read from
    // its source cell.
    const bool pageLoaded =
        !conf->m_sAtlasName.empty() &&
        page.initWithImageFile(CCFileUtils::sharedFileUtils()->fullPathForFilename(conf->m_sAtlasName.c_str()).c_str());
    const Image frame = capture();
    // Glyph sprites are tagged by their index in the laid-out text, which line breaking may
    // lengthen by one line feed per unit at most; each is named by the glyph its rectangle cuts.
    const int lastTag = 2 * static_cast<int>(text.size()) + 2;
    std::string positions;
    int glyphs = 0;
    int matched = 0;
    for (int i = 0; i <= lastTag; ++i) {
        CCSprite* sprite = label->glyphSprite(i);
        if (sprite == nullptr) {
            continue;
        }
        unsigned int id = 0;
        // The glyph's id is the first font definition whose rectangle equals the sprite's texture
        // rectangle; id stays 0 when none does.
        for (const auto& entry : conf->m_pFontDefDictionary) {
            if (entry.second.rect.equals(sprite->getTextureRect())) {
                id = entry.first;
                break;
            }
        }
        const CCPoint p = sprite->getPosition();
        char entry[64];
        std::snprintf(entry, sizeof entry, "%s%s=%g,%g", positions.empty() ? "" : " ",
                      glyphName(static_cast<unsigned short>(id)).c_str(), p.x, p.y);
        positions += entry;
        // Every glyph found is counted, so one skipped below for a missing page, an empty
        // rectangle or a centre off the page still counts against cells_match.
        ++glyphs;
        const CCRect r = sprite->getTextureRect();
        if (!pageLoaded || r.size.width < 1 || r.size.height < 1) {
            continue;
        }
        // The cell colour is the page pixel at the rectangle's centre, read as four bytes per
        // pixel.
        const int px = static_cast<int>(r.origin.x + r.size.width / 2);
        const int py = static_cast<int>(r.origin.y + r.size.height / 2);
        if (px >= page.getWidth() || py >= page.getHeight()) {
            continue;
        }
        const unsigned char* cell = page.getData() + (static_cast<size_t>(py) * page.getWidth() + px) * 4;
        // The sprite's position is relative to the label, so the label's frame offset is added
        // back.
        const RGBA shown = frame.at(kLeft + static_cast<int>(p.x), kBottom + static_cast<int>(p.y));
        // Channels within 2 of each other match: 200 against 198 matches, 200 against 197 does
        // not.
        const auto near = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
        if (near(shown.r, cell[0]) && near(shown.g, cell[1]) && near(shown.b, cell[2])) {
            ++matched;
        }
    }
    std::printf("%s content=%dx%d\n", positions.c_str(), w, h);
    if (matched == glyphs) {
        std::printf("cells_match=all\n");
    } else {
        std::printf("cells_match=%d/%d\n", matched, glyphs);
    }
    // Succeeds when the PNG was saved and every glyph's frame colour matched its page cell.
    return savePng(o.png) && matched == glyphs ? 0 : 1;
}

// Counts the deleted length the field reports.
struct ProbeFieldDelegate : CCTextFieldDelegate {
    // Stays -1 until the field reports a backward delete.
    int deleted = -1;
    bool onTextFieldDeleteBackward(CCTextFieldTTF*, const char*, int nLen) override
    {
        // Records the length of the deleted text.
        deleted = nLen;
        return false;
    }
};

// Types text into a placeholder field through the input-method dispatcher, optionally deletes
// backward once, draws, then reports the field's text, its attachment and keyboard state, the
// drawn colour and, in secure mode, the number of masking sequences shown.
int sceneTextfield(const Options& o)
{
    CCTextFieldTTF* field =
        CCTextFieldTTF::textFieldWithPlaceHolder("HHHH", CCSizeZero, kCCTextAlignmentLeft, "DroidSansFallback.ttf", 32);
    if (field == nullptr) {
        return 1;
    }
    ProbeFieldDelegate recorder;
    field->setDelegate(&recorder);
    field->setSecureTextEntry(o.secure);
    field->setAnchorPoint(CCPoint(0, 0));
    field->setPosition(CCPoint(kLeft, kBottom));
    CCScene* scene = CCScene::create();
    scene->addChild(field);
    auto* view = static_cast<CCEGLView*>(CCDirector::sharedDirector()->getOpenGLView());
    // The field is attached before any text is dispatched, so the insertions and the backspace go
    // to it.
    const bool attached = field->attachWithIME();
    const std::string typed = withLineFeeds(o.textGiven ? o.text : "ab\\ncd");
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    ime->dispatchInsertText(typed.c_str(), static_cast<int>(typed.size()));
    if (o.backspace) {
        ime->dispatchDeleteBackward();
    }
    TextStage::draw(scene);

    // An empty string means only the placeholder is showing.
    const bool placeholder = field->getString()[0] == '\0';
    std::printf("text=%s chars=%d attached=%d detached=%d keyboard=%d\n", field->getString(), field->getCharCount(),
                attached ? 1 : 0, ime->getDelegateWithIME() == field ? 0 : 1, view->keyboard().isOpen() ? 1 : 0);
    if (o.backspace) {
        std::printf("deleted_len=%d\n", recorder.deleted);
    }
    // The brightest ink in the field's box is the colour it was drawn in.
    const Image frame = capture();
    RGBA brightest;
    const int w = static_cast<int>(field->getContentSize().width);
    const int h = static_cast<int>(field->getContentSize().height);
    for (int y = kBottom; y < kBottom + h; ++y) {
        for (int x = kLeft; x < kLeft + w; ++x) {
            const RGBA c = frame.at(x, y);
            // Brightness is the sum of the three channels; on equal sums the first pixel scanned
            // is kept.
            if (c.r + c.g + c.b > brightest.r + brightest.g + brightest.b) {
                brightest = c;
            }
        }
    }
    std::printf("placeholder=%d colour=%s\n", placeholder ? 1 : 0, rgb(brightest).c_str());
    if (o.secure) {
        // The qualified call reads the base label's string, the text actually drawn, instead of
        // the field's own getString.
        const std::string shown = field->CCLabelTTF::getString();
        size_t bullets = 0;
        // Each search restarts 3 bytes after the previous match, the length of the sequence
        // counted.
        for (size_t at = shown.find("\xe2\x80\xa2"); at != std::string::npos; at = shown.find("\xe2\x80\xa2", at + 3)) {
            ++bullets;
        }
        std::printf("bullets=%zu\n", bullets);
    }
    // The delegate is cleared before detaching, so the field keeps no pointer to the local
    // recorder once this function returns.
    field->setDelegate(nullptr);
    field->detachWithIME();
    return savePng(o.png) ? 0 : 1;
}

// Parses the options, builds the stage and runs one scene; the stage is torn down when this
// function returns, after the scene has finished. Any name other than "ttf" or "bmfont" runs the
// text field scene.
int runTextScene(const std::string& name, const std::vector<std::string>& args)
{
    Options o;
    if (!parseOptions(args, o)) {
        return kExitUsage;
    }
    TextStage stage(o);
    if (!stage.ok()) {
        return 1;
    }
    if (name == "ttf") {
        return sceneTtf(o);
    }
    if (name == "bmfont") {
        return sceneBmfont(o);
    }
    return sceneTextfield(o);
}

} // namespace

// Registers "scene ttf", "scene bmfont" and "scene textfield" with their option summaries and help
// texts.
void addTextCommands(std::vector<ProbeCommand>& commands)
{
    const struct {
        const char* scene;
        const char* options;
        const char* help;
    } scenes[] = {
        {"ttf",
         "[--text T] [--font F] [--size PX] [--stroke S] [--dimensions WxH] [--halign left|center|right] "
         "[--valign top|center|bottom] [--png P]",
         "a TrueType label: font resolution, line height, content size, lit pixels, stroke growth"},
        {"bmfont", "[--res R] [--fnt F] [--text T] [--width W] [--align left|center|right] [--png P]",
         "a bitmap-font label: glyph positions, content size and the page colours read back (\\n in T is a line feed)"},
        {"textfield", "[--type T] [--backspace] [--secure] [--png P]",
         "a text field typed into through the input-method dispatcher"},
    };
    for (const auto& scene : scenes) {
        // Copied into the lambda by value, so each command keeps its own scene name after this
        // loop ends.
        const std::string name = scene.scene;
        commands.push_back({"scene " + name, scene.options, scene.help,
                            [name](const std::vector<std::string>& args) { return runTextScene(name, args); }});
    }
}

// On success prints the three bitmap-font names written, one per line, and returns 0; on failure
// prints the error and returns 1.
int writeTextFixtureFiles(const std::string& out)
{
    std::string error;
    if (!writeFontFixtures(out, &error)) {
        std::fprintf(stderr, "engine_probe: %s\n", error.c_str());
        return 1;
    }
    std::printf("fonts/gen.fnt\nshuzi.fnt\nwenzi.fnt\n");
    return 0;
}

// Runs each scene with no arguments, so each uses its defaults in its own fresh stage. A usage
// error would also count as a failure; the result is 1 if any scene failed.
int runAllTextChecks()
{
    int failures = 0;
    for (const char* name : {"ttf", "bmfont", "textfield"}) {
        std::printf("== scene %s\n", name);
        failures += runTextScene(name, {}) != 0;
    }
    return failures == 0 ? 0 : 1;
}
