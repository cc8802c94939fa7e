#include "Common/ParserResFile.h"

#include "platform/CCFileUtils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

using engine::CCFileUtils;

namespace {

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
    m_bytes.clear();
    m_cells.clear();
    m_rowStarts.clear();
    m_columns.clear();
}

bool CParserResFile::parser(const std::string& path)
{
    clear();
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
    if (data == nullptr) {
        return false;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    delete[] data;
    return parserBytes(std::move(bytes));
}

bool CParserResFile::parserBytes(std::string bytes)
{
    clear();
    if (bytes.empty() || bytes.size() > kMaxTableBytes) {
        return false;
    }
    m_bytes = std::move(bytes);
    const char* data = m_bytes.data();
    const size_t size = m_bytes.size();

    // Editors on other systems save with a byte-order mark; left in, it would hide the first
    // column (usually the key) from every lookup.
    size_t pos = 0;
    if (size >= 3 && std::memcmp(data, kByteOrderMark, 3) == 0) {
        pos = 3;
    }

    size_t headerCount = 0;
    pos = cutLine(data, pos, size, [&](size_t offset, size_t length) {
        m_columns[std::string(data + offset, length)].push_back(static_cast<uint32_t>(headerCount));
        ++headerCount;
    });
    // Room for a full table at once (growing by doubling would copy the cells several times);
    // a file of little but separators reserves at most half its size and grows from there.
    const size_t lines = static_cast<size_t>(std::count(data + pos, data + size, '\n')) + 1;
    m_rowStarts.reserve(lines + 1);
    m_cells.reserve(std::min(lines * headerCount, (size - pos) / 2 + 1));
    while (pos < size) {
        m_rowStarts.push_back(static_cast<uint32_t>(m_cells.size()));
        size_t field = 0;
        pos = cutLine(data, pos, size, [&](size_t offset, size_t length) {
            // Surplus fields have no column.
            if (field++ < headerCount) {
                m_cells.push_back(Cell{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
            }
        });
    }
    m_rowStarts.push_back(static_cast<uint32_t>(m_cells.size()));
    return true;
}

int CParserResFile::getLineCount() const
{
    return m_rowStarts.empty() ? 0 : static_cast<int>(m_rowStarts.size() - 1);
}

// Of two columns of one name, a row keeps the field of the later one it reaches.
const CParserResFile::Cell* CParserResFile::findCell(int row, const std::string& column) const
{
    if (row < 0 || row >= getLineCount()) {
        return nullptr;
    }
    auto it = m_columns.find(column);
    if (it == m_columns.end()) {
        return nullptr;
    }
    const uint32_t first = m_rowStarts[static_cast<size_t>(row)];
    const uint32_t count = m_rowStarts[static_cast<size_t>(row) + 1] - first;
    // Positions ascend; a damaged header may repeat one name thousands of times, so the last
    // position the row reaches is found by halving, not by a walk per lookup.
    const std::vector<uint32_t>& positions = it->second;
    const auto past = std::lower_bound(positions.begin(), positions.end(), count);
    if (past == positions.begin()) {
        return nullptr;
    }
    return &m_cells[first + *(past - 1)];
}

int CParserResFile::getIntValue(int row, const std::string& column) const
{
    const Cell* cell = findCell(row, column);
    if (cell == nullptr) {
        return 0;
    }
    const char* begin = m_bytes.data() + cell->offset;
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
    return std::string(m_bytes.data() + cell->offset, cell->length);
}

bool CParserResFile::isBlankRow(int row) const
{
    if (row < 0 || row >= getLineCount()) {
        return false;
    }
    const size_t first = m_rowStarts[static_cast<size_t>(row)];
    const size_t last = m_rowStarts[static_cast<size_t>(row) + 1];
    for (size_t i = first; i < last; ++i) {
        if (m_cells[i].length != 0) {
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
