#ifndef CLASSES_COMMON_RESTABLELOAD_H
#define CLASSES_COMMON_RESTABLELOAD_H

#include "Common/ParserResFile.h"
#include "Common/ResTableMap.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The load every rule table shares: find the file through the search paths, parse it with a
// reader of its own and hand each row to readRow(reader, row), which reads its cells by
// column name. False when the file is found nowhere or cannot be parsed. The caller empties
// its table first, so a failed load leaves it empty.
//
// Blank rows are skipped: the reader keeps a blank line as a row of empty cells, and stored as
// a record under key 0 it would replace a real row 0 (a VIP level, a day) or add a group 0.
template <typename ReadRow>
bool LoadResTable(const char* fileName, ReadRow&& readRow)
{
    const std::string path = GetConfigFilePath(fileName);
    if (path.empty()) {
        return false;
    }
    CParserResFile reader;
    if (!reader.parser(path)) {
        return false;
    }
    const int rows = reader.getLineCount();
    for (int row = 0; row < rows; ++row) {
        if (reader.isBlankRow(row)) {
            continue;
        }
        readRow(static_cast<const CParserResFile&>(reader), row);
    }
    return true;
}

// Loads a keyed table: readRow(reader, row, record) fills the row's record in place and
// returns its key; a later row of the same key replaces the earlier one. The table is emptied
// first, so a failed load leaves it empty.
template <typename Key, typename Value, typename ReadRow>
bool LoadResMap(const char* fileName, ResTableMap<Key, Value>& table, ReadRow&& readRow)
{
    table.clear();
    std::vector<std::pair<Key, Value>> rows;
    const bool loaded = LoadResTable(fileName, [&rows, &readRow](const CParserResFile& file, int row) {
        if (rows.empty()) {
            // Room for every row at once; a row other than the last holds at least a byte and
            // its line feed, so blank lines cannot make this larger than the rows could be.
            rows.reserve(std::min(static_cast<size_t>(file.getLineCount()), file.getByteCount() / 2 + 1));
        }
        std::pair<Key, Value>& entry = rows.emplace_back();
        entry.first = readRow(file, row, entry.second);
    });
    table.assign(std::move(rows));
    return loaded;
}

// LoadResMap for the large tables: Names(file) resolves the column names once the file is
// parsed, and readRow(file, names, row, record) reads every row's cells through them.
template <typename Names, typename Key, typename Value, typename ReadRow>
bool LoadResMapByNames(const char* fileName, ResTableMap<Key, Value>& table, ReadRow&& readRow)
{
    std::optional<Names> names;
    return LoadResMap(fileName, table, [&names, &readRow](const CParserResFile& file, int row, Value& value) {
        if (!names) {
            names.emplace(file);
        }
        return readRow(file, *names, row, value);
    });
}

#endif
