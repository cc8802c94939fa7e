#ifndef CLASSES_COMMON_RESTABLELOAD_H
#define CLASSES_COMMON_RESTABLELOAD_H

#include "Common/ParserResFile.h"

#include <string>
#include <utility>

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

// Stores a row's record under its key; a later row of the same key replaces the earlier one.
// Tables list their keys in ascending order as a rule, so the end is offered as the place: an
// ascending key then goes in without a walk down the tree.
template <typename Table, typename Key, typename Record>
void StoreRow(Table& table, const Key& key, Record&& record)
{
    table.insert_or_assign(table.end(), key, std::forward<Record>(record));
}

#endif
