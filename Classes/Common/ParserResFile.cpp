#include "Common/ParserResFile.h"

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

using engine::CCFileUtils;

namespace {

// Names remembered in asking order; past them a lookup hashes (a caller may ask for any number).
constexpr size_t kMaxQueries = 64;

// Cell positions are 32-bit and the row count an int.
constexpr size_t kMaxTableBytes = INT_MAX;

const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Cuts the line that starts at data[pos] (up to its line feed or the end of the data) and
// calls emit(offset, length) for each field; returns where the next line starts. Only the
// last field loses a closing LF or CR LF: any other CR is an ordinary byte, and a TAB at the
// very end of the data opens no field.
template <typename Emit>
size_t cutLine(const char* data, size_t pos, size_t size, Emit&& emit)
{
    size_t field = pos;
    for (size_t i = pos; i < size; ++i) {
        const char c = data[i];
        if (c == '\t') {
            emit(field, i - field);
            field = i + 1;
        } else if (c == '\n') {
            const size_t last = i > field && data[i - 1] == '\r' ? i - 1 : i;
            emit(field, last - field);
            return i + 1;
        }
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
    m_file.reset();
    m_text.clear();
    m_size = 0;
    m_lineStarts.clear();
    m_headerCount = 0;
    m_columns.clear();
    m_queries.clear();
    m_nextQuery = 0;
    m_cutRow = -1;
    m_rowCells.clear();
}

const char* CParserResFile::data() const
{
    return m_file ? reinterpret_cast<const char*>(m_file.get()) : m_text.data();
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
    while (pos < size) {
        m_lineStarts.push_back(static_cast<uint32_t>(pos));
        const void* feed = std::memchr(bytes + pos, '\n', size - pos);
        pos = feed == nullptr ? size : static_cast<size_t>(static_cast<const char*>(feed) - bytes) + 1;
    }
    return true;
}

int CParserResFile::getLineCount() const
{
    return static_cast<int>(m_lineStarts.size());
}

const std::vector<CParserResFile::Cell>& CParserResFile::rowCells(int row) const
{
    if (row != m_cutRow) {
        m_rowCells.clear();
        size_t field = 0;
        cutLine(data(), m_lineStarts[static_cast<size_t>(row)], m_size, [&](size_t offset, size_t length) {
            // Surplus fields have no column.
            if (field++ < m_headerCount) {
                m_rowCells.push_back(Cell{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
            }
        });
        m_cutRow = row;
    }
    return m_rowCells;
}

const std::vector<uint32_t>* CParserResFile::columnPositions(const std::string& column) const
{
    const size_t expected = m_nextQuery < m_queries.size() ? m_nextQuery : 0;
    if (expected < m_queries.size() && m_queries[expected].name == column) {
        m_nextQuery = expected + 1;
        return m_queries[expected].positions;
    }
    for (size_t i = 0; i < m_queries.size(); ++i) {
        if (m_queries[i].name == column) {
            m_nextQuery = i + 1;
            return m_queries[i].positions;
        }
    }
    const auto it = m_columns.find(column);
    const std::vector<uint32_t>* positions = it == m_columns.end() ? nullptr : &it->second;
    if (m_queries.size() < kMaxQueries) {
        m_queries.push_back(Query{column, positions});
        m_nextQuery = m_queries.size();
    }
    return positions;
}

// Of two columns of one name, a row keeps the field of the later one it reaches.
const CParserResFile::Cell* CParserResFile::findCell(int row, const std::string& column) const
{
    if (row < 0 || row >= getLineCount()) {
        return nullptr;
    }
    const std::vector<uint32_t>* positions = columnPositions(column);
    if (positions == nullptr) {
        return nullptr;
    }
    const std::vector<Cell>& cells = rowCells(row);
    // Positions ascend; a damaged header may repeat one name thousands of times, so the last
    // position the row reaches is found by halving, not by a walk per lookup.
    const auto past = std::lower_bound(positions->begin(), positions->end(), static_cast<uint32_t>(cells.size()));
    if (past == positions->begin()) {
        return nullptr;
    }
    return &cells[*(past - 1)];
}

int CParserResFile::getIntValue(int row, const std::string& column) const
{
    const Cell* cell = findCell(row, column);
    if (cell == nullptr) {
        return 0;
    }
    const char* begin = data() + cell->offset;
    return parseInt(begin, begin + cell->length);
}

bool CParserResFile::getBoolValue(int row, const std::string& column) const
{
    return getIntValue(row, column) != 0;
}

std::string CParserResFile::getStringValue(int row, const std::string& column) const
{
    const Cell* cell = findCell(row, column);
    if (cell == nullptr) {
        return std::string();
    }
    return std::string(data() + cell->offset, cell->length);
}

bool CParserResFile::isBlankRow(int row) const
{
    if (row < 0 || row >= getLineCount()) {
        return false;
    }
    for (const Cell& cell : rowCells(row)) {
        if (cell.length != 0) {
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

int CParserResFile::parseInt(const char* begin, const char* end)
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
