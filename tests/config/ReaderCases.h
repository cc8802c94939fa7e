#ifndef TESTS_CONFIG_READERCASES_H
#define TESTS_CONFIG_READERCASES_H

#include <string>
#include <vector>

// One table file and what every row reads under the given column names ("" for absent).
struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// The byte-level cases of the table format; also the seeds of the mutation test.
const std::vector<ReaderCase>& readerCases();

#endif
