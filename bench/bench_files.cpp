// File lookup, reads, property lists, inflating and settings.
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCFileUtils.h"
#include "platform/CCSettingsStore.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/user_default/CCUserDefault.h"
#include "support/zip_support/ZipUtils.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One temporary tree for the whole run, with the engine's folders inside it.
struct Roots {
    // The temporary folder with a trailing slash; resource files go under its res folder.
    std::string base;
    Roots()
    {
        // mkdtemp replaces the six X characters in place, so the template is copied into a
        // writable, NUL-terminated buffer.
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-files-XXXXXX").string();
        std::vector<char> buffer(tmpl.begin(), tmpl.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            // Without a folder no benchmark can run, so the process stops at once.
            std::abort();
        }
        base = std::string(buffer.data()) + "/";
        // Only res is created here; the writable and cache folders are only given as paths.
        std::filesystem::create_directories(base + "res");
        CCFileUtilsLinux::setResourceRoot(base + "res");
        CCFileUtilsLinux::setWritableFolder(base + "writable");
        CCFileUtilsLinux::setCachesFolder(base + "cache");
    }
    ~Roots()
    {
        // The shared settings and file objects are purged before the tree is removed. remove_all
        // reports failure through ec instead of throwing.
        CCUserDefault::purgeSharedUserDefault();
        CCSettingsStore::purge();
        CCFileUtils::purgeFileUtils();
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        // Names may hold folders, as in A/hd/cached.png, so the parent folders are created first.
        std::filesystem::path path = base + "res/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

// Set by main before any benchmark runs and deleted after the last one, so roots() is usable only
// between those two points.
Roots* s_roots = nullptr;

Roots& roots()
{
    return *s_roots;
}

void setUpLookup()
{
    // The only copy sits under search path A and resolution hd, so the lookup has to combine both
    // to find it.
    roots().write("A/hd/cached.png", "x");
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    fu->setSearchPaths({"A", "B"});        // with the root: 3 search paths
    fu->setSearchResolutionsOrder({"hd"}); // with the unadorned entry: 2 resolutions
}

void BM_FullPathCached(benchmark::State& state)
{
    setUpLookup();
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    // One lookup before the loop, so the timed calls repeat a lookup that has already succeeded
    // once.
    fu->fullPathForFilename("cached.png");
    for (auto _ : state) {
        benchmark::DoNotOptimize(fu->fullPathForFilename("cached.png"));
    }
}
BENCHMARK(BM_FullPathCached)->Unit(benchmark::kNanosecond);

void BM_FullPathMiss(benchmark::State& state)
{
    setUpLookup();
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    for (auto _ : state) {
        // No such file exists anywhere in the tree, so every call ends without a match.
        benchmark::DoNotOptimize(fu->fullPathForFilename("missing.png"));
    }
}
BENCHMARK(BM_FullPathMiss)->Unit(benchmark::kMicrosecond);

void BM_GetFileData8MiB(benchmark::State& state)
{
    // 8u << 20 is 8388608 bytes of the letter b.
    roots().write("big.bin", std::string(8u << 20, 'b'));
    CCFileUtils* fu = CCFileUtils::sharedFileUtils();
    for (auto _ : state) {
        unsigned long size = 0;
        unsigned char* data = fu->getFileData("big.bin", "rb", &size);
        benchmark::DoNotOptimize(data);
        // The buffer from getFileData is freed with delete[] each round, so memory does not grow
        // with the iterations.
        delete[] data;
    }
}
BENCHMARK(BM_GetFileData8MiB)->Unit(benchmark::kMillisecond);

void BM_SpriteSheetPlist2000Frames(benchmark::State& state)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    // Frames sit on a 32-pixel grid 32 frames wide: frame 33 gets {{32,32},{32,32}}, and frame
    // 1999 gets {{480,1984},{32,32}}.
    for (int i = 0; i < 2000; ++i) {
        text += "<key>frame_" + std::to_string(i) +
                ".png</key>\n<dict>\n"
                "<key>frame</key><string>{{" +
                std::to_string(i % 32 * 32) + "," + std::to_string(i / 32 * 32) +
                "},{32,32}}</string>\n<key>offset</key><string>{0,0}</string>\n"
                "<key>rotated</key><false/>\n<key>sourceColorRect</key><string>{{0,0},{32,32}}</string>\n"
                "<key>sourceSize</key><string>{32,32}</string>\n</dict>\n";
    }
    text += "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>sheet.png</string></dict>\n</dict>\n</plist>\n";
    roots().write("sheet.plist", text);
    for (auto _ : state) {
        CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe("sheet.plist");
        benchmark::DoNotOptimize(dict);
        dict->release();
    }
}
BENCHMARK(BM_SpriteSheetPlist2000Frames)->Unit(benchmark::kMillisecond);

// 16 MiB of text-like data that compresses to a few MiB.
const std::string& plain16MiB()
{
    // Built once on first use. The fixed seed makes the same 16777216 bytes every run.
    static const std::string data = [] {
        std::string d(16u << 20, '\0');
        unsigned int seed = 12345;
        for (char& c : d) {
            seed = seed * 1103515245u + 12345u;
            // (seed >> 16) % 16 is 0 to 15, so every byte is one of the 16 letters a to p.
            c = static_cast<char>('a' + (seed >> 16) % 16);
        }
        return d;
    }();
    return data;
}

const std::string& packed16MiB()
{
    static const std::string packed = [] {
        const std::string& d = plain16MiB();
        // compressBound gives the largest size compress can produce. The string is then cut to the
        // length that compress writes back.
        uLongf length = compressBound(d.size());
        std::string out(length, '\0');
        compress(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(d.data()), d.size());
        out.resize(length);
        return out;
    }();
    return packed;
}

void BM_InflateMemory16MiB(benchmark::State& state)
{
    // A mutable copy, because ccInflateMemory takes a non-const pointer.
    std::string packed = packed16MiB();
    for (auto _ : state) {
        unsigned char* out = nullptr;
        unsigned int n = ZipUtils::ccInflateMemory(reinterpret_cast<unsigned char*>(&packed[0]),
                                                   static_cast<unsigned>(packed.size()), &out);
        benchmark::DoNotOptimize(n);
        delete[] out;
    }
    // Throughput is counted in uncompressed bytes, the same measure as the zlib benchmark below,
    // so the two compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain16MiB().size()));
}
BENCHMARK(BM_InflateMemory16MiB)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress16MiB(benchmark::State& state)
{
    const std::string& packed = packed16MiB();
    // The output buffer is made once, so only inflating is inside the loop.
    std::vector<unsigned char> out(plain16MiB().size());
    for (auto _ : state) {
        // uncompress overwrites length with the number of bytes written, so it is reset to the
        // buffer size each round.
        uLongf length = out.size();
        uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(packed.data()), packed.size());
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain16MiB().size()));
}
BENCHMARK(BM_ZlibUncompress16MiB)->Unit(benchmark::kMillisecond);

void BM_Set100SettingsAndFlush(benchmark::State& state)
{
    CCUserDefault* settings = CCUserDefault::sharedUserDefault();
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) {
        keys.push_back("KEY_" + std::to_string(i));
    }
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            // Keys rotate through three kinds: 34 integers (keys 0, 3, ..., 99), 33 bools and 33
            // strings.
            switch (i % 3) {
            case 0:
                // The values depend on round, so each flush carries values that differ from the
                // previous round's.
                settings->setIntegerForKey(keys[i].c_str(), round + i);
                break;
            case 1:
                settings->setBoolForKey(keys[i].c_str(), (round + i) % 2 == 0);
                break;
            default:
                settings->setStringForKey(keys[i].c_str(), "value " + std::to_string(round));
            }
        }
        settings->flush();
        ++round;
    }
}
BENCHMARK(BM_Set100SettingsAndFlush)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Created before Initialize, so the resource, writable and cache folders are set before any
    // benchmark runs; deleted after the last one.
    s_roots = new Roots();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete s_roots;
    CCPoolManager::purgePoolManager();
    return 0;
}
