#include "Common/ResCommonFunc.h"

#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"

namespace {

// Calls read with the numbers of each entry of the cell that has at least `needed` of them.
template <typename Read>
void forEachEntry(const std::string& cell, size_t needed, Read&& read)
{
    std::vector<std::string> entries;
    SplitString(cell, "|", entries);
    std::vector<std::string> numbers;
    for (const std::string& entry : entries) {
        numbers.clear();
        SplitString(entry, "_", numbers);
        if (numbers.size() >= needed) {
            read(numbers);
        }
    }
}

} // namespace

void parserRewardInforFromResource(const std::string& cell, std::vector<REWARD_INFOR>& output)
{
    output.clear();
    forEachEntry(cell, 3, [&output](const std::vector<std::string>& numbers) {
        REWARD_INFOR reward;
        reward.type = CParserResFile::parseInt(numbers[0]) / 10000;
        reward.id = CParserResFile::parseInt(numbers[1]);
        reward.count = CParserResFile::parseInt(numbers[2]);
        output.push_back(reward);
    });
}

void parserFestivalInforFromResource(const std::string& cell, std::vector<REWARD_INFOR_D>& output)
{
    output.clear();
    forEachEntry(cell, 2, [&output](const std::vector<std::string>& numbers) {
        REWARD_INFOR_D pair;
        pair.id = CParserResFile::parseInt(numbers[0]);
        pair.value = CParserResFile::parseInt(numbers[1]);
        output.push_back(pair);
    });
}
