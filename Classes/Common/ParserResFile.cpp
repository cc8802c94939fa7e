#include "Common/ParserResFile.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using engine::CCFileUtils;

namespace {

// Names remembered in asking order; past them a lookup hashes (a caller may ask for any number).
constexpr size_t kMaxQueries = 64;

// Cell positions are 32-bit and the row count an int.
constexpr size_t kMaxTableBytes = INT_MAX;

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Numbers the parses of all readers, so a name resolved on one never passes for another's.
std::atomic<uint64_t> g_parses{0};

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kTopBit = 1ULL << 63;

#if defined(__SSE2__)
// The matches of comparisons (-1 bytes, or their sum), counted in the vector unit: the
// baseline instruction set has no population count, and the shifts and masks of one cost more.
size_t matchCount(__m128i matches)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, matches), zero);
    return static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}
#endif

constexpr uint64_t kHighs = 0x8080808080808080ULL;

// High bits set at the bytes of the word that are TAB or LF. Exact up to the lowest one set,
// which is all the scan below uses (a borrow may mark a byte above it falsely).
uint64_t separators(uint64_t word)
{
    const uint64_t tabs = word ^ (kOnes * '\t');
    const uint64_t feeds = word ^ (kOnes * '\n');
    return (((tabs - kOnes) & ~tabs) | ((feeds - kOnes) & ~feeds)) & kHighs;
}

// Cuts the line that starts at data[pos] (up to its line feed or the end of the data) and
// calls emit(offset, length) for each field; returns where the next line starts. Only the
// last field loses a closing LF or CR LF: any other CR is an ordinary byte, and a TAB at the
// very end of the data opens no field. Cells are a few bytes long: the scan goes a word at a
// time to the next separator.
template <typename Emit>
size_t cutLine(const char* data, size_t pos, size_t size, Emit&& emit)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word scan finds the lowest byte first");
    size_t field = pos;
    size_t i = pos;
    for (;;) {
        while (i + 8 <= size) {
            const uint64_t found = separators(table_words::load64(data + i));
            if (found != 0) {
                i += static_cast<size_t>(__builtin_ctzll(found)) / 8;
                break;
            }
            i += 8;
        }
        while (i < size && data[i] != '\t' && data[i] != '\n') {
            ++i;
        }
        if (i >= size) {
            break;
        }
        if (data[i] == '\t') {
            emit(field, i - field);
            field = ++i;
            continue;
        }
        const size_t last = i > field && data[i - 1] == '\r' ? i - 1 : i;
        emit(field, last - field);
        return i + 1;
    }
    if (field < size) {
        emit(field, size - field);
    }
    return size;
}

} // namespace

CParserResFile::CParserResFile() = default;

CParserResFile::~CParserResFile() = default;

void CParserResFile::clear()
{
    m_parse = 0;
    m_file.reset();
    m_text.clear();
    m_size = 0;
    m_lineStarts.clear();
    m_headerCount = 0;
    m_columns.clear();
    m_queries.clear();
    m_nextQuery = 0;
    m_cutRow = -1;
    m_cutCount = 0;
    m_walkRow = -1;
    m_walkCell = 0;
    m_walkPos = kNoCell;
    m_walkEnd = 0;
    m_walkFed = false;
}

bool CParserResFile::parser(const std::string& path)
{
    clear();
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size, kMaxTableBytes);
    if (bytes == nullptr) {
        if (size > kMaxTableBytes) {
            engine::CCLog("table %s: %lu bytes, more than a table may hold", path.c_str(), size);
        }
        return false;
    }
    // Kept as read: a copy would touch as much fresh memory again.
    m_file.reset(bytes);
    m_size = size;
    return parseData();
}

bool CParserResFile::parserBytes(std::string bytes)
{
    clear();
    m_text = std::move(bytes);
    m_size = m_text.size();
    return parseData();
}

bool CParserResFile::parseData()
{
    if (m_size == 0 || m_size > kMaxTableBytes) {
        clear();
        return false;
    }
    m_parse = g_parses.fetch_add(1, std::memory_order_relaxed) + 1;
    const char* bytes = data();
    const size_t size = m_size;

    // Editors on other systems save with a byte-order mark; left in, it would hide the first
    // column (usually the key) from every lookup.
    size_t pos = 0;
    if (size >= 3 && std::memcmp(bytes, kByteOrderMark, 3) == 0) {
        pos = 3;
    }

    pos = cutLine(bytes, pos, size, [&](size_t offset, size_t length) {
        m_columns[std::string(bytes + offset, length)].push_back(static_cast<uint32_t>(m_headerCount));
        ++m_headerCount;
    });
    // Each further line is a row; its cells are cut when it is read.
    if (pos >= size) {
        return true;
    }
    m_lineStarts.push_back(static_cast<uint32_t>(pos));
    size_t i = pos;
#if defined(__SSE2__)
    // Lines are short (a call to memchr per line cost more than the search): sixteen bytes
    // compared at a time.
    const __m128i feed = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed))); mask != 0;
             mask &= mask - 1) {
            m_lineStarts.push_back(static_cast<uint32_t>(i + static_cast<size_t>(__builtin_ctz(mask)) + 1));
        }
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == '\n') {
            m_lineStarts.push_back(static_cast<uint32_t>(i + 1));
        }
    }
    // A final line feed opens no row.
    if (m_lineStarts.back() == size) {
        m_lineStarts.pop_back();
    }
    return true;
}

int CParserResFile::getLineCount() const
{
    return static_cast<int>(m_lineStarts.size());
}

size_t CParserResFile::lineEnd(int row, bool& fed) const
{
    const char* bytes = data();
    const size_t start = m_lineStarts[static_cast<size_t>(row)];
    const bool lastLine = static_cast<size_t>(row) + 1 == m_lineStarts.size();
    size_t end = lastLine ? m_size : m_lineStarts[static_cast<size_t>(row) + 1];
    fed = end > start && bytes[end - 1] == '\n';
    if (fed) {
        --end;
        if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
    }
    return end;
}

void CParserResFile::startWalk(int row) const
{
    bool fed = false;
    m_walkEnd = static_cast<uint32_t>(lineEnd(row, fed));
    m_walkFed = fed;
    m_walkRow = row;
    m_walkCell = 0;
    // A line has at least one field, if only an empty one.
    m_walkPos = m_lineStarts[static_cast<size_t>(row)];
}

size_t CParserResFile::cutRow(int row) const
{
    if (row == m_cutRow) {
        return m_cutCount;
    }
    const char* bytes = data();
    const size_t start = m_lineStarts[static_cast<size_t>(row)];
    bool fed = false;
    const size_t end = lineEnd(row, fed);
    // The tabs of the line, found a word at a time; every word writes four slots whatever it
    // holds (only as many as it has tabs count), so that a cell costs no branch of its own.
    // Grown only: a resize down and up again would zero the slots each row.
    if (m_bounds.size() < end - start + 10) {
        m_bounds.resize(end - start + 10);
    }
    // The separator before the first cell: one before the line (wrapping at 0, as cellAt does).
    m_bounds[0] = static_cast<uint32_t>(start) - 1;
    uint32_t* tabs = m_bounds.data() + 1;
    size_t found = 0;
    size_t i = start;
#if defined(__SSE2__)
    // Sixty-four bytes at a time, sixteen compared in one step: a row of short cells has about
    // a dozen tabs in as many bytes, so sixteen slots are written whatever the block holds.
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 64 <= end; i += 64) {
        const __m128i* block = reinterpret_cast<const __m128i*>(bytes + i);
        const __m128i m0 = _mm_cmpeq_epi8(_mm_loadu_si128(block), tab);
        const __m128i m1 = _mm_cmpeq_epi8(_mm_loadu_si128(block + 1), tab);
        const __m128i m2 = _mm_cmpeq_epi8(_mm_loadu_si128(block + 2), tab);
        const __m128i m3 = _mm_cmpeq_epi8(_mm_loadu_si128(block + 3), tab);
        uint64_t mask = static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m0))) |
                        static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m1))) << 16 |
                        static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m2))) << 32 |
                        static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m3))) << 48;
        // A match is -1 in its byte: the four added up hold at most four in any byte.
        const size_t count = matchCount(_mm_add_epi8(_mm_add_epi8(m0, m1), _mm_add_epi8(m2, m3)));
        uint32_t* out = tabs + found;
        for (int k = 0; k < 16; ++k) {
            out[k] = static_cast<uint32_t>(i + static_cast<size_t>(__builtin_ctzll(mask | kTopBit)));
            mask &= mask - 1;
        }
        for (size_t k = 16; k < count; ++k) {
            out[k] = static_cast<uint32_t>(i + static_cast<size_t>(__builtin_ctzll(mask)));
            mask &= mask - 1;
        }
        found += count;
    }
    for (; i + 16 <= end; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i matches = _mm_cmpeq_epi8(block, tab);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(matches));
        const size_t count = matchCount(matches);
        uint32_t* out = tabs + found;
        for (int k = 0; k < 4; ++k) {
            out[k] = static_cast<uint32_t>(i + static_cast<size_t>(__builtin_ctz(mask | 0x10000u)));
            mask &= mask - 1;
        }
        for (size_t k = 4; k < count; ++k) {
            out[k] = static_cast<uint32_t>(i + static_cast<size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
        found += count;
    }
#endif
    for (; i < end; i += 8) {
        uint64_t mask = 0;
        if (i + 8 <= m_size) {
            // A whole word, the bytes past the line's end masked off.
            mask = tabBytes(table_words::load64(bytes + i));
            if (end - i < 8) {
                mask &= (1ULL << ((end - i) * 8)) - 1;
            }
        } else {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, end - i);
            mask = tabBytes(word);
        }
        // One bit per tab, at the top of its byte: their sum gathered in the top byte.
        const size_t count = static_cast<size_t>(((mask >> 7) * kOnes) >> 56);
        uint32_t* out = tabs + found;
        for (int k = 0; k < 4; ++k) {
            out[k] = static_cast<uint32_t>(i + (static_cast<size_t>(__builtin_ctzll(mask | kTopBit)) >> 3));
            mask &= mask - 1;
        }
        for (size_t k = 4; k < count; ++k) {
            out[k] = static_cast<uint32_t>(i + (static_cast<size_t>(__builtin_ctzll(mask)) >> 3));
            mask &= mask - 1;
        }
        found += count;
    }
    // A TAB that ends the data opens no field.
    const size_t fields = found + (!fed && found > 0 && tabs[found - 1] + 1 == end ? 0 : 1);
    const size_t count = std::min(fields, m_headerCount);
    // The last cell closes at the line's end (the slot past the tabs, which the scan may have
    // scribbled on).
    tabs[found] = static_cast<uint32_t>(end);
    m_cutRow = row;
    m_cutCount = count;
    return count;
}

CParserResFile::Column CParserResFile::findColumn(std::string_view column) const
{
    const size_t expected = m_nextQuery < m_queries.size() ? m_nextQuery : 0;
    if (expected < m_queries.size() && sameName(m_queries[expected].name, column)) {
        m_nextQuery = expected + 1;
        return m_queries[expected].column;
    }
    for (size_t i = 0; i < m_queries.size(); ++i) {
        if (sameName(m_queries[i].name, column)) {
            m_nextQuery = i + 1;
            return m_queries[i].column;
        }
    }
    Column found;
    const auto it = m_columns.find(std::string(column));
    if (it != m_columns.end()) {
        found.positions = &it->second;
        found.only = it->second.size() == 1 ? it->second.front() : kSeveral;
    }
    if (m_queries.size() < kMaxQueries) {
        m_queries.push_back(Query{std::string(column), found});
        m_nextQuery = m_queries.size();
    }
    return found;
}

CParserResFile::ColumnName CParserResFile::column(std::string_view name) const
{
    ColumnName resolved;
    resolved.m_name = std::string(name);
    resolved.m_parse = m_parse;
    const auto it = m_columns.find(resolved.m_name);
    // A repeated or absent name keeps to the lookup by name.
    if (it != m_columns.end() && it->second.size() == 1) {
        resolved.m_only = it->second.front();
    }
    return resolved;
}

// Of two columns of one name, a row keeps the field of the later one it reaches.
bool CParserResFile::findCellSlow(int row, std::string_view column, Cell& cell) const
{
    if (row < 0 || row >= getLineCount()) {
        return false;
    }
    const Column found = findColumn(column);
    if (found.positions == nullptr) {
        return false;
    }
    if (found.only != kSeveral) {
        if (row != m_walkRow) {
            startWalk(row);
        }
        if (found.only >= m_walkCell) {
            return walkTo(found.only, cell);
        }
    }
    const size_t count = cutRow(row);
    if (found.only != kSeveral) {
        if (found.only >= count) {
            return false;
        }
        cell = cellAt(found.only);
        return true;
    }
    // Positions ascend; a damaged header may repeat one name thousands of times, so the last
    // position the row reaches is found by halving, not by a walk per lookup.
    const std::vector<uint32_t>& positions = *found.positions;
    const auto past = std::lower_bound(positions.begin(), positions.end(), static_cast<uint32_t>(count));
    if (past == positions.begin()) {
        return false;
    }
    cell = cellAt(*(past - 1));
    return true;
}

bool CParserResFile::getBoolValue(int row, std::string_view column) const
{
    return getIntValue(row, column) != 0;
}

bool CParserResFile::isBlankRow(int row) const
{
    if (row < 0 || row >= getLineCount()) {
        return false;
    }
    // Cut whole: a loader reads the row's cells next, each then found without a scan.
    const size_t count = cutRow(row);
    // The row's first cell always counts: a line that opens with a byte other than a TAB is
    // not blank, whatever follows. Its end is the first TAB, or the line's end when it has none.
    if (m_bounds[1] > m_lineStarts[static_cast<size_t>(row)]) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (m_bounds[i + 1] - m_bounds[i] != 1) {
            return false;
        }
    }
    return true;
}

void CParserResFile::_parserString(const std::string& line, std::vector<std::string>& fields)
{
    const char* data = line.data();
    cutLine(data, 0, line.size(), [&](size_t offset, size_t length) { fields.emplace_back(data + offset, length); });
}

int CParserResFile::parseIntSlow(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && isCSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Past eleven digits the value is out of range anyway: stop growing, keep consuming.
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (value < 100000000000LL) {
            value = value * 10 + (*p - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int CParserResFile::parseInt(const std::string& text)
{
    return parseInt(text.data(), text.data() + text.size());
}

std::string GetConfigFilePath(const std::string& name)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    // A miss comes back as the bare name: only an existing file counts.
    std::string path = files->fullPathForFilename(name.c_str());
    return files->isFileExist(path) ? path : std::string();
}

std::string GetCommonWritablePath(const std::string& name)
{
    // Names come from downloaded files: nothing may land outside the writable folder.
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(name)) {
        return std::string();
    }
    return CCFileUtils::sharedFileUtils()->getWritablePath() + "Common" + "/" + name;
}

std::string GetResourceWritableFolder()
{
    return CCFileUtils::sharedFileUtils()->getWritablePath() + "Resource" + "/";
}

std::string GetResourceWritablePath(const std::string& name)
{
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(name)) {
        return std::string();
    }
    return GetResourceWritableFolder() + name;
}

const char* const kResourceSearchFolders[16] = {
    "data",
    "configuration/",
    "ccbResources/resources/ui",
    "ccbResources/resources/ui/images2.plist",
    "ccbResources/resources/ui/images.plist",
    "ccbResources/resources/monster",
    "ccbResources/resources/skill",
    "ccbResources/resources/other",
    "ccbResources/resources/hero",
    "ccbResources/resources/equip",
    "ccbResources/resources/item",
    "ccbResources/resources/map",
    "ccbResources/resources/background",
    "ccbResources/resources/font",
    "help",
    "music",
};

void ApplyStartupSearchPaths()
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const std::string writable = GetResourceWritableFolder();
    std::vector<std::string> paths;
    paths.push_back(writable);
    for (const char* folder : kResourceSearchFolders) {
        paths.push_back(writable + folder);
    }
    for (const char* folder : kResourceSearchFolders) {
        paths.push_back(folder);
    }
    const std::vector<std::string>& before = files->getSearchPaths();
    paths.insert(paths.end(), before.begin(), before.end());
    files->setSearchPaths(paths);
}
