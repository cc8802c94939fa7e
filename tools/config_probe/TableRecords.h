#ifndef TOOLS_CONFIG_PROBE_TABLERECORDS_H
#define TOOLS_CONFIG_PROBE_TABLERECORDS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PRODUCTINFOR;

// One rule table reached by its file name, for the probe and the checks: load it and print
// a record as "field=value" lines in the record's field order. Numbers print in decimal,
// flags as true or false, lists as (a,b) or (a,b,c) with one blank between.
class TableRecords {
public:
    virtual ~TableRecords() = default;

    virtual bool initRes() = 0;
    // The lines of the record under key; none when the table has no such key. A table that
    // groups rows under one key gives every record of the group, each opened by "[index]".
    virtual std::vector<std::string> record(int64_t key) const = 0;
    // The number of records (of keys, for grouped tables) where the class tells it, else -1.
    virtual int count() const = 0;
};

// Null for a file that is not one of these tables.
std::unique_ptr<TableRecords> MakeTableRecords(const std::string& file);
// The file names of the tables above.
const std::vector<std::string>& TableRecordFiles();

std::vector<std::string> ProductLines(const PRODUCTINFOR& product);
// Numbers joined with one blank.
std::string JoinIds(const std::vector<int>& ids);

#endif
