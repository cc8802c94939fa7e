// Table reading and text formatting costs: an equipment-shaped table of 8,000 rows and 29
// columns (CR LF, Chinese names) parsed and read cell by cell, and FormatString beside
// snprintf into a std::string.
#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kColumns[29] = {
    "id",         "name",        "level",  "quality",    "type",        "job",       "suitId",    "hp",
    "attack",     "defense",     "hit",    "dodge",      "critical",    "tenacity",  "speed",     "hpGrow",
    "attackGrow", "defenseGrow", "price",  "smeltValue", "holeCount",   "godlyAttr", "godlyRate", "strengthMax",
    "washCost",   "icon",        "effect", "dropLevel",  "description",
};

// Which columns hold text rather than a number.
bool isTextColumn(int column)
{
    return column == 1 || column == 21 || column == 25 || column == 26 || column == 28;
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
        for (int row = 0; row < 8000; ++row) {
            for (int c = 0; c < 29; ++c) {
                text += c == 0 ? "" : "\t";
                switch (c) {
                case 1:
                    text += FormatString("%s%d", names[row % 6], row);
                    break;
                case 21:
                    text += FormatString("%d_%d|%d_%d", 5 + row % 7, 1500 + row, 7, 20 + row % 50);
                    break;
                case 25:
                    text += FormatString("equip_%05d.png", row);
                    break;
                case 26:
                    text += "effect_glow";
                    break;
                case 28:
                    text += "传说中的神兵，锋利无比。";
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

BENCHMARK_MAIN();
