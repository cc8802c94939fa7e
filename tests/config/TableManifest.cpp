/*
 * Reads tables.tsv once into a static list of tables, each with a key column and typed columns,
 * and builds test inputs and expected outputs from that list. DistinctRow makes a cell for each
 * column according to its kind, and TableText lays the cells out as tab-separated text under a
 * header. ExpectedRecord turns the same cells into the lines a record printer should give, kind by
 * kind, through entries(). The only shared state is the manifest vector, built on the first call;
 * an unreadable file throws there.
 */
#include "TableManifest.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// getline drops a trailing separator's empty last piece and gives no pieces for empty text, but
// keeps an empty piece between two separators.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

// A column that the row leaves out reads as an empty cell.
std::string cellOf(const RowCells& cells, const std::string& column)
{
    auto it = cells.find(column);
    return it == cells.end() ? std::string() : it->second;
}

// An empty cell prints as 0, the value a missing number is expected to load as.
std::string number(const std::string& cell)
{
    return cell.empty() ? "0" : cell;
}

// Well-formed "|" entries of "_" numbers, shown as (..) with one blank between.
std::string entries(const std::string& cell, size_t width, bool divideFirst)
{
    std::string shown;
    // For example, "10000_10005_10006|40007_10007_10008" with width 3 and divideFirst shows as
    // "(1,10005,10006) (4,10007,10008)"; -40007 would give -4, since integer division truncates
    // toward zero.
    for (const std::string& entry : split(cell, '|')) {
        // Empty entries, from a leading, trailing or doubled "|", are skipped.
        if (entry.empty()) {
            continue;
        }
        const std::vector<std::string> numbers = split(entry, '_');
        std::string one = "(";
        for (size_t i = 0; i < width; ++i) {
            // numbers.at throws if an entry has fewer than width numbers; numbers past width are
            // ignored.
            long long n = std::atoll(numbers.at(i).c_str());
            if (i == 0 && divideFirst) {
                n /= 10000;
            }
            one += (i == 0 ? "" : ",") + std::to_string(n);
        }
        shown += (shown.empty() ? "" : " ") + one + ")";
    }
    return shown;
}

bool grouped(const std::string& file)
{
    return file == "ActivityRewardsConfig.txt" || file == "FestivalRewardConfig.txt";
}

// Tables whose key cell is not a field of the record.
bool keyStored(const std::string& file)
{
    // Returns false for three files; ExpectedRecord leaves the key column out of their records.
    return file != "ActivityRewardsConfig.txt" && file != "SevenSignConfig.txt" && file != "PlayerUpLevelConfig.txt";
}

bool cityReward(const std::string& file, const std::string& column)
{
    // These three CityConfig.txt columns are merged into a single rewardInfo line rather than
    // printed one by one.
    return file == "CityConfig.txt" &&
           (column == "leaderReward" || column == "subLeaderReward" || column == "memberReward");
}

} // namespace

const std::vector<ManifestTable>& TableManifest()
{
    static const std::vector<ManifestTable> tables = [] {
        // CONFIG_FIXTURE_DIR is a string literal, so the path is made by literal concatenation.
        std::ifstream in(CONFIG_FIXTURE_DIR "/tables.tsv");
        if (!in) {
            throw std::runtime_error("tables.tsv cannot be read");
        }
        std::vector<ManifestTable> all;
        std::string line;
        while (std::getline(in, line)) {
            // Empty lines and lines starting with # are skipped.
            if (line.empty() || line[0] == '#') {
                continue;
            }
            const std::vector<std::string> fields = split(line, '\t');
            ManifestTable table;
            table.file = fields.at(0);
            table.key = fields.at(1);
            for (size_t i = 2; i < fields.size(); ++i) {
                // Each field is "name:kind". With no colon, find gives npos, and npos + 1 wraps to
                // 0, so both name and kind become the whole field, and ExpectedRecord later throws
                // on that kind.
                const size_t colon = fields[i].find(':');
                table.columns.push_back(ManifestColumn{fields[i].substr(0, colon), fields[i].substr(colon + 1)});
            }
            all.push_back(table);
        }
        return all;
    }();
    return tables;
}

std::vector<std::string> ExpectedRecord(const ManifestTable& table, const RowCells& cells, int groupIndex)
{
    std::vector<std::string> lines;
    if (grouped(table.file)) {
        lines.push_back("[" + std::to_string(groupIndex) + "]");
    }
    std::string cityRewards;
    for (const ManifestColumn& column : table.columns) {
        const std::string cell = cellOf(cells, column.name);
        // The key column is still read into cell, but it is dropped for tables that do not store
        // it.
        if (column.name == table.key && !keyStored(table.file)) {
            continue;
        }
        if (cityReward(table.file, column.name)) {
            const std::string shown = entries(cell, 3, true);
            // The blank is left out when either side is empty, so a reward column with no entries
            // adds no double or leading space.
            cityRewards += (cityRewards.empty() || shown.empty() ? "" : " ") + shown;
            // The merged line is pushed only when the memberReward column is reached in manifest
            // order.
            if (column.name == "memberReward") {
                lines.push_back("rewardInfo=" + cityRewards);
            }
            continue;
        }
        const std::string prefix = column.name + "=";
        if (column.kind == "int") {
            lines.push_back(prefix + number(cell));
        } else if (column.kind == "text") {
            lines.push_back(prefix + cell);
        } else if (column.kind == "bool") {
            // Any cell other than empty or "0" prints as true, so "-1" is true.
            lines.push_back(prefix + (number(cell) == "0" ? "false" : "true"));
        } else if (column.kind == "pairs") {
            lines.push_back(prefix + entries(cell, 2, false));
        } else if (column.kind == "task-triples") {
            lines.push_back(prefix + entries(cell, 3, false));
        } else if (column.kind == "triple") {
            // One wheel slot: the cell kept as written and read as one triple.
            lines.push_back(prefix + cell);
            // An empty slot reads as (0,0,0); otherwise the cell's triples are shown with the
            // first number divided by 10000.
            lines.push_back("rewardInfor=" + (cell.empty() ? "(0,0,0)" : entries(cell, 3, true)));
        } else if (column.kind == "triples" && table.file == "TurnTableRankRewardConfig.txt") {
            lines.push_back(prefix + cell);
            lines.push_back("rewardInfors=" + entries(cell, 3, true));
        } else if (column.kind == "triples") {
            lines.push_back(prefix + entries(cell, 3, true));
        } else {
            // A kind not handled above throws, so a mistyped manifest kind fails the test instead
            // of going unchecked.
            throw std::runtime_error("unknown kind " + column.kind);
        }
    }
    return lines;
}

RowCells DistinctRow(const ManifestTable& table, int seed)
{
    RowCells cells;
    // Even seeds give positive numbers, odd seeds negative.
    const int sign = seed % 2 == 0 ? 1 : -1;
    int c = 0;
    for (const ManifestColumn& column : table.columns) {
        // For example, seed 1 at column 2 gives base 2020, so an int column holds -2021.
        const int base = (seed + 1) * 1000 + c * 10;
        const std::string n = std::to_string(base);
        if (column.kind == "int") {
            cells[column.name] = std::to_string(sign * (base + 1));
        } else if (column.kind == "text") {
            cells[column.name] = "文 " + std::to_string(seed) + "-" + std::to_string(c);
        } else if (column.kind == "bool") {
            cells[column.name] = seed % 2 == 0 ? "-1" : "0";
        } else if (column.kind == "pairs") {
            // For seed 0 at column 0, this gives "10001_10002|10003_-1000".
            cells[column.name] = n + "1_" + n + "2|" + n + "3_" + std::to_string(-sign * base);
        } else if (column.kind == "triple") {
            // For seed 0 at column 0, this gives "31000_10005_10006", which ExpectedRecord shows
            // as "(3,10005,10006)".
            cells[column.name] = std::to_string(sign * (30000 + base)) + "_" + n + "5_" + n + "6";
        } else {
            // Kinds apart in their first number: the triples' kind is its ten-thousands.
            cells[column.name] = std::to_string((c + 1) * 10000 + seed) + "_" + n + "5_" + n + "6|" +
                                 std::to_string(sign * 40007) + "_" + n + "7_" + n + "8";
        }
        ++c;
    }
    return cells;
}

std::string TableText(const std::vector<std::string>& columns, const std::vector<RowCells>& rows)
{
    std::string text;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Cells are tab-separated in the given column order; a column missing from a row leaves an
        // empty cell between its tabs.
        text += (i == 0 ? "" : "\t") + columns[i];
    }
    text += "\n";
    for (const RowCells& row : rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            text += (i == 0 ? "" : "\t") + cellOf(row, columns[i]);
        }
        text += "\n";
    }
    return text;
}

std::vector<std::string> ColumnNames(const ManifestTable& table)
{
    std::vector<std::string> names;
    for (const ManifestColumn& column : table.columns) {
        names.push_back(column.name);
    }
    return names;
}
