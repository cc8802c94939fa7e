// Layout files: the reader's primitives, blocks 1 to 3 of a large file, and ccbc's compile.
#include "CCBReader/CCBReader.h"
#include "LayoutReaderTool.h"
#include "LayoutWriter.h"
#include "LayoutXml.h"

#include "cocoa/CCAutoreleasePool.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::extension;
using namespace testsupport;

namespace {

// Every read benchmark reads 4096 values per iteration, and perValue divides the time by that
// count.
constexpr int kValues = 4096;

// The data is released right after setData. The returned reader carries the caller's one
// reference, and the caller releases it.
CCBReader* readerFor(const std::string& bytes)
{
    CCBReader* reader = new CCBReader();
    CCData* data = new CCData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    reader->setData(data);
    data->release();
    return reader;
}

// kIsIterationInvariantRate turns 4096 times the iterations into values per second, and kInvert
// flips that to seconds per value. For example, 4096 reads in 8 µs report about 1.95 ns per value.
benchmark::Counter perValue()
{
    return benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reads kValues values per iteration from a fresh cursor.
template <typename Read>
void readAll(benchmark::State& state, const std::string& bytes, Read read)
{
    CCBReader* reader = readerFor(bytes);
    // A second CCData over the same bytes is made once and handed back each iteration, so no
    // allocation falls inside the timed loop.
    CCData* data = new CCData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        reader->setData(data);
        for (int i = 0; i < kValues; i++) {
            benchmark::DoNotOptimize(read(reader));
        }
    }
    // Checked once after all iterations, so a bad read still counts in the timing but marks the
    // run as an error.
    if (reader->isMalformed()) {
        state.SkipWithError("malformed");
    }
    data->release();
    reader->release();
    state.counters["time_per_value"] = perValue();
}

void BM_ReadIntBelow(benchmark::State& state)
{
    // With the limits 128 and 1 << 20, the values are spread over [0, limit). For example, i = 1
    // with limit 128 gives 2654435761 % 128 = 49.
    const unsigned long long limit = static_cast<unsigned long long>(state.range(0));
    LayoutByteWriter w;
    for (int i = 0; i < kValues; i++) {
        w.uint((static_cast<unsigned long long>(i) * 2654435761u) % limit);
    }
    readAll(state, w.bytes(), [](CCBReader* r) { return r->readInt(false); });
}
BENCHMARK(BM_ReadIntBelow)->Arg(128)->Arg(1 << 20);

void BM_ReadFloatOfType(benchmark::State& state)
{
    // DenseRange(0, 5) runs one case per type. Each run writes 4096 copies of values[type] under
    // that type, so the array index always matches the type.
    const unsigned type = static_cast<unsigned>(state.range(0));
    const double values[] = {0.0, 1.0, -1.0, 0.5, -12345.0, 3.25};
    LayoutByteWriter w;
    for (int i = 0; i < kValues; i++) {
        w.floatTyped(type, values[type]);
    }
    readAll(state, w.bytes(), [](CCBReader* r) { return r->readFloat(); });
}
BENCHMARK(BM_ReadFloatOfType)->DenseRange(0, 5);

void BM_ReadCachedString(benchmark::State& state)
{
    LayoutDocument doc;
    for (int i = 0; i < 200; i++) {
        doc.strings.push_back("string_number_" + std::to_string(i));
    }
    std::string bytes = writeLayout(doc);
    LayoutByteWriter w;
    for (int i = 0; i < kValues; i++) {
        // Indexes cycle through the 200 cached strings. For example, i = 30 gives 210 % 200 = 10.
        w.uint(static_cast<unsigned>(i * 7) % 200);
    }
    // The end of the header, string cache and sequence blocks, where the appended indexes begin.
    const size_t blocksEnd = bytes.size();
    bytes += w.bytes();

    CCBReader* reader = readerFor(bytes);
    // Reads the blocks once before timing, which fills the string cache that the indexes refer to.
    if (!reader->readHeader() || !reader->readStringCache() || !reader->readSequences()) {
        state.SkipWithError("blocks");
    }
    for (auto _ : state) {
        // The reader's old data is dropped first; then a new CCData over the same bytes is set and
        // its local reference released.
        reader->setData(nullptr);
        CCData* data = new CCData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        reader->setData(data);
        data->release();
        // Skip to the indexes without reading the cache again.
        for (size_t i = 0; i < blocksEnd; i++) {
            reader->readByte();
        }
        for (int i = 0; i < kValues; i++) {
            benchmark::DoNotOptimize(reader->readCachedString());
        }
    }
    reader->release();
    state.counters["time_per_value"] = perValue();
}
BENCHMARK(BM_ReadCachedString);

// 2,000 strings; 20 timelines of 50 callback and 50 sound keyframes. Target: under 0.5 ms.
void BM_ReadBlocksOfALargeFile(benchmark::State& state)
{
    LayoutDocument doc;
    for (int i = 0; i < 2000; i++) {
        doc.strings.push_back("layout_string_" + std::to_string(i));
    }
    for (int s = 0; s < 20; s++) {
        LayoutSequence seq;
        seq.id = static_cast<unsigned>(s);
        seq.name = "timeline_" + std::to_string(s);
        seq.duration = 2.5;
        for (int k = 0; k < 50; k++) {
            seq.callbacks.push_back(
                {k * 0.05, "layout_string_" + std::to_string(k * 37 % 2000), static_cast<unsigned>(1 + k % 2)});
            // Only six distinct sound names occur, sound_effect_1.mp3 to sound_effect_6.mp3.
            seq.sounds.push_back({k * 0.05, "sound_effect_" + std::to_string(k % 6 + 1) + ".mp3", 1.0, 0.0, 1.0});
        }
        doc.sequences.push_back(seq);
    }
    const std::string bytes = writeLayout(doc);
    for (auto _ : state) {
        CCBReader* reader = readerFor(bytes);
        const bool ok = reader->readHeader() && reader->readStringCache() && reader->readSequences();
        if (!ok) {
            state.SkipWithError("blocks");
        }
        // Tearing the timelines down is not part of the read.
        state.PauseTiming();
        reader->release();
        // Popping the autorelease pool frees the objects the read autoreleased, outside the timed
        // part.
        CCPoolManager::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadBlocksOfALargeFile)->Unit(benchmark::kMicrosecond);

// ccbc's work on a 500-node description. Target: under 50 ms.
void BM_CompileDescriptionOf500Nodes(benchmark::State& state)
{
    // One CCLayer root plus sprites 1 to 499 makes the 500 nodes. Each sprite has two position
    // keyframes and four plain properties, with the index worked into its values.
    std::string xml = "<layout version=\"5\" autoPlay=\"0\">\n"
                      "<timeline id=\"0\" name=\"intro\" duration=\"1\"/>\n"
                      "<node class=\"CCLayer\">\n";
    for (int i = 1; i < 500; i++) {
        const std::string n = std::to_string(i);
        xml += "<node class=\"CCSprite\" member=\"1\" memberName=\"m_pSprite" + n +
               "\">\n"
               "<animated timeline=\"0\"><property name=\"position\" type=\"Position\">"
               "<keyframe time=\"0\" easing=\"1\" x=\"0\" y=\"0\"/>"
               "<keyframe time=\"1\" easing=\"2\" option=\"2\" x=\"" +
               n + "\" y=\"" + n +
               ".5\"/>"
               "</property></animated>\n"
               "<property type=\"Position\" name=\"position\" x=\"" +
               n +
               "\" y=\"12.25\" positionType=\"0\"/>\n"
               "<property type=\"SpriteFrame\" name=\"displayFrame\" sheet=\"ui/common.plist\" file=\"icon_" +
               n +
               ".png\"/>\n"
               "<property type=\"Integer\" name=\"tag\" value=\"" +
               n +
               "\"/>\n"
               "<property type=\"Color3\" name=\"color\" r=\"255\" g=\"200\" b=\"100\"/>\n"
               "</node>\n";
    }
    xml += "</node>\n</layout>\n";
    size_t size = 0;
    // Parse, name check and write are timed together. The size of the last output is kept for the
    // bytes counter.
    for (auto _ : state) {
        const LayoutDocument doc = parseLayoutXml(xml);
        checkLayoutNames(doc);
        size = writeLayout(doc).size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_CompileDescriptionOf500Nodes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
