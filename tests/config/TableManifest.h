#ifndef TESTS_CONFIG_TABLEMANIFEST_H
#define TESTS_CONFIG_TABLEMANIFEST_H

#include <map>
#include <string>
#include <vector>

// tests/fixtures/config/tables.tsv: each rule table's key column and every column with its
// kind, in record order, transcribed apart from the loaders.
struct ManifestColumn {
    std::string name;
    std::string kind;
};

struct ManifestTable {
    std::string file;
    std::string key;
    std::vector<ManifestColumn> columns;
};

const std::vector<ManifestTable>& TableManifest();

// Column name -> cell text of one row; a column left out is absent from the row.
using RowCells = std::map<std::string, std::string>;

// The lines the record printer must give for a row written with these cells (well-formed
// cells: canonical numbers, complete entries). groupIndex opens the record of a grouped table.
std::vector<std::string> ExpectedRecord(const ManifestTable& table, const RowCells& cells, int groupIndex = 0);

// A row of distinct values for every column: seed tells rows apart. Numbers of odd seeds are
// negative.
RowCells DistinctRow(const ManifestTable& table, int seed);

// The header and the rows in the given column order, tab-separated, LF line ends.
std::string TableText(const std::vector<std::string>& columns, const std::vector<RowCells>& rows);
std::vector<std::string> ColumnNames(const ManifestTable& table);

#endif
