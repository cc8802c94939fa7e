#include "Common/ParserResFile.h"
#include "ReaderCases.h"
#include "TempTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

void expectRows(const CParserResFile& reader, const ReaderCase& c)
{
    ASSERT_EQ(reader.getLineCount(), static_cast<int>(c.rows.size()));
    for (size_t row = 0; row < c.rows.size(); ++row) {
        for (size_t col = 0; col < c.columns.size(); ++col) {
            EXPECT_EQ(reader.getStringValue(static_cast<int>(row), c.columns[col]), c.rows[row][col])
                << "row " << row << " column " << c.columns[col];
            // Into a string that held a longer text: nothing of it is left.
            std::string value = "a stale text, longer than any cell";
            reader.getStringValue(static_cast<int>(row), c.columns[col], value);
            EXPECT_EQ(value, c.rows[row][col]) << "row " << row << " column " << c.columns[col];
        }
    }
    // Past either end nothing is read.
    for (int row : {-1, reader.getLineCount(), INT_MAX, INT_MIN}) {
        for (const std::string& column : c.columns) {
            EXPECT_EQ(reader.getStringValue(row, column), "");
            std::string value = "stale";
            reader.getStringValue(row, column, value);
            EXPECT_EQ(value, "");
            EXPECT_EQ(reader.getIntValue(row, column), 0);
            EXPECT_FALSE(reader.getBoolValue(row, column));
        }
        EXPECT_FALSE(reader.isBlankRow(row));
    }
}

// atoi's reading clamped to int, as the C library gives it.
int parserResFileTestLibraryInt(const std::string& cell)
{
    const long long value = std::strtoll(cell.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Every cell of up to four bytes over digits, signs, spaces and the bytes beside the digits,
// and random digit runs of one to twelve, some with a sign, a space or a zero in front, a
// quarter of them with one byte replaced.
std::vector<std::string> parserResFileTestNumberCells()
{
    const std::string alphabet = std::string("059-+ /:a\v") + '\xFF';
    std::vector<std::string> cells = {""};
    for (size_t begin = 0, length = 0; length < 4; ++length) {
        const size_t end = cells.size();
        for (size_t i = begin; i < end; ++i) {
            for (char c : alphabet) {
                cells.push_back(cells[i] + c);
            }
        }
        begin = end;
    }
    std::mt19937 random(3);
    const char* const prefixes[] = {"", "", "-", "+", " ", "0"};
    for (int n = 0; n < 20000; ++n) {
        std::string cell = prefixes[random() % std::size(prefixes)];
        for (size_t digits = 1 + random() % 12; digits > 0; --digits) {
            cell += static_cast<char>('0' + random() % 10);
        }
        if (random() % 4 == 0) {
            cell[random() % cell.size()] = alphabet[random() % alphabet.size()];
        }
        cells.push_back(cell);
    }
    return cells;
}

} // namespace

// Every case is read twice: from a real file through the file utilities and from memory.
TEST(ParserResFile, ReadsEveryCaseFromFileAndMemory)
{
    TempTables tables;
    for (const ReaderCase& c : readerCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = tables.writeDownloaded(std::string(c.name) + ".txt", c.bytes);
        CParserResFile fromFile;
        ASSERT_TRUE(fromFile.parser(path));
        expectRows(fromFile, c);

        CParserResFile fromMemory;
        ASSERT_TRUE(fromMemory.parserBytes(c.bytes));
        expectRows(fromMemory, c);
    }
}

TEST(ParserResFile, CutsOneLine)
{
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"a\tb\r\n", {"a", "b"}},
        {"a\t\n", {"a", ""}},
        {"a\t", {"a"}},
        {"\n", {""}},
        {"\r\n", {""}},
        {"", {}},
        {"a\t\tb", {"a", "", "b"}},
        {"a\r\tb\r", {"a\r", "b\r"}},
        {"\t\t\n", {"", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = {"kept"};
        CParserResFile::_parserString(c.line, fields);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(fields, expected) << testing::PrintToString(c.line);
    }
}

TEST(ParserResFile, ReadsNumbersByTheAtoiRuleClamped)
{
    struct Case {
        const char* cell;
        int value;
    };
    const Case cases[] = {
        {"12abc", 12},
        {" -7", -7},
        {"abc", 0},
        {"2", 2},
        {"true", 0},
        {"", 0},
        {" ", 0},
        {"+5", 5},
        {"\v7", 7},
        {"\f\r 3", 3},
        {"007", 7},
        {"- 5", 0},
        {"--1", 0},
        {"0x1A", 0},
        {"1e5", 1},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"000000000000000000042", 42},
        {"123456789012345678901234567890", INT_MAX},
        // Around the plain-digit shortcut: nine digits, ten, a stop inside nine bytes, the bytes
        // either side of the digits and a byte above 127.
        {"999999999", 999999999},
        {"1234567890", 1234567890},
        {"12345678a", 12345678},
        {"/5", 0},
        {":5", 0},
        {"5/", 5},
        {"\3779", 0},
    };
    std::string table = "v\n";
    for (const Case& c : cases) {
        table += c.cell;
        table += "\n";
    }
    CParserResFile reader;
    ASSERT_TRUE(reader.parserBytes(table));
    ASSERT_EQ(reader.getLineCount(), static_cast<int>(std::size(cases)));
    for (int row = 0; row < reader.getLineCount(); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(reader.getIntValue(row, "v"), c.value) << testing::PrintToString(c.cell);
        EXPECT_EQ(reader.getBoolValue(row, "v"), c.value != 0) << testing::PrintToString(c.cell);
        EXPECT_EQ(CParserResFile::parseInt(c.cell), c.value) << testing::PrintToString(c.cell);
    }
}

// Short plain digits take a shortcut: every cell still reads as the C library reads it (clamped
// to int): all short cells over digits, signs, spaces and the bytes beside the digits, and
// longer ones of random digits around the shortcut's nine.
TEST(ParserResFile, NumbersReadAsTheCLibraryReadsThem)
{
    for (const std::string& cell : parserResFileTestNumberCells()) {
        ASSERT_EQ(CParserResFile::parseInt(cell), parserResFileTestLibraryInt(cell)) << testing::PrintToString(cell);
    }
}

// The same cells read from a table: one to eight plain digits are read a word at a time, with
// the bytes after the cell (the next cell's, a line end) in the word; near the end of the data,
// where no whole word follows, they are read a byte at a time.
TEST(ParserResFile, NumberCellsReadAsTheCLibraryReadsThem)
{
    const std::vector<std::string> cells = parserResFileTestNumberCells();
    for (const char* after : {"\t12345678\n", "\n", "\r\n", "\t\t9\n"}) {
        std::string table = "v\tw\n";
        for (const std::string& cell : cells) {
            table += cell + after;
        }
        CParserResFile reader;
        ASSERT_TRUE(reader.parserBytes(table));
        ASSERT_EQ(reader.getLineCount(), static_cast<int>(cells.size()));
        for (size_t row = 0; row < cells.size(); ++row) {
            ASSERT_EQ(reader.getIntValue(static_cast<int>(row), "v"), parserResFileTestLibraryInt(cells[row]))
                << testing::PrintToString(cells[row]) << " then " << testing::PrintToString(after);
        }
    }
    for (const std::string& cell : cells) {
        if (cell.size() > 9) {
            continue;
        }
        // The cell ends the data, after a second cell or alone.
        for (const std::string& table : {"w\tv\n12\t" + cell, "v\n" + cell}) {
            CParserResFile reader;
            if (!reader.parserBytes(table)) {
                continue;
            }
            ASSERT_EQ(reader.getIntValue(0, "v"), parserResFileTestLibraryInt(cell)) << testing::PrintToString(table);
        }
    }
}

// A number never runs on into the next cell or row: cells are not terminated in memory.
TEST(ParserResFile, NumbersStopAtTheirCell)
{
    CParserResFile reader;
    ASSERT_TRUE(reader.parserBytes("a\tb\n\t7\n\n8\n 9\n"));
    ASSERT_EQ(reader.getLineCount(), 4);
    EXPECT_EQ(reader.getIntValue(0, "a"), 0);
    EXPECT_EQ(reader.getIntValue(0, "b"), 7);
    EXPECT_EQ(reader.getIntValue(1, "a"), 0);
    EXPECT_FALSE(reader.getBoolValue(1, "a"));
    EXPECT_EQ(reader.getIntValue(2, "a"), 8);
    EXPECT_EQ(reader.getIntValue(3, "a"), 9);
    EXPECT_EQ(reader.getIntValue(3, "missing"), 0);
}

// A number cell that ends a file, read from a buffer of the file's size: a read of a word past
// the data would show under the address sanitizer, which a string's spare capacity hides.
TEST(ParserResFile, NumberCellsAtTheEndOfAFile)
{
    struct Case {
        const char* cell;
        int value;
    };
    const Case cases[] = {
        {"7", 7},
        {"1234567", 1234567},
        {"12345678", 12345678},
        {"123456789", 123456789},
        {"00000042", 42},
        {"-8", -8},
        {"+12", 12},
        {" 42", 42},
        {"5\r", 5},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"1\xFF", 1},
    };
    TempTables tables;
    int n = 0;
    for (const Case& c : cases) {
        for (const char* ending : {"", "\n", "\r\n"}) {
            for (const std::string& table :
                 {"v\n" + std::string(c.cell) + ending, "w\tv\n1\t2\n345\t" + std::string(c.cell) + ending}) {
                const std::string path = tables.writeDownloaded("end" + std::to_string(n++) + ".txt", table);
                CParserResFile reader;
                ASSERT_TRUE(reader.parser(path));
                const int row = reader.getLineCount() - 1;
                EXPECT_EQ(reader.getIntValue(row, "v"), c.value) << testing::PrintToString(table);
                // A CR before the line feed closes the line with it.
                std::string text = c.cell;
                if (std::string(ending) == "\n" && text.back() == '\r') {
                    text.pop_back();
                }
                EXPECT_EQ(reader.getStringValue(row, "v"), text) << testing::PrintToString(table);
            }
        }
    }
}

TEST(ParserResFile, BlankRows)
{
    CParserResFile reader;
    ASSERT_TRUE(reader.parserBytes("id\tv\n1\t2\n\n\t\n \n\t0\n"));
    ASSERT_EQ(reader.getLineCount(), 5);
    EXPECT_FALSE(reader.isBlankRow(0));
    EXPECT_TRUE(reader.isBlankRow(1));
    EXPECT_TRUE(reader.isBlankRow(2));
    EXPECT_FALSE(reader.isBlankRow(3));
    EXPECT_FALSE(reader.isBlankRow(4));
    // A blank row still reads as a row of zeros: the loaders skip it by isBlankRow.
    EXPECT_EQ(reader.getIntValue(1, "id"), 0);
}

// Unreadable files give false and no rows, also after an earlier successful read.
TEST(ParserResFile, UnreadableFilesLeaveNoRows)
{
    TempTables tables;
    const std::string good = tables.writeDownloaded("good.txt", "id\n1\n2\n");
    const std::string empty = tables.writeDownloaded("empty.txt", "");
    const std::string folder = tables.roots().writable() + "Resource/folder.txt";
    std::filesystem::create_directories(folder);
    const std::string missing = tables.roots().writable() + "Resource/missing.txt";

    for (const std::string& bad : {empty, folder, missing, std::string()}) {
        SCOPED_TRACE(bad);
        CParserResFile reader;
        EXPECT_FALSE(reader.parser(bad));
        EXPECT_EQ(reader.getLineCount(), 0);
        ASSERT_TRUE(reader.parser(good));
        EXPECT_EQ(reader.getLineCount(), 2);
        EXPECT_FALSE(reader.parser(bad));
        EXPECT_EQ(reader.getLineCount(), 0);
        EXPECT_EQ(reader.getStringValue(0, "id"), "");
    }
    CParserResFile reader;
    EXPECT_FALSE(reader.parserBytes(""));
    EXPECT_EQ(reader.getLineCount(), 0);
    // A file of nothing but the mark is not empty: it reads as a table without rows.
    EXPECT_TRUE(reader.parserBytes("\xEF\xBB\xBF"));
    EXPECT_EQ(reader.getLineCount(), 0);
}

// A later read replaces the rows and the columns of an earlier one.
TEST(ParserResFile, SecondReadReplacesTheFirst)
{
    CParserResFile reader;
    ASSERT_TRUE(reader.parserBytes("id\tname\n1\tA\n2\tB\n"));
    ASSERT_TRUE(reader.parserBytes("key\n9\n"));
    EXPECT_EQ(reader.getLineCount(), 1);
    EXPECT_EQ(reader.getStringValue(0, "name"), "");
    EXPECT_EQ(reader.getIntValue(0, "id"), 0);
    EXPECT_EQ(reader.getIntValue(0, "key"), 9);
}

// A read stopped inside a row, then a read of other bytes: the next lookups start on the new
// bytes, never on where the earlier read had got to.
TEST(ParserResFile, ReloadInsideARowReadsTheNewBytes)
{
    CParserResFile reader;
    ASSERT_TRUE(reader.parserBytes("id\tname\tlevel\n1\ta long name of a cell\t7\n"));
    EXPECT_EQ(reader.getIntValue(0, "id"), 1);
    EXPECT_FALSE(reader.isBlankRow(0));
    ASSERT_TRUE(reader.parserBytes("id\tname\tlevel\n\tB\t8"));
    EXPECT_EQ(reader.getStringValue(0, "name"), "B");
    EXPECT_EQ(reader.getIntValue(0, "level"), 8);
    ASSERT_TRUE(reader.parserBytes("id\tname\tlevel\n\t\n"));
    EXPECT_TRUE(reader.isBlankRow(0));
    EXPECT_EQ(reader.getStringValue(0, "name"), "");
    EXPECT_EQ(reader.getIntValue(0, "level"), 0);
}

// Loaders read row by row and ask for the same names in the same order; any other order must
// read the same cells: rows back and forth, names shuffled, absent names between, more names than
// the reader remembers, and a second table whose names sit at other positions.
TEST(ParserResFile, LookupsInAnyOrderReadTheSameCells)
{
    const int columns = 80;
    const int rows = 6;
    // Row r's cell in column c is r * 1000 + c; the row r = 3 stops after 50 fields.
    auto table = [&](bool reversed) {
        std::string text;
        for (int c = 0; c < columns; ++c) {
            text += (c == 0 ? "" : "\t") + std::string("c") + std::to_string(reversed ? columns - 1 - c : c);
        }
        text += "\r\n";
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < (r == 3 ? 50 : columns); ++c) {
                const int name = reversed ? columns - 1 - c : c;
                text += (c == 0 ? "" : "\t") + std::to_string(r * 1000 + name);
            }
            text += "\r\n";
        }
        return text;
    };
    auto expected = [&](bool reversed, int r, int name) {
        const int position = reversed ? columns - 1 - name : name;
        return r == 3 && position >= 50 ? 0 : r * 1000 + name;
    };

    std::mt19937 random(11);
    CParserResFile reader;
    for (bool reversed : {false, true, false}) {
        SCOPED_TRACE(reversed);
        ASSERT_TRUE(reader.parserBytes(table(reversed)));
        ASSERT_EQ(reader.getLineCount(), rows);
        std::vector<int> order;
        for (int name = 0; name < columns; ++name) {
            order.push_back(name);
        }
        const int rowOrder[] = {0, 1, 2, 3, 4, 5, 5, 2, 0, 3, 1, 4};
        for (int pass = 0; pass < 3; ++pass) {
            for (int r : rowOrder) {
                for (int name : order) {
                    const std::string column = "c" + std::to_string(name);
                    EXPECT_EQ(reader.getIntValue(r, column), expected(reversed, r, name)) << r << " " << column;
                    EXPECT_EQ(reader.getStringValue(r, "absent" + std::to_string(name % 3)), "");
                }
                EXPECT_EQ(reader.getStringValue(r, "c7"), r == 3 && reversed ? "" : std::to_string(r * 1000 + 7));
                EXPECT_FALSE(reader.isBlankRow(r));
            }
            // The loaders' order first, then shuffled ones.
            std::shuffle(order.begin(), order.end(), random);
        }
    }
}

// A repeated name reads the field of its last column that the row reaches, for rows of every
// length; also with a header that repeats one name thousands of times, as a damaged download may.
TEST(ParserResFile, RepeatedNamesByRowLength)
{
    for (int repeats : {3, 4000}) {
        SCOPED_TRACE(repeats);
        // The name "a" at every even position, "b" between.
        const int columns = 2 * repeats - 1;
        std::string table;
        for (int c = 0; c < columns; ++c) {
            table += c == 0 ? "" : "\t";
            table += c % 2 == 0 ? "a" : "b";
        }
        table += "\n";
        const int lengths[] = {1, 2, 3, 4, columns - 1, columns, columns + 1};
        for (int length : lengths) {
            for (int f = 0; f < length; ++f) {
                table += (f == 0 ? "" : "\t") + std::to_string(f);
            }
            table += "\n";
        }
        CParserResFile reader;
        ASSERT_TRUE(reader.parserBytes(table));
        ASSERT_EQ(reader.getLineCount(), static_cast<int>(std::size(lengths)));
        for (int row = 0; row < reader.getLineCount(); ++row) {
            const int reached = std::min(lengths[row], columns);
            const int lastA = (reached - 1) / 2 * 2;
            EXPECT_EQ(reader.getIntValue(row, "a"), lastA) << "fields " << lengths[row];
            EXPECT_EQ(reader.getStringValue(row, "b"), reached >= 2 ? std::to_string((reached - 2) / 2 * 2 + 1) : "")
                << "fields " << lengths[row];
        }
    }
}

// Rows are cut a word at a time, the tabs of a word written in a batch into a buffer that every
// row reuses: rows of any length and tab density (runs of empty cells, a tab on a word's last
// byte, a line's end inside a word with tabs of the next line after it, the data ending inside a
// word), read in an order that puts short rows after long ones, must read the cells a plain cut
// finds.
TEST(ParserResFile, RowsCutByWordsReadAsAPlainCut)
{
    const int columns = 48;
    std::string text;
    for (int c = 0; c < columns; ++c) {
        text += (c == 0 ? "" : "\t") + std::string("c") + std::to_string(c);
    }
    text += "\n";
    const char* const pieces[] = {"", "", "", "a", "7", "\r", " ", "中", "abcdefghij", "-12"};
    std::mt19937 random(5);
    std::vector<std::vector<std::string>> rows;
    const int rowCount = 400;
    for (int r = 0; r < rowCount; ++r) {
        std::vector<std::string> fields(1 + random() % (columns + 6));
        for (std::string& field : fields) {
            for (int n = static_cast<int>(random() % 3); n > 0; --n) {
                field += pieces[random() % std::size(pieces)];
            }
        }
        // A CR is only dropped before the line feed: none ends a field here.
        while (!fields.back().empty() && fields.back().back() == '\r') {
            fields.back().pop_back();
        }
        const bool last = r + 1 == rowCount;
        if (last && fields.size() == 1 && fields[0].empty()) {
            // An empty last line is no row.
            fields[0] = "z";
        }
        for (size_t f = 0; f < fields.size(); ++f) {
            text += (f == 0 ? "" : "\t") + fields[f];
        }
        if (!last) {
            text += r % 3 == 0 ? "\r\n" : "\n";
        } else if (fields.back().empty() && fields.size() > 1) {
            // A TAB that ends the data opens no field.
            fields.pop_back();
        }
        fields.resize(std::min<size_t>(fields.size(), columns));
        rows.push_back(fields);
    }

    // Through a file too, so the last row ends where the read buffer does.
    TempTables tables;
    CParserResFile fromFile;
    ASSERT_TRUE(fromFile.parser(tables.writeDownloaded("words.txt", text)));
    CParserResFile fromMemory;
    ASSERT_TRUE(fromMemory.parserBytes(text));
    std::vector<int> order(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        order[static_cast<size_t>(r)] = r;
    }
    std::shuffle(order.begin(), order.end(), random);
    for (const CParserResFile* reader : {&fromFile, &fromMemory}) {
        ASSERT_EQ(reader->getLineCount(), rowCount);
        for (int r : order) {
            const std::vector<std::string>& fields = rows[static_cast<size_t>(r)];
            bool blank = true;
            for (int c = 0; c < columns; ++c) {
                const std::string expected = c < static_cast<int>(fields.size()) ? fields[static_cast<size_t>(c)] : "";
                blank = blank && expected.empty();
                ASSERT_EQ(reader->getStringValue(r, "c" + std::to_string(c)), expected) << "row " << r << " c" << c;
            }
            EXPECT_EQ(reader->isBlankRow(r), blank) << "row " << r;
        }
    }
}

// A row's cells read left to right are found by walking on from the cell read last, or from the
// cut when isBlankRow has cut the row (loaders ask it first): every subset of the columns asked
// in header order must read what a cut of the line alone reads, on lines that end early, run on
// past the header, end in a TAB (with and without a line feed, at the very end of the data), hold
// CRs, or are blank.
TEST(ParserResFile, LeftToRightReadsMatchTheCut)
{
    const char* const tables[] = {
        "a\tb\tc\td\n1\t2\t3\t4\n5\t\t7\n\t\t\t\n9\n\n1\t2\t3\t4\t5\t6\r\n\t8\t\t",
        "a\tb\tc\td\r\n1\t2\t3\t\r\n\t\t\t\t\r\n12\t3\r\t4\r\n7\t\t",
        "a\tb\tc\td\n1\t2\t",
        "a\tb\tc\td\n1\t2\t\t",
        "a\tb\tc\td\n\t",
        "a\tb\tc\td\n12345678901\t-3\t 4\tx\t\t\t",
        "a\tb\tc\td\n1\t2\t3\t4\n\r",
    };
    const std::vector<std::string> columns = {"a", "b", "c", "d"};
    for (const char* bytes : tables) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        // The expected cells: each line cut on its own.
        std::vector<std::vector<std::string>> cells;
        std::vector<bool> blank;
        const std::string text = bytes;
        for (size_t start = text.find('\n') + 1; start < text.size();) {
            const size_t feed = text.find('\n', start);
            const size_t next = feed == std::string::npos ? text.size() : feed + 1;
            std::vector<std::string> fields;
            CParserResFile::_parserString(text.substr(start, next - start), fields);
            fields.resize(columns.size());
            blank.push_back(std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); }));
            cells.push_back(fields);
            start = next;
        }
        // Asked whether each row is blank first (which cuts the row, as the table loaders ask),
        // or not (the cells are found by walking the row).
        for (unsigned subset = 1; subset < 32; ++subset) {
            const bool askBlank = (subset & 16u) != 0;
            CParserResFile walked;
            ASSERT_TRUE(walked.parserBytes(bytes));
            ASSERT_EQ(walked.getLineCount(), static_cast<int>(cells.size()));
            // Twice over the rows, so that the names asked are remembered the second time.
            for (int pass = 0; pass < 2; ++pass) {
                for (int row = 0; row < walked.getLineCount(); ++row) {
                    if (askBlank) {
                        EXPECT_EQ(walked.isBlankRow(row), blank[static_cast<size_t>(row)]) << "row " << row;
                    }
                    for (size_t c = 0; c < columns.size(); ++c) {
                        if ((subset & (1u << c)) == 0) {
                            continue;
                        }
                        const std::string& expected = cells[static_cast<size_t>(row)][c];
                        if (c % 2 == 0) {
                            EXPECT_EQ(walked.getStringValue(row, columns[c]), expected)
                                << "row " << row << " column " << columns[c] << " subset " << subset;
                        } else {
                            EXPECT_EQ(walked.getIntValue(row, columns[c]), CParserResFile::parseInt(expected))
                                << "row " << row << " column " << columns[c] << " subset " << subset;
                        }
                    }
                }
            }
        }
    }
}

// Names resolved once read what the names read, on every case, with the row cut first (as the
// loaders do) or not, and for names absent or repeated in the header.
TEST(ParserResFile, ResolvedNamesReadAsTheNames)
{
    for (const ReaderCase& c : readerCases()) {
        SCOPED_TRACE(c.name);
        for (bool cutFirst : {true, false}) {
            CParserResFile byName;
            CParserResFile resolved;
            ASSERT_TRUE(byName.parserBytes(c.bytes));
            ASSERT_TRUE(resolved.parserBytes(c.bytes));
            std::vector<std::string> names = c.columns;
            names.push_back("absent");
            std::vector<CParserResFile::ColumnName> columns;
            for (const std::string& name : names) {
                columns.push_back(resolved.column(name));
            }
            for (int row = -1; row <= resolved.getLineCount(); ++row) {
                if (cutFirst) {
                    EXPECT_EQ(resolved.isBlankRow(row), byName.isBlankRow(row)) << "row " << row;
                }
                for (size_t k = 0; k < names.size(); ++k) {
                    EXPECT_EQ(resolved.getStringValue(row, columns[k]), byName.getStringValue(row, names[k]))
                        << "row " << row << " column " << names[k];
                    std::string value = "a stale text, longer than any cell";
                    resolved.getStringValue(row, columns[k], value);
                    EXPECT_EQ(value, byName.getStringValue(row, names[k])) << "row " << row << " column " << names[k];
                    EXPECT_EQ(resolved.getIntValue(row, columns[k]), byName.getIntValue(row, names[k]))
                        << "row " << row << " column " << names[k];
                }
            }
        }
    }
    // A name repeated in the header reads the last of its columns the row reaches.
    CParserResFile reader;
    ASSERT_TRUE(reader.parserBytes("a\tb\ta\n1\t2\t3\n4\t5\n"));
    const CParserResFile::ColumnName a = reader.column("a");
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(reader.isBlankRow(row));
        EXPECT_EQ(reader.getIntValue(row, a), row == 0 ? 3 : 4);
    }
}

// A name resolved on one file and used on another (a second reader, or the same reader after
// the next read) reads that file's column of the name, never the position it had before.
TEST(ParserResFile, ResolvedNamesFollowTheFileRead)
{
    CParserResFile first;
    ASSERT_TRUE(first.parserBytes("id\tname\tlevel\n1\tA\t7\n"));
    const CParserResFile::ColumnName level = first.column("level");
    const CParserResFile::ColumnName name = first.column("name");
    CParserResFile second;
    ASSERT_TRUE(second.parserBytes("level\tid\tname\n8\t2\tB\n"));
    EXPECT_FALSE(second.isBlankRow(0));
    EXPECT_EQ(second.getIntValue(0, level), 8);
    EXPECT_EQ(second.getStringValue(0, name), "B");
    EXPECT_FALSE(first.isBlankRow(0));
    EXPECT_EQ(first.getIntValue(0, level), 7);

    ASSERT_TRUE(first.parserBytes("name\tlevel\nC\t9\n"));
    EXPECT_FALSE(first.isBlankRow(0));
    EXPECT_EQ(first.getIntValue(0, level), 9);
    EXPECT_EQ(first.getStringValue(0, name), "C");
    // Without the name after the read: nothing.
    ASSERT_TRUE(first.parserBytes("id\n5\n"));
    EXPECT_FALSE(first.isBlankRow(0));
    EXPECT_EQ(first.getIntValue(0, level), 0);
    EXPECT_EQ(first.getStringValue(0, name), "");
    // A name never resolved is the empty name: none here.
    EXPECT_EQ(first.getIntValue(0, CParserResFile::ColumnName()), 0);
}
