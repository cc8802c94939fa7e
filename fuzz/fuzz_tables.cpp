// fuzz_tables: the first byte picks one of the 29 table files, the rest is that file. It is
// loaded through its table in a temporary resource root, then every key of it is looked up,
// the equipment views are built at a few levels and every cell goes through the reward readers.
#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/ResCommonFunc.h"
#include "Common/ResourceControl.h"
#include "TableRecords.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCFileUtilsLinux.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One resource root for the whole run, removed by the system's temporary-file cleaning.
const std::string& ResourceRoot()
{
    // The root is built once. If mkdtemp fails, a fixed folder is used instead. The resource root
    // and writable folder are set before the startup search paths are applied. The result ends in
    // a slash, so callers append "configuration/".
    static const std::string root = [] {
        char pattern[] = "/tmp/fuzz_tables.XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string base = made == nullptr ? std::string("/tmp/fuzz_tables") : std::string(made);
        std::filesystem::create_directories(base + "/res/configuration");
        std::filesystem::create_directories(base + "/writable");
        engine::CCFileUtilsLinux::setResourceRoot(base + "/res");
        engine::CCFileUtilsLinux::setWritableFolder(base + "/writable");
        ApplyStartupSearchPaths();
        return base + "/res/";
    }();
    return root;
}

// The names of the first line, for reading every cell.
std::vector<std::string> HeaderNames(std::string bytes)
{
    // A leading UTF-8 byte order mark is dropped so that the first column name matches.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    // Only the first line is kept. With no newline, find gives npos and the whole text remains.
    bytes = bytes.substr(0, bytes.find('\n'));
    // A line ending in CRLF loses its carriage return, so the last column name has no stray byte.
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    std::vector<std::string> names;
    // Column names are separated by tabs.
    SplitString(bytes, "\t", names);
    return names;
}

// Parses the file and puts every cell of every named column through both reward readers. Three
// files are then checked through their own resources. Every other file with a record table must
// find a record for the key of each non-blank row.
void LookUpEveryKey(const std::string& file, const std::string& path, const std::vector<std::string>& columns)
{
    CParserResFile reader;
    // A file the parser rejects skips all later checks.
    if (!reader.parser(path)) {
        return;
    }
    for (int row = 0; row < reader.getLineCount(); ++row) {
        for (const std::string& column : columns) {
            // Every cell goes through both reward readers, whatever its column holds.
            const std::string cell = reader.getStringValue(row, column);
            std::vector<REWARD_INFOR> rewards;
            parserRewardInforFromResource(cell, rewards);
            std::vector<REWARD_INFOR_D> pairs;
            parserFestivalInforFromResource(cell, pairs);
        }
    }
    CResourceControl registry;
    // The three files handled on their own return before the generic record check.
    if (file == "DictionaryConfig.txt") {
        CResDirtyWords* words = CResourceControl::getInstance()->getResDirtyWords();
        words->initRes();
        for (int i = 0; i <= words->getWordsCount(); ++i) {
            const std::string word = words->getWords(i);
            (void)FilterDirtyWords(word + word);
            (void)IsNameValid(word.c_str(), 7);
        }
        return;
    }
    if (file == "RankNameConfig.txt") {
        CResRandName* names = registry.getResRandName();
        names->initRes();
        for (int i = 0; i <= names->getNameCount(); ++i) {
            (void)GetTextCount(names->getName(i).c_str());
        }
        return;
    }
    if (file == "ErrorCodeConfig.txt") {
        CResErrorCodeConfig* errors = registry.getResErrorCode();
        errors->initRes();
        for (int row = 0; row < reader.getLineCount(); ++row) {
            (void)errors->convertToString(reader.getIntValue(row, "errorcode"));
        }
        return;
    }
    // Files with no record table end here.
    std::unique_ptr<TableRecords> records = MakeTableRecords(file);
    if (!records) {
        return;
    }
    records->initRes();
    // Key column per file. Files not named here use "id".
    const std::string key = file == "JobDesConfig.txt"            ? "jobId"
                            : file == "SkillViewConfig.txt"       ? "baseId"
                            : file == "PayProductConfig.txt"      ? "productId"
                            : file == "ActivityRewardsConfig.txt" ? "type"
                            : file == "FestivalRewardConfig.txt"  ? "itemid"
                                                                  : "id";
    // Each non-blank row's key must find a non-empty record, or the run aborts.
    for (int row = 0; row < reader.getLineCount(); ++row) {
        if (!reader.isBlankRow(row) && records->record(reader.getIntValue(row, key)).empty()) {
            std::abort();
        }
    }
    if (file == "EquipConfig.txt") {
        CResEquipment* equipment = registry.getResEquipment();
        equipment->initRes();
        // Levels include 0 and the largest int as edges.
        for (int level : {0, 30, 40, 2147483647}) {
            // Every id the art view lists must resolve to an equipment entry.
            for (int id : equipment->getArtEquipView(level)) {
                if (equipment->getEquitment(id) == nullptr) {
                    std::abort();
                }
            }
            (void)equipment->getSuitView(level);
            (void)equipment->getSuitMapView(level, 0);
            (void)equipment->getSuitViewBySuitId(7, level, true);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte.
    if (size == 0) {
        return 0;
    }
    const auto& files = CResourceControl::tableFiles();
    // The first byte modulo the list size picks the file. For example, with 29 names, byte 30
    // picks index 1.
    const std::string file = files[data[0] % files.size()];
    const std::string path = ResourceRoot() + "configuration/" + file;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    // The cache is purged before the lookup so it sees the new file. It is purged again after
    // removal so the deleted path is not remembered.
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    // Column names come from the raw input bytes, not from the parser.
    LookUpEveryKey(file, path, HeaderNames(std::string(reinterpret_cast<const char*>(data + 1), size - 1)));
    std::filesystem::remove(path);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    return 0;
}
