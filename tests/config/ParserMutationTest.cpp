#include "Common/ParserResFile.h"
#include "ReaderCases.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Counted without the reader: one optional leading mark, then a line per LF plus an
// unterminated last line; the header is not a row.
int expectedRows(const std::string& bytes)
{
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (start >= bytes.size()) {
        return 0;
    }
    int lines = 0;
    for (size_t i = start; i < bytes.size(); ++i) {
        lines += bytes[i] == '\n' ? 1 : 0;
    }
    if (bytes.back() != '\n') {
        ++lines;
    }
    return lines > 0 ? lines - 1 : 0;
}

// The names of the first line, cut at TAB without the reader (an unterminated CR stays).
std::vector<std::string> headerNames(const std::string& bytes)
{
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t end = bytes.find('\n', start);
    std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end != std::string::npos && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::vector<std::string> names;
    size_t pos = 0;
    while (true) {
        size_t tab = line.find('\t', pos);
        names.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
        if (tab == std::string::npos) {
            break;
        }
        pos = tab + 1;
    }
    names.push_back("absent");
    return names;
}

void readEverything(const std::string& bytes)
{
    CParserResFile reader;
    const bool ok = reader.parserBytes(bytes);
    ASSERT_EQ(ok, !bytes.empty());
    ASSERT_EQ(reader.getLineCount(), expectedRows(bytes)) << testing::PrintToString(bytes);
    const std::vector<std::string> names = headerNames(bytes);
    for (int row = -1; row <= reader.getLineCount(); ++row) {
        reader.isBlankRow(row);
        for (const std::string& name : names) {
            const std::string cell = reader.getStringValue(row, name);
            // A cell can hold neither a TAB nor a LF.
            ASSERT_EQ(cell.find_first_of("\t\n"), std::string::npos) << testing::PrintToString(bytes);
            ASSERT_LE(cell.size(), bytes.size());
            reader.getIntValue(row, name);
        }
    }
}

const char kSpecial[] = {'\t', '\r', '\n', '\0', '\xFF', '\xEF', '\xBB', '\xBF', 'a', '7'};

char special(std::mt19937& rng)
{
    return kSpecial[std::uniform_int_distribution<size_t>(0, sizeof(kSpecial) - 1)(rng)];
}

std::string mutate(std::string bytes, std::mt19937& rng)
{
    const int steps = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < steps; ++i) {
        const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size())(rng);
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0:
            if (at < bytes.size()) {
                bytes[at] = special(rng);
            }
            break;
        case 1:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), special(rng));
            break;
        case 2:
            if (at < bytes.size()) {
                bytes.erase(at, 1);
            }
            break;
        default:
            bytes.insert(at, "\xEF\xBB\xBF");
            break;
        }
    }
    return bytes;
}

} // namespace

// Downloaded tables may hold any bytes: every cut and many mutants of the format cases read
// without leaving the buffer, with as many rows as an independent count of lines.
TEST(ParserMutation, CutsAndMutantsOfEveryCase)
{
    std::mt19937 rng(20231);
    for (const ReaderCase& c : readerCases()) {
        SCOPED_TRACE(c.name);
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            readEverything(c.bytes.substr(0, cut));
        }
        for (int i = 0; i < 6000; ++i) {
            readEverything(mutate(c.bytes, rng));
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}
