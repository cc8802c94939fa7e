// fuzz_layout: the layout reader over arbitrary bytes through the stock loader library: the whole
// file read into a node tree (timelines and embedded layouts included), then stopped and released.
// The resource folder holds the test images, sheets and the rich-text layout fixture, all loaded
// into the caches once at start: a layout read and released must leave the caches as they were
// (the same frames, every cached texture held as often as before). The headless context and the
// director are made once per process.
#include "FuzzSupport.h"
#include "Headless.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"
#include "RichResources.h"
#include "TextureFixtures.h"
#include "WidgetSheet.h"

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "base_nodes/CCNode.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace engine::extension;

namespace {

const char* const kTarget = "fuzz_layout";

CCNodeLoaderLibrary* g_library = nullptr;
// Every texture the resource folder offers, with how often it is held between inputs.
std::vector<std::pair<CCTexture2D*, unsigned>> g_textures;
unsigned g_frames = 0;

bool writeSeeds(const std::string& dir)
{
    int written = 0;
    for (const char* folder : {PROJECT_SOURCE_DIR "/tests/fixtures/layouts", PROJECT_SOURCE_DIR "/resources/layouts"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            try {
                const testsupport::LayoutDocument doc =
                    testsupport::parseLayoutXml(fuzzsupport::readFile(entry.path()));
                fuzzsupport::writeSeed(dir, name.substr(0, name.find('.')) + ".ccbi", testsupport::writeLayout(doc));
                ++written;
            } catch (const testsupport::LayoutError& error) {
                std::fprintf(stderr, "%s: %s: %s\n", kTarget, name.c_str(), error.what());
            }
        }
    }
    std::string error;
    if (!richtest::writeRichResources(dir + "/rich", &error)) {
        return false;
    }
    std::filesystem::rename(dir + "/rich/" + richtest::kLayoutFixture, dir + "/" + richtest::kLayoutFixture);
    std::filesystem::remove_all(dir + "/rich");
    return written > 0;
}

void loadResources(const std::string& folder)
{
    std::string error;
    if (!richtest::writeRichResources(folder, &error) || !testsupport::writeWidgetSheet(folder, &error)) {
        fuzzsupport::fail(kTarget, "resources not written: " + error);
    }
    std::vector<std::string> names = testsupport::writeTextureFixtures(folder);
    names.emplace_back(richtest::kImageFixture);
    names.emplace_back("ui_common.plist");
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    for (const std::string& name : names) {
        if (name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0) {
            frames->addSpriteFramesWithFile(name.c_str());
        }
    }
    for (const std::string& name : names) {
        if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(name.c_str())) {
            g_textures.emplace_back(texture, 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    const std::string folder = fuzzsupport::scratchFolder(kTarget);
    CCFileUtilsLinux::setResourceRoot(folder);
    CCFileUtilsLinux::setWritableFolder(folder + "/writable");
    // One core: the rasteriser works in this thread.
    setenv("LP_NUM_THREADS", "0", 0);
    std::string error;
    if (!testsupport::startHeadlessGL(&error)) {
        fuzzsupport::fail(kTarget, "headless GL unavailable: " + error);
    }
    static testsupport::HarnessApplication app;
    CCDirector::sharedDirector()->setOpenGLView(testsupport::freshView(640, 960));
    CCPoolManager::sharedPoolManager()->push();
    loadResources(folder);
    CCPoolManager::sharedPoolManager()->pop();
    for (auto& [texture, held] : g_textures) {
        held = texture->retainCount();
    }
    g_frames = CCSpriteFrameCache::sharedSpriteFrameCache()->frameCount();
    g_library = CCNodeLoaderLibrary::library();
    g_library->retain();
    g_library->registerDefaultCCNodeLoaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzzsupport::scratchFolder(kTarget);
    fuzzsupport::writeFile(folder + "/input.ccbi", std::string(reinterpret_cast<const char*>(data), size));
    CCPoolManager::sharedPoolManager()->push();
    auto* reader = new CCBReader(g_library, nullptr, nullptr, nullptr);
    CCNode* root = reader->readNodeGraphFromFile("input.ccbi", nullptr, CCSize(640, 960));
    reader->release();
    if (root != nullptr) {
        // Timelines that started run as actions, which hold their nodes.
        root->cleanup();
    }
    CCPoolManager::sharedPoolManager()->pop();
    for (const auto& [texture, held] : g_textures) {
        if (texture->retainCount() != held) {
            fuzzsupport::fail(kTarget, "a released layout still holds a cached texture");
        }
    }
    if (CCSpriteFrameCache::sharedSpriteFrameCache()->frameCount() != g_frames) {
        fuzzsupport::fail(kTarget, "a released layout changed the sprite frames");
    }
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return 0;
}
