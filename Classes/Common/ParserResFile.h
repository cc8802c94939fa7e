#ifndef CLASSES_COMMON_PARSERRESFILE_H
#define CLASSES_COMMON_PARSERRESFILE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Unaligned words of a table's bytes, for scans and name comparisons a word at a time.
namespace table_words {
inline uint64_t load64(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}
inline uint32_t load32(const char* p)
{
    uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}
} // namespace table_words

// Reader of the tab-separated table format: the first line names the columns, every further
// line is one row of cells. Rows are numbered from 0; cells are looked up by column name.
// Misses (row, column, cell) read as 0, false and "" without a message. Main thread only.
//
// Table files are downloaded, so any bytes must read safely: the reader keeps the one copy of
// the file and where each line starts, and cuts a row into cells when it is first read (loaders
// read row by row), so memory stays in proportion to the file and little of it is touched.
class CParserResFile {
public:
    CParserResFile();
    ~CParserResFile();

    // Drops the rows, then reads the file whole through the file utilities. False when it
    // cannot be read or holds no byte (no rows then).
    bool parser(const std::string& path);
    // The same over bytes in memory.
    bool parserBytes(std::string bytes);

    int getLineCount() const;
    // The cell read by the C atoi rule, clamped to the int range.
    int getIntValue(int row, std::string_view column) const
    {
        Cell cell;
        if (!findCell(row, column, cell)) {
            return 0;
        }
        const char* begin = data() + cell.offset;
        return parseInt(begin, begin + cell.length);
    }
    bool getBoolValue(int row, std::string_view column) const;
    std::string getStringValue(int row, std::string_view column) const
    {
        Cell cell;
        return findCell(row, column, cell) ? std::string(data() + cell.offset, cell.length) : std::string();
    }
    // True when every cell the row has is empty (a blank line); table loaders skip such rows.
    bool isBlankRow(int row) const;

    // Cuts one line (up to its first line feed) at tabs and appends the fields.
    static void _parserString(const std::string& line, std::vector<std::string>& fields);

    // atoi's reading (leading white space, a sign, digits up to the first other byte), but
    // a digit run beyond the int range clamps to INT_MAX or INT_MIN instead of overflowing.
    static int parseInt(const char* begin, const char* end);
    static int parseInt(const std::string& text);

private:
    struct Cell {
        uint32_t offset;
        uint32_t length;
    };
    // A column's header positions, and the one position when there is only one (most tables).
    static constexpr uint32_t kSeveral = UINT32_MAX;
    struct Column {
        const std::vector<uint32_t>* positions = nullptr;
        uint32_t only = kSeveral;
    };

    void clear();
    bool parseData();
    const char* data() const { return m_file ? reinterpret_cast<const char*>(m_file.get()) : m_text.data(); }
    // Finds the row's separators (into m_bounds) unless it is the row cut last; the number of
    // cells it has.
    size_t cutRow(int row) const;
    // The header positions of a column name; no positions when the header lacks it.
    Column findColumn(std::string_view column) const;
    // A loader reads the row cut last, asking for the name that follows the one asked before:
    // that case is found here without a call; any other goes through findCellSlow.
    bool findCell(int row, std::string_view column, Cell& cell) const
    {
        if (row == m_cutRow && m_nextQuery < m_queries.size()) {
            const Query& query = m_queries[m_nextQuery];
            if (query.column.only < m_cutCount && sameName(query.name, column)) {
                ++m_nextQuery;
                cell = cellAt(query.column.only);
                return true;
            }
        }
        return findCellSlow(row, column, cell);
    }
    bool findCellSlow(int row, std::string_view column, Cell& cell) const;
    // Cell k of the row cut last (k below the count cutRow gave): between separators k and k + 1.
    Cell cellAt(size_t k) const
    {
        const uint32_t open = m_bounds[k] + 1;
        return Cell{open, m_bounds[k + 1] - open};
    }
    // Column names are short: compared in words rather than through a call to memcmp per cell.
    static bool sameName(const std::string& name, std::string_view asked)
    {
        size_t n = name.size();
        if (n != asked.size()) {
            return false;
        }
        using table_words::load32;
        using table_words::load64;
        const char* a = name.data();
        const char* b = asked.data();
        if (n >= 8) {
            for (; n > 8; n -= 8, a += 8, b += 8) {
                if (load64(a) != load64(b)) {
                    return false;
                }
            }
            // The last eight bytes, overlapping the words before.
            return load64(a + n - 8) == load64(b + n - 8);
        }
        if (n >= 4) {
            return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
        }
        for (size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    // The bytes: read from a file, or handed in.
    std::unique_ptr<unsigned char[]> m_file;
    std::string m_text;
    size_t m_size = 0;
    // Row r's line starts at m_lineStarts[r]; the file's size closes the last one.
    std::vector<uint32_t> m_lineStarts;
    size_t m_headerCount = 0;
    // Column name -> its header positions, ascending (a name may repeat).
    std::unordered_map<std::string, std::vector<uint32_t>> m_columns;
    // Loaders ask for the same names in the same order on every row: the names asked so far, in
    // the order first asked, and the one expected next, so a lookup is one comparison.
    struct Query {
        std::string name;
        Column column;
    };
    mutable std::vector<Query> m_queries;
    mutable size_t m_nextQuery = 0;
    // The row cut last and its m_cutCount cells (no more than the header has): the byte before
    // the line, the positions of its tabs and its end, so that cell k lies between entries k
    // and k + 1; with room for the scan's spare writes.
    mutable int m_cutRow = -1;
    mutable size_t m_cutCount = 0;
    mutable std::vector<uint32_t> m_bounds;
};

// The engine's full path of a table file through the search paths; "" when none exists.
std::string GetConfigFilePath(const std::string& name);
// <writable>Common/<name>; "" for a name that is not a plain relative name.
std::string GetCommonWritablePath(const std::string& name);
// <writable>Resource/
std::string GetResourceWritableFolder();
// <writable>Resource/<name>; "" for a name that is not a plain relative name.
std::string GetResourceWritablePath(const std::string& name);

// The resource folders searched below the writable resource folder and, after them, in the
// packaged resources, in this order.
extern const char* const kResourceSearchFolders[16];

// Sets the engine's search paths as start-up does: the writable resource folder, each of
// the folders above inside it, the same folders packaged, then the paths the engine held
// before. Downloaded files thus shadow the packaged ones.
void ApplyStartupSearchPaths();

#endif
