// Table reading, the equipment table and text formatting costs: a real "EquipConfig.txt" of
// 8,000 rows and its 29 columns (CR LF, Chinese names; artifacts and suits over levels 1 to
// 100) parsed and read cell by cell, loaded and looked up; FormatString beside snprintf.
#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/ResEquipment.h"
#include "Common/ResSkill.h"
#include "Common/ResourceControl.h"
#include "GenConfigTables.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "support/CpuTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kColumns[29] = {
    "id",
    "part",
    "name",
    "icon",
    "job",
    "type",
    "level",
    "quality",
    "sellPrice",
    "smeltGain",
    "strengthAdd",
    "forgeSmeltNeed",
    "washCoinCost",
    "maxMainAttr",
    "minMainAttr",
    "attrValue",
    "godlyAttr",
    "punchCost",
    "isSuit",
    "honorValue",
    "gainCommonChip",
    "gainHigherChip",
    "gainSuitChip",
    "gainSuperChip",
    "makeNeedCommon",
    "makeNeedHigher",
    "makeNeedSuit",
    "makeNeedSuper",
    "suitSameName",
};

const int kRows = 8000;

// Which columns hold text rather than a number.
bool isTextColumn(int column)
{
    return column == 2 || column == 3 || (column >= 13 && column <= 16);
}

// Odd ids, so that even ones are absent; one row in ten an artifact, three in ten suit pieces.
int idOf(int row)
{
    return 2 * row + 1;
}

const std::string& equipmentTable()
{
    static const std::string table = [] {
        const char* const names[] = {"屠龙宝刀", "倚天长剑", "玄铁重甲", "青云战靴", "紫金头盔", "碧玉指环"};
        std::string text;
        for (int c = 0; c < 29; ++c) {
            text += c == 0 ? "" : "\t";
            text += kColumns[c];
        }
        text += "\r\n";
        for (int row = 0; row < kRows; ++row) {
            const int part = 1 + row % 10;
            const bool suit = row % 10 >= 1 && row % 10 <= 3;
            for (int c = 0; c < 29; ++c) {
                text += c == 0 ? "" : "\t";
                switch (c) {
                case 0:
                    text += std::to_string(idOf(row));
                    break;
                case 1:
                    text += std::to_string(part);
                    break;
                case 2:
                    text += FormatString("%s%d", names[row % 6], row);
                    break;
                case 3:
                    text += FormatString("equip_%05d.png", row);
                    break;
                case 6:
                    text += std::to_string(1 + (row / 10) % 100);
                    break;
                case 7:
                    text += std::to_string(1 + row % 5);
                    break;
                case 13:
                case 14:
                    text += FormatString("%d_%d", 1 + row % 4, 100 + row % 900);
                    break;
                case 15:
                    text += "1_2|3_4";
                    break;
                case 16:
                    text += row % 10 == 0 ? FormatString("%d_%d|%d_%d", 5 + row % 7, 1500 + row, 7, 20 + row % 50) : "";
                    break;
                case 18:
                    text += suit ? std::to_string(1 + (row / 10) % 40) : "0";
                    break;
                case 28:
                    text += std::to_string(part);
                    break;
                default:
                    text += std::to_string((row * 31 + c * 977) % 100000);
                    break;
                }
            }
            text += "\r\n";
        }
        return text;
    }();
    return table;
}

// A resource root holding the table, installed once for the benchmarks that load it.
void installTables()
{
    static const bool installed = [] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("bench_config_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "configuration");
        // The whole generated set for the registry, then this file's own equipment and skills.
        WriteConfigTables(GenerateConfigTables(DefaultManifestPath(), 1, 1), root.string());
        std::ofstream(root / "configuration" / "EquipConfig.txt", std::ios::binary) << equipmentTable();
        std::string skills = "baseId\torder\tjob\tcondition\tname\ttype\tpicture\tdetailed\n";
        for (int row = 0; row < kRows; ++row) {
            skills += FormatString("%d\t%d\t%d\t%d\t技能%d\t%d\tskill_%d.png\t造成大量伤害，持续三回合。\n", row + 1,
                                   row % 8, row % 12, row * 3, row, row % 4, row);
        }
        std::ofstream(root / "configuration" / "SkillViewConfig.txt", std::ios::binary) << skills;
        engine::CCFileUtilsLinux::setResourceRoot(root.string() + "/");
        engine::CCFileUtilsLinux::setWritableFolder((root / "writable").string() + "/");
        ApplyStartupSearchPaths();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("bench_config_" + std::to_string(::getpid())), ignored);
        });
        return true;
    }();
    (void)installed;
}

const CResEquipment& loadedEquipment()
{
    static const CResEquipment* equipment = [] {
        installTables();
        auto* table = new CResEquipment();
        table->initRes();
        return table;
    }();
    return *equipment;
}

void BM_ReaderParse(benchmark::State& state)
{
    const std::string& table = equipmentTable();
    for (auto _ : state) {
        CParserResFile reader;
        bool ok = reader.parserBytes(table);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(table.size()));
    state.counters["bytes"] = static_cast<double>(table.size());
}
BENCHMARK(BM_ReaderParse)->Unit(benchmark::kMillisecond);

// As a table loader reads: every column of every row by name, numbers as int.
void BM_ReaderCells(benchmark::State& state)
{
    CParserResFile reader;
    reader.parserBytes(equipmentTable());
    const std::vector<std::string> columns(kColumns, kColumns + 29);
    const int rows = reader.getLineCount();
    for (auto _ : state) {
        long long sum = 0;
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < 29; ++c) {
                if (isTextColumn(c)) {
                    sum += static_cast<long long>(reader.getStringValue(row, columns[static_cast<size_t>(c)]).size());
                } else {
                    sum += reader.getIntValue(row, columns[static_cast<size_t>(c)]);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    const double cells = static_cast<double>(rows) * 29;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cells));
    state.counters["per_cell"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReaderCells)->Unit(benchmark::kMillisecond);

// The whole load: find the file, parse it, read every column of every row into records.
void BM_LoadEquipment(benchmark::State& state)
{
    installTables();
    CResEquipment equipment;
    for (auto _ : state) {
        bool ok = equipment.initRes();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["rows"] = static_cast<double>(equipment.getEquipMentMap().size());
}
BENCHMARK(BM_LoadEquipment)->Unit(benchmark::kMillisecond);

// A million ids, half of them absent (even), in random order.
void BM_GetEquitment(benchmark::State& state)
{
    const CResEquipment& equipment = loadedEquipment();
    std::vector<int> ids(1000000);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> pick(0, 2 * kRows);
    for (int& id : ids) {
        id = pick(random);
    }
    for (auto _ : state) {
        size_t found = 0;
        for (int id : ids) {
            found += equipment.getEquitment(id) != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["per_lookup"] = benchmark::Counter(
        static_cast<double>(ids.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetEquitment)->Unit(benchmark::kMillisecond);

void BM_ArtEquipView(benchmark::State& state)
{
    const CResEquipment& equipment = loadedEquipment();
    for (auto _ : state) {
        std::vector<int> ids = equipment.getArtEquipView(50);
        benchmark::DoNotOptimize(ids);
    }
    state.counters["ids"] = static_cast<double>(equipment.getArtEquipView(50).size());
}
BENCHMARK(BM_ArtEquipView)->Unit(benchmark::kMicrosecond);

void BM_SuitMapView(benchmark::State& state)
{
    const CResEquipment& equipment = loadedEquipment();
    for (auto _ : state) {
        std::map<int, std::vector<int>> suits = equipment.getSuitMapView(50, 0);
        benchmark::DoNotOptimize(suits);
    }
    state.counters["suits"] = static_cast<double>(equipment.getSuitMapView(50, 0).size());
}
BENCHMARK(BM_SuitMapView)->Unit(benchmark::kMicrosecond);

// Pages copy the whole equipment and skill maps: one copy each at 8,000 rows.
void BM_CopyEquipMentMap(benchmark::State& state)
{
    const CResEquipment& equipment = loadedEquipment();
    for (auto _ : state) {
        EquipmentMap copy = equipment.getEquipMentMap();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyEquipMentMap)->Unit(benchmark::kMillisecond);

void BM_GetSkillMapList(benchmark::State& state)
{
    installTables();
    CResSkill skills;
    skills.initRes();
    for (auto _ : state) {
        std::map<int, Skill_Info> copy = skills.getSkillMapList();
        benchmark::DoNotOptimize(copy);
    }
    state.counters["rows"] = static_cast<double>(skills.getSkillMapList().size());
}
BENCHMARK(BM_GetSkillMapList)->Unit(benchmark::kMillisecond);

const std::string& longText()
{
    static const std::string text(450, 'x');
    return text;
}

void BM_FormatString(benchmark::State& state)
{
    const bool longer = state.range(0) != 0;
    for (auto _ : state) {
        std::string s = longer ? FormatString("%s", longText().c_str()) : FormatString("%d", 123456);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FormatString)->Arg(0)->Arg(1);

// The floor: snprintf into a stack buffer, copied into a std::string.
void BM_Snprintf(benchmark::State& state)
{
    const bool longer = state.range(0) != 0;
    for (auto _ : state) {
        char buffer[512];
        const int n = longer ? std::snprintf(buffer, sizeof(buffer), "%s", longText().c_str())
                             : std::snprintf(buffer, sizeof(buffer), "%d", 123456);
        std::string s(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_Snprintf)->Arg(0)->Arg(1);

} // namespace

// Resident memory in kB, from procfs.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

namespace {

// The 29 files' full paths, found once.
std::vector<std::string> tablePaths()
{
    installTables();
    std::vector<std::string> paths;
    for (const char* file : CResourceControl::tableFiles()) {
        paths.push_back(GetConfigFilePath(file));
    }
    return paths;
}

// The floor of a load: each file read whole into a buffer of its own and cut into lines and
// cells (a view of each cell kept), with no number read and nothing stored. The cells seen.
size_t readAndSplit(const std::vector<std::string>& paths, std::vector<std::string_view>& cells)
{
    size_t seen = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            std::abort();
        }
        std::string bytes(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
            if (n <= 0) {
                std::abort();
            }
            done += static_cast<size_t>(n);
        }
        ::close(fd);
        cells.clear();
        size_t start = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\t' || bytes[i] == '\n') {
                cells.emplace_back(bytes.data() + start, i - start);
                start = i + 1;
            }
        }
        seen += cells.size();
        benchmark::DoNotOptimize(cells.data());
    }
    return seen;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same bytes as BM_LoadAll, read and split only.
void BM_LoadAllBaseline(benchmark::State& state)
{
    const std::vector<std::string> paths = tablePaths();
    std::vector<std::string_view> cells;
    size_t seen = 0;
    for (auto _ : state) {
        seen = readAndSplit(paths, cells);
    }
    state.counters["cells"] = static_cast<double>(seen);
}
BENCHMARK(BM_LoadAllBaseline)->Unit(benchmark::kMillisecond);

} // namespace

// A fresh registry over the 29 files (warm page cache) and one load.
// Counter of_baseline_speed: the baseline's time over the load's, thread CPU medians of 15 runs
// of each taken in turn, so that a loaded machine moves both alike.
void BM_LoadAll(benchmark::State& state)
{
    installTables();
    int64_t bytes = 0;
    for (const char* file : CResourceControl::tableFiles()) {
        bytes += static_cast<int64_t>(std::filesystem::file_size(GetConfigFilePath(file)));
    }
    // Freed heap from making the files would hide the growth of resident memory: the heap in
    // use is counted beside it.
    const long before = residentKb();
    const size_t heapBefore = mallinfo2().uordblks;
    auto* kept = new CResourceControl();
    kept->loadResource();
    const long growth = residentKb() - before;
    const size_t heap = mallinfo2().uordblks - heapBefore;
    delete kept;

    // The search-path probing alone, for its share of a load.
    const auto probeStart = std::chrono::steady_clock::now();
    for (const char* file : CResourceControl::tableFiles()) {
        benchmark::DoNotOptimize(GetConfigFilePath(file));
    }
    const double probeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - probeStart).count();

    for (auto _ : state) {
        CResourceControl registry;
        registry.loadResource();
        benchmark::DoNotOptimize(registry.getResItem());
    }

    const std::vector<std::string> paths = tablePaths();
    std::vector<std::string_view> cells;
    std::vector<double> baselineMs;
    std::vector<double> loadMs;
    for (int run = 0; run < 15; ++run) {
        double start = benchsupport::threadCpuMs();
        readAndSplit(paths, cells);
        baselineMs.push_back(benchsupport::threadCpuMs() - start);
        start = benchsupport::threadCpuMs();
        {
            CResourceControl registry;
            registry.loadResource();
            benchmark::DoNotOptimize(registry.getResItem());
        }
        // The registry's frees leave the allocator's fast bins full and the next large allocation
        // merges them: that is the load's work, done here, not in the baseline that follows.
        void* large = std::malloc(64 * 1024);
        benchmark::DoNotOptimize(large);
        std::free(large);
        loadMs.push_back(benchsupport::threadCpuMs() - start);
    }
    state.counters["of_baseline_speed"] = median(baselineMs) / median(loadMs);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["rss_growth_MB"] = static_cast<double>(growth) / 1024.0;
    state.counters["heap_MB"] = static_cast<double>(heap) / (1024.0 * 1024.0);
    state.counters["probe_ms"] = probeMs;
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);

// The game registry's words: the generated 15,000.
void loadGeneratedWords()
{
    installTables();
    static const bool loaded = CResourceControl::getInstance()->getResDirtyWords()->initRes();
    (void)loaded;
}

void BM_IsNameValid(benchmark::State& state)
{
    loadGeneratedWords();
    for (auto _ : state) {
        benchmark::DoNotOptimize(IsNameValid("一二三四五六七", 7));
    }
    state.counters["words"] = CResourceControl::getInstance()->getResDirtyWords()->getWordsCount();
}
BENCHMARK(BM_IsNameValid)->Unit(benchmark::kMillisecond);

void BM_FilterDirtyWords(benchmark::State& state)
{
    loadGeneratedWords();
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += i % 3 == 0 ? "a" : "字";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FilterDirtyWords(text));
    }
}
BENCHMARK(BM_FilterDirtyWords)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
