// Every table of the sample set loaded from damaged copies of its file: no crash under the
// sanitizers, and the lookups still answer for what the damaged file holds.
#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"
#include "Common/ResDirtyWords.h"
#include "Common/ResEquipment.h"
#include "Common/ResErrorCodeConfig.h"
#include "Common/ResProduct.h"
#include "Common/ResRandName.h"
#include "Common/ResSecJob.h"
#include "Common/ResourceControl.h"
#include "SampleSet.h"
#include "TableManifest.h"
#include "TableRecords.h"
#include "TempTables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// One damage of the kinds a download or an editor can do.
std::string Damage(std::string bytes, std::mt19937& random)
{
    // Picks a position from 0 to the current size inclusive, so an insert or cut can land at
    // either end.
    auto at = [&](size_t extra) {
        return std::uniform_int_distribution<size_t>(0, bytes.size() + extra)(random) % (bytes.size() + 1);
    };
    static const char* const kInserts[] = {"\t",
                                           "\r",
                                           "\n",
                                           std::string(1, '\0').c_str(),
                                           "\xFF",
                                           "\xEF\xBB\xBF",
                                           "123456789012345678901234567890",
                                           "\n\n",
                                           "-99999999999"};
    // The six damages are: cut at a position, flip one bit of one byte, insert one listed string,
    // repeat the header line as a row, prepend three fixed bytes, and erase a short run.
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:
        bytes.resize(at(0));
        break;
    case 1:
        if (!bytes.empty()) {
            bytes[at(0) % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
        }
        break;
    case 2: {
        const size_t pick = random() % (sizeof(kInserts) / sizeof(kInserts[0]));
        // Index 3 inserts a single NUL byte; it is built as a one-character string because a C
        // string would stop at that byte.
        bytes.insert(at(0), pick == 3 ? std::string(1, '\0') : std::string(kInserts[pick]));
        break;
    }
    case 3: {
        // The header once more, as a row.
        const size_t end = bytes.find('\n');
        // With no LF in the text, the whole text is appended to itself.
        bytes.insert(end == std::string::npos ? bytes.size() : end + 1,
                     bytes.substr(0, end == std::string::npos ? bytes.size() : end + 1));
        break;
    }
    case 4:
        bytes.insert(0, "\xEF\xBB\xBF");
        break;
    default:
        // Removes 0 to 15 bytes; erase stops at the end of the string.
        bytes.erase(at(0), random() % 16);
        break;
    }
    return bytes;
}

} // namespace

TEST(TableMutation, DamagedSampleFiles)
{
    TempTables tables;
    // The fixed seed makes the sequence of damages the same on every run.
    std::mt19937 random(20261214);
    for (int round = 0; round < 20; ++round) {
        for (const ManifestTable& table : TableManifest()) {
            // Each round applies two damages to a fresh copy of each sample file.
            const std::string bytes = Damage(Damage(SampleFile(table.file), random), random);
            const std::string path = tables.writePackaged(table.file, bytes);
            std::unique_ptr<TableRecords> records = MakeTableRecords(table.file);
            ASSERT_NE(records, nullptr) << table.file;
            // The result is ignored: a damaged file may fail to load, and only a crash or a wrong
            // lookup counts as a failure.
            records->initRes();
            // Every key of the damaged file answers its lookup.
            CParserResFile reader;
            // The damaged file is parsed again here, and every non-blank row's key must be
            // answered by the loaded records.
            if (reader.parser(path)) {
                for (int row = 0; row < reader.getLineCount(); ++row) {
                    if (!reader.isBlankRow(row)) {
                        const int64_t key = reader.getIntValue(row, table.key);
                        EXPECT_FALSE(records->record(key).empty()) << table.file << " key " << key;
                    }
                }
            }
        }

        CResProduct products;
        products.initRes();
        for (int i = 0; i < products.getProductCount(); ++i) {
            EXPECT_NE(products.getInfoFromId(i), nullptr);
        }
        CResSecJob jobs;
        jobs.initRes();
        for (int stage = 0; stage < 4; ++stage) {
            // The loop walks a copy of the stage's id list, and each id must resolve to a job of
            // that same stage.
            for (int id : std::vector<int>(jobs.getSecJobId(stage))) {
                ASSERT_NE(jobs.getSecJobInfo(id), nullptr);
                EXPECT_EQ(jobs.getSecJobInfo(id)->stage, stage);
            }
        }
        CResEquipment equipment;
        equipment.initRes();
        // Every id that any view returns, for these levels and suit ids, must resolve to an
        // equipment entry.
        for (int level : {0, 30, 35, 40, 45}) {
            std::vector<int> ids = equipment.getArtEquipView(level);
            const std::vector<int> suit = equipment.getSuitView(level);
            ids.insert(ids.end(), suit.begin(), suit.end());
            for (int suitId : {0, 7, 8}) {
                for (const auto& [s, pieces] : equipment.getSuitMapView(level, suitId)) {
                    ids.insert(ids.end(), pieces.begin(), pieces.end());
                }
                const std::vector<int> byId = equipment.getSuitViewBySuitId(suitId, level, level % 2 == 0);
                ids.insert(ids.end(), byId.begin(), byId.end());
            }
            for (int id : ids) {
                EXPECT_NE(equipment.getEquitment(id), nullptr) << id;
            }
        }

        // The word, fragment and error tables.
        for (const char* file : {"DictionaryConfig.txt", "RankNameConfig.txt", "ErrorCodeConfig.txt"}) {
            // Damaged copies of these three files are written before the shared dirty-word table
            // and the name and error tables are loaded.
            tables.writePackaged(file, Damage(Damage(SampleFile(file), random), random));
        }
        CResDirtyWords& words = *CResourceControl::getInstance()->getResDirtyWords();
        words.initRes();
        // Each non-empty word without '*' must be found inside a longer text, and filtering must
        // leave no copy of it.
        for (int i = 0; i <= words.getWordsCount(); ++i) {
            const std::string word = words.getWords(i);
            if (!word.empty() && word.find('*') == std::string::npos) {
                EXPECT_TRUE(IsExistDirtyWords("x" + word + "x"));
                EXPECT_EQ(FilterDirtyWords(word).find(word), std::string::npos);
            }
        }
        CResRandName names;
        names.initRes();
        // Damaged ids may leave gaps: positions read what their ids hold, or "".
        for (int i = -1; i <= names.getNameCount(); ++i) {
            (void)names.getName(i);
        }
        CResErrorCodeConfig errors;
        errors.initRes();
        EXPECT_GE(errors.getCount(), 0);
    }
    // The shared dirty-word instance is loaded once more at the end, while tables is still in
    // scope.
    CResourceControl::getInstance()->getResDirtyWords()->initRes();
}
