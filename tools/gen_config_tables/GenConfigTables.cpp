/*
 * Builds synthetic tab-separated configuration tables from a manifest and writes them to disk.
 * Each manifest line gives a file name, its key column and column specs of the form name[:kind].
 * GenerateConfigTables emits a header row, then baseRows times scale data rows, each ending in
 * CRLF. One Draw, seeded once, is shared across all tables in manifest order, so the same
 * manifest, scale and seed always give the same bytes, while a change to an earlier table shifts
 * the values of every later one. WriteConfigTables then stores the resulting map under
 * folder/configuration.
 */
#include "GenConfigTables.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

struct Column {
    std::string name;
    std::string kind;
};

struct Table {
    std::string file;
    std::string key;
    std::vector<Column> columns;
};

// getline drops a trailing empty field, so "a\tb\t" gives {"a","b"} and an empty line gives
// nothing.
std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

// A missing or unreadable manifest gives an empty list and reports no error. Blank lines, lines
// starting with # and lines with fewer than three cells (file, key, one column) are skipped.
std::vector<Table> readManifest(const std::string& path)
{
    std::vector<Table> tables;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> cells = split(line, '\t');
        if (cells.size() < 3) {
            continue;
        }
        Table table{cells[0], cells[1], {}};
        for (size_t i = 2; i < cells.size(); ++i) {
            const size_t colon = cells[i].find(':');
            // A spec without a colon defaults to int: "hp" becomes {hp,int}, "name:text" becomes
            // {name,text}.
            table.columns.push_back(
                {cells[i].substr(0, colon), colon == std::string::npos ? "int" : cells[i].substr(colon + 1)});
        }
        tables.push_back(table);
    }
    return tables;
}

// Rows at scale 1; the tables not named hold a hundred.
int baseRows(const std::string& file)
{
    static const std::map<std::string, int> rows = {
        {"EquipConfig.txt", 8000},    {"ItemConfig.txt", 1500},     {"MonsterConfig.txt", 1000},
        {"GodlyConfig.txt", 2000},    {"RankNameConfig.txt", 2000}, {"DictionaryConfig.txt", 15000},
        {"ErrorCodeConfig.txt", 500}, {"VipConfig.txt", 16},        {"PlayerUpLevelConfig.txt", 200},
        {"TurnTableConfig.txt", 12},  {"SevenSignConfig.txt", 7},   {"JobDesConfig.txt", 3},
        {"MapConfig.txt", 300},       {"SkillViewConfig.txt", 300}, {"TaskConfig.txt", 200},
    };
    const auto it = rows.find(file);
    return it == rows.end() ? 100 : it->second;
}

// A fixed generator whose draws do not depend on the library's distributions.
class Draw {
public:
    explicit Draw(unsigned seed) : m_engine(seed) {}
    // n must be at least 1. The result lies in 0..n-1 and is taken straight from the raw engine
    // output.
    int below(int n) { return static_cast<int>(m_engine() % static_cast<uint32_t>(n)); }

    // The length is drawn first, then one draw per character. So chinese(2,6) uses between 3 and 7
    // draws.
    std::string chinese(int from, int to)
    {
        static const char* const kChars[] = {"龙", "凤", "剑", "盾", "火", "冰", "雷", "风", "云", "星", "月", "天",
                                             "神", "魔", "金", "玉", "战", "灵", "影", "光", "刀", "甲", "石", "碎"};
        std::string text;
        const int length = from + below(to - from + 1);
        for (int i = 0; i < length; ++i) {
            text += kChars[below(static_cast<int>(sizeof(kChars) / sizeof(kChars[0])))];
        }
        return text;
    }

private:
    std::mt19937 m_engine;
};

std::string cell(const Table& table, const Column& column, int id, Draw& draw)
{
    // The key column, or an "id" column in a table keyed by something else, gets the row id
    // instead of a random value, which keeps both unique per row.
    if (column.name == table.key || (column.name == "id" && table.key != "id")) {
        return std::to_string(id);
    }
    const std::string& kind = column.kind;
    if (kind == "text") {
        return draw.chinese(2, 6);
    }
    if (kind == "bool") {
        return std::to_string(draw.below(2));
    }
    // Gives two "a_b" pairs with a in 1..8 and b in 0..1999, for example "3_150|8_1999".
    if (kind == "pairs") {
        return std::to_string(1 + draw.below(8)) + "_" + std::to_string(draw.below(2000)) + "|" +
               std::to_string(1 + draw.below(8)) + "_" + std::to_string(draw.below(2000));
    }
    if (kind == "triples" || kind == "task-triples" || kind == "triple") {
        // "triple" yields "30000_X_Y" with X in 9001..9004 and Y in 1..9. The two plural kinds
        // append "|10000_1002_N", where N is a multiple of 100 from 100 to 5000.
        std::string text = "30000_" + std::to_string(9001 + draw.below(4)) + "_" + std::to_string(1 + draw.below(9));
        if (kind != "triple") {
            text += "|10000_1002_" + std::to_string(100 * (1 + draw.below(50)));
        }
        return text;
    }
    // The name-based ranges below apply only to kinds not matched above, such as the default int.
    if (column.name == "level") {
        return std::to_string(1 + draw.below(100));
    }
    if (column.name == "stage") {
        return std::to_string(1 + draw.below(3));
    }
    if (column.name == "isSuit") {
        // Three in ten draws give a suit id in 1..40, the rest give "0". The number of draws used
        // per cell is therefore one or two.
        return draw.below(10) < 3 ? std::to_string(1 + draw.below(40)) : "0";
    }
    if (column.name == "part" || column.name == "suitSameName") {
        return std::to_string(1 + draw.below(10));
    }
    return std::to_string(draw.below(1000));
}

} // namespace

std::map<std::string, std::string> GenerateConfigTables(const std::string& manifestPath, int scale, unsigned seed)
{
    std::map<std::string, std::string> files;
    Draw draw(seed);
    for (const Table& table : readManifest(manifestPath)) {
        std::string text;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            text += (c == 0 ? "" : "\t") + table.columns[c].name;
        }
        text += "\r\n";
        // The VIP table counts from level 0, the activity table groups by a handful of types.
        const int rows = table.file == "VipConfig.txt" ? baseRows(table.file) : baseRows(table.file) * scale;
        for (int row = 0; row < rows; ++row) {
            const int id = table.file == "VipConfig.txt" ? row : row + 1;
            for (size_t c = 0; c < table.columns.size(); ++c) {
                std::string value = cell(table, table.columns[c], id, draw);
                // cell has already consumed draws for this column, so replacing the value leaves
                // the random sequence unchanged. The types cycle through 1,3,4,5,7,8 by row.
                if (table.file == "ActivityRewardsConfig.txt" && table.columns[c].name == "type") {
                    static const int kTypes[] = {1, 3, 4, 5, 7, 8};
                    value = std::to_string(kTypes[row % 6]);
                }
                text += (c == 0 ? "" : "\t") + value;
            }
            text += "\r\n";
        }
        // If the manifest names a file twice, the later table replaces the earlier one here,
        // though both used up draws.
        files[table.file] = text;
    }
    return files;
}

// Stops at the first file that fails to write, and files written before it remain. Binary mode
// keeps the CRLF line ends unchanged.
bool WriteConfigTables(const std::map<std::string, std::string>& files, const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::path(folder) / "configuration";
    std::filesystem::create_directories(dir, error);
    if (error) {
        return false;
    }
    for (const auto& [name, bytes] : files) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    return true;
}

std::string DefaultManifestPath()
{
    // The path comes from the CONFIG_MANIFEST_PATH macro, so it is fixed when this file is
    // compiled.
    return CONFIG_MANIFEST_PATH;
}
