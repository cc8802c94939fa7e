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
    // The bytes read.
    size_t getByteCount() const { return m_size; }
    // The cell read by the C atoi rule, clamped to the int range.
    __attribute__((always_inline)) int getIntValue(int row, std::string_view column) const
    {
        Cell cell;
        return findCell(row, column, cell) ? intOf(cell) : 0;
    }
    bool getBoolValue(int row, std::string_view column) const;
    __attribute__((always_inline)) std::string getStringValue(int row, std::string_view column) const
    {
        Cell cell;
        return findCell(row, column, cell) ? std::string(data() + cell.offset, cell.length) : std::string();
    }
    // The same into value: a loader filling a record's field copies the cell once, not into a
    // temporary first.
    __attribute__((always_inline)) void getStringValue(int row, std::string_view column, std::string& value) const
    {
        // Appended to the emptied string: assign's general path (a source inside the string
        // itself) costs more than the copy of a short cell.
        value.clear();
        Cell cell;
        if (findCell(row, column, cell)) {
            value.append(data() + cell.offset, cell.length);
        }
    }
    // True when every cell the row has is empty (a blank line); table loaders skip such rows.
    bool isBlankRow(int row) const;

    // A column name looked up once for the file parsed: a loader reading thousands of rows
    // resolves its names before the first and reads every cell through them, with no name
    // compared per cell. Reads the same cells as the name; used on another file (or after the
    // next parse) it falls back to the name.
    class ColumnName {
    public:
        ColumnName() = default;

    private:
        friend class CParserResFile;
        std::string m_name;
        uint64_t m_parse = 0;
        uint32_t m_only = kSeveral;
    };
    ColumnName column(std::string_view name) const;
    __attribute__((always_inline)) int getIntValue(int row, const ColumnName& column) const
    {
        Cell cell;
        return findCell(row, column, cell) ? intOf(cell) : 0;
    }
    __attribute__((always_inline)) void getStringValue(int row, const ColumnName& column, std::string& value) const
    {
        value.clear();
        Cell cell;
        if (findCell(row, column, cell)) {
            value.append(data() + cell.offset, cell.length);
        }
    }
    std::string getStringValue(int row, const ColumnName& column) const
    {
        Cell cell;
        return findCell(row, column, cell) ? std::string(data() + cell.offset, cell.length) : std::string();
    }

    // Cuts one line (up to its first line feed) at tabs and appends the fields.
    static void _parserString(const std::string& line, std::vector<std::string>& fields);

    // atoi's reading (leading white space, a sign, digits up to the first other byte), but
    // a digit run beyond the int range clamps to INT_MAX or INT_MIN instead of overflowing.
    static int parseInt(const char* begin, const char* end)
    {
        // Most cells are one to nine plain digits, which no rule of the general reading changes
        // and no int overflows.
        const size_t length = static_cast<size_t>(end - begin);
        if (length - 1 < 9) {
            unsigned digits = 0;
            size_t i = 0;
            for (; i < length; ++i) {
                const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(begin[i])) - '0';
                if (digit > 9) {
                    break;
                }
                digits = digits * 10 + digit;
            }
            if (i == length) {
                return static_cast<int>(digits);
            }
        }
        return parseIntSlow(begin, end);
    }
    static int parseInt(const std::string& text);

private:
    static int parseIntSlow(const char* begin, const char* end);
    struct Cell {
        uint32_t offset;
        uint32_t length;
    };
    __attribute__((always_inline)) int intOf(const Cell& cell) const
    {
        const char* begin = data() + cell.offset;
        // One to eight plain digits, with eight bytes readable from the cell on: read in one
        // word, without a branch per digit that cells of mixed lengths mispredict.
        uint32_t value = 0;
        if (cell.length - 1 < 8 && cell.offset + 8 <= m_size && eightDigits(begin, cell.length, value)) {
            return static_cast<int>(value);
        }
        return parseInt(begin, begin + cell.length);
    }
    // The value of the length (1 to 8) bytes at p when all are digits; the word read from p
    // may run past them. False when one is not a digit.
    static bool eightDigits(const char* p, size_t length, uint32_t& value)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first digit is the lowest byte");
        // The cell's bytes moved to the top of the word, the bytes below them made '0': the
        // number then reads as eight digits with leading zeros.
        const unsigned pad = static_cast<unsigned>(8 - length) * 8;
        const uint64_t zeros = 0x3030303030303030ULL & ~(~0ULL << pad);
        const uint64_t word = (table_words::load64(p) << pad) | zeros;
        // A byte below '0' borrows into its top bit, one above '9' carries into it; the lowest
        // byte that is no digit always shows (no borrow or carry reaches it from below).
        if ((((word + 0x4646464646464646ULL) | (word - 0x3030303030303030ULL)) & 0x8080808080808080ULL) != 0) {
            return false;
        }
        uint64_t digits = word - 0x3030303030303030ULL;
        // Pairs of digits, then pairs of pairs, then the two halves.
        digits = (digits * 10) + (digits >> 8);
        digits = (((digits & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
                  (((digits >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
                 32;
        value = static_cast<uint32_t>(digits);
        return true;
    }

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
    // A loader reads a row's cells left to right, asking for the name that follows the one
    // asked before (the first again on the next row): that case is found here without a call,
    // by walking on from the cell read last; any other goes through findCellSlow.
    __attribute__((always_inline)) bool findCell(int row, std::string_view column, Cell& cell) const
    {
        const size_t next = m_nextQuery < m_queries.size() ? m_nextQuery : 0;
        if (next < m_queries.size()) {
            const Query& query = m_queries[next];
            if (sameName(query.name, column)) {
                const uint32_t position = query.column.only;
                if (row == m_cutRow && position < m_cutCount) {
                    m_nextQuery = next + 1;
                    cell = cellAt(position);
                    return true;
                }
                if (row == m_walkRow && position != kSeveral && position >= m_walkCell) {
                    m_nextQuery = next + 1;
                    return walkTo(position, cell);
                }
            }
        }
        return findCellSlow(row, column, cell);
    }
    bool findCellSlow(int row, std::string_view column, Cell& cell) const;
    // The same through a resolved name: a row cut already gives the cell at once.
    __attribute__((always_inline)) bool findCell(int row, const ColumnName& column, Cell& cell) const
    {
        if (column.m_parse == m_parse && row == m_cutRow && column.m_only < m_cutCount) {
            cell = cellAt(column.m_only);
            return true;
        }
        return findCellSlow(row, column.m_name, cell);
    }
    // Where row's line ends: before its line feed (and a CR before that), or at the end of the
    // data; fed tells which.
    size_t lineEnd(int row, bool& fed) const;
    // Puts the walk at the first cell of the row.
    void startWalk(int row) const;
    // The first TAB in [pos, end), or end.
    __attribute__((always_inline)) uint32_t nextTab(uint32_t pos, uint32_t end) const
    {
        const char* bytes = data();
        for (; pos + 8 <= end; pos += 8) {
            const uint64_t mask = tabBytes(table_words::load64(bytes + pos));
            if (mask != 0) {
                return pos + static_cast<uint32_t>(__builtin_ctzll(mask) >> 3);
            }
        }
        if (pos + 8 <= m_size) {
            // The line's last bytes in one word: those past its end masked off.
            const uint64_t mask = tabBytes(table_words::load64(bytes + pos)) & ((1ULL << ((end - pos) * 8)) - 1);
            return mask != 0 ? pos + static_cast<uint32_t>(__builtin_ctzll(mask) >> 3) : end;
        }
        for (; pos < end; ++pos) {
            if (bytes[pos] == '\t') {
                return pos;
            }
        }
        return end;
    }
    // Cell `position` of the walked row (at or after the walk's cell), false when the row has
    // no such cell; the walk moves past it.
    __attribute__((always_inline)) bool walkTo(uint32_t position, Cell& cell) const
    {
        uint32_t pos = m_walkPos;
        for (uint32_t k = m_walkCell;; ++k) {
            if (pos == kNoCell) {
                m_walkCell = position + 1;
                m_walkPos = kNoCell;
                return false;
            }
            const uint32_t stop = nextTab(pos, m_walkEnd);
            const uint32_t start = pos;
            // After a TAB the next field opens, unless the TAB ends the data.
            pos = stop == m_walkEnd || (stop + 1 == m_walkEnd && !m_walkFed) ? kNoCell : stop + 1;
            if (k == position) {
                cell = Cell{start, stop - start};
                m_walkCell = position + 1;
                m_walkPos = pos;
                return true;
            }
        }
    }
    // The high bit of each byte of the word that is a TAB, and of no other.
    static uint64_t tabBytes(uint64_t word)
    {
        constexpr uint64_t ones = 0x0101010101010101ULL;
        constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
        const uint64_t x = word ^ (ones * '\t');
        return ~(((x & lows) + lows) | x | lows);
    }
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

    // Told apart from every other parse of any reader, for the names resolved on it; 0 for none.
    uint64_t m_parse = 0;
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
    // The row read left to right: where its cell m_walkCell starts (kNoCell when the row has no
    // such cell), and the line's end (before its LF or CR LF) and whether a line feed ends it.
    static constexpr uint32_t kNoCell = UINT32_MAX;
    mutable int m_walkRow = -1;
    mutable uint32_t m_walkCell = 0;
    mutable uint32_t m_walkPos = kNoCell;
    mutable uint32_t m_walkEnd = 0;
    mutable bool m_walkFed = false;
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
