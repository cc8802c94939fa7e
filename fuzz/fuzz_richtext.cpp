// libFuzzer target over rich-text markup: each input is set as a label's text (markup first,
// then in plain mode), laid out and drawn for one headless frame. The headless context, the
// director and the fonts are made once at initialisation. Where the time went: the rasteriser's
// eight threads woke for every frame of a 640 x 960 view, and the GL kept each frame's vertex
// blocks past the input, so nearly every input looked like a leak and paid a full leak scan.
// Now the rasteriser works in this thread on a 320 x 240 view (the label is 300 wide) and each
// input finishes its frames before it returns.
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

CCHTMLLabel* g_label = nullptr;
char g_fixtures[] = "/tmp/fuzz_richtext.XXXXXX";

void removeFixtures()
{
    for (const char* name : {richtest::kImageFixture, richtest::kLayoutFixture}) {
        std::remove((std::string(g_fixtures) + "/" + name).c_str());
    }
    rmdir(g_fixtures);
}

} // namespace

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
    CCEGLView* view = testsupport::freshView(320, 240);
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
    g_label = CCHTMLLabel::createWithString("", CCSize(300, 0), "Font_24");
    g_label->retain();
    scene->addChild(g_label);
    director->runWithScene(scene);
    director->drawScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCPoolManager::sharedPoolManager()->push();
    for (bool plain : {false, true}) {
        g_label->setPlainMode(plain);
        g_label->setString(text.c_str());
        CCDirector::sharedDirector()->drawScene();
    }
    g_label->setString("");
    CCPoolManager::sharedPoolManager()->pop();
    // The GL keeps each frame's vertex blocks until the frame is finished; finishing it here
    // frees them within the input, so an input allocates no more than it frees.
    engine::glFinish();
    return 0;
}
