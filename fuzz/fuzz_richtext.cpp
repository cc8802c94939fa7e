// libFuzzer target over rich-text markup: each input is set as the text of two labels (one reads
// markup, one is in plain mode), laid out and drawn for one headless frame. The headless context, the
// director and the fonts are made once at initialisation. Where the time went: the rasteriser's
// eight threads woke for every frame of a 640 x 960 view, and the GL kept each frame's vertex
// blocks past the input, so nearly every input looked like a leak and paid a full leak scan; and
// the address sanitizer's quarantine handed every input fresh pages.
// Now the rasteriser works in this thread on a 64 x 48 view (the labels' draw calls are the
// same; the rasteriser only fills fewer pixels), both labels share one frame, each input finishes
// its frame before it returns, and the glyph caches are filled at start.
#include "Headless.h"
#include "RichFixtures.h"
#include "RichResources.h"

#include "CCDirector.h"
#include "RichControls/CCHTMLLabel.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace engine;
using namespace engine::extension;

namespace {

// The same text as markup and in plain mode, side by side in one scene.
CCHTMLLabel* g_labels[2] = {nullptr, nullptr};
char g_fixtures[] = "/tmp/fuzz_richtext.XXXXXX";

void removeFixtures()
{
    for (const char* name : {richtest::kImageFixture, richtest::kLayoutFixture}) {
        std::remove((std::string(g_fixtures) + "/" + name).c_str());
    }
    rmdir(g_fixtures);
}

// Sets both labels' text, lays them out and draws one frame. The GL keeps a frame's vertex
// blocks until the frame is finished: finishing it here frees them within the input, so an input
// allocates no more than it frees.
void showText(const std::string& text)
{
    for (CCHTMLLabel* label : g_labels) {
        label->setString(text.c_str());
    }
    CCDirector::sharedDirector()->drawScene();
    engine::glFinish();
}

} // namespace

// An input allocates and frees about a megabyte; the default 256 MiB quarantine kept handing out
// fresh pages, and the page faults cost a third of the time. 32 MiB still holds what the last
// few dozen inputs freed, far more than a use after free within one input needs.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CCFileUtilsLinux::setResourceRoot(PROJECT_PACKAGED_RESOURCES_DIR);
    // One core: the rasteriser works in this thread rather than waking its own threads per frame.
    setenv("LP_NUM_THREADS", "0", 0);
    std::string error;
    if (!testsupport::startHeadlessGL(&error)) {
        std::fprintf(stderr, "fuzz_richtext: headless GL unavailable: %s\n", error.c_str());
        std::abort();
    }
    static testsupport::HarnessApplication app;
    CCEGLView* view = testsupport::freshView(64, 48);
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    richtest::registerStartupFonts();
    // The seeds name the generated image and layout; they are found after the packaged files.
    if (mkdtemp(g_fixtures) == nullptr || !richtest::writeRichResources(g_fixtures, &error)) {
        std::fprintf(stderr, "fuzz_richtext: fixtures not written: %s\n", error.c_str());
        std::abort();
    }
    std::atexit(removeFixtures);
    CCFileUtils::sharedFileUtils()->addSearchPath(g_fixtures);
    CCScene* scene = CCScene::create();
    for (bool plain : {false, true}) {
        CCHTMLLabel* label = CCHTMLLabel::createWithString("", CCSize(300, 0), "Font_24");
        label->setPlainMode(plain);
        label->retain();
        scene->addChild(label);
        g_labels[plain ? 1 : 0] = label;
    }
    director->runWithScene(scene);
    // The glyph caches grow while they fill: an input's first new glyphs look like a leak and
    // make libFuzzer run it again for a leak check. Filling them with the characters mutations
    // reach most (Latin and the common CJK punctuation) in every registered font keeps that rare.
    std::string characters;
    for (unsigned code = 0x20; code < 0x250; ++code) {
        if (code < 0x7f || code >= 0xa0) {
            characters += code < 0x80 ? std::string(1, static_cast<char>(code))
                                      : std::string{static_cast<char>(0xc0 | (code >> 6)),
                                                    static_cast<char>(0x80 | (code & 0x3f))};
        }
    }
    characters += "，。、！？：；“”‘’（）《》【】…—中文字";
    for (int size = 18; size <= 50; size += 2) {
        const std::string face = "Font_" + std::to_string(size);
        g_labels[0]->setString(("<font face=\"" + face + "\">" + characters + "</font>").c_str());
        g_labels[1]->setString(characters.c_str());
        director->drawScene();
    }
    showText("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CCPoolManager::sharedPoolManager()->push();
    showText(std::string(reinterpret_cast<const char*>(data), size));
    // What the input built is released within the input.
    for (CCHTMLLabel* label : g_labels) {
        label->setString("");
    }
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
