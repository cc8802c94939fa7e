#include "Common/ResCommonFunc.h"

#include "Common/CommonFunc.h"
#include "Common/ParserResFile.h"

void parserRewardInforFromResource(const std::string& cell, std::vector<REWARD_INFOR>& output)
{
    output.clear();
    std::vector<std::string> entries;
    SplitString(cell, "|", entries);
    std::vector<std::string> numbers;
    for (const std::string& entry : entries) {
        numbers.clear();
        SplitString(entry, "_", numbers);
        if (numbers.size() < 3) {
            continue;
        }
        REWARD_INFOR reward;
        reward.type = CParserResFile::parseInt(numbers[0]) / 10000;
        reward.id = CParserResFile::parseInt(numbers[1]);
        reward.count = CParserResFile::parseInt(numbers[2]);
        output.push_back(reward);
    }
}

void parserFestivalInforFromResource(const std::string& cell, std::vector<REWARD_INFOR_D>& output)
{
    output.clear();
    std::vector<std::string> entries;
    SplitString(cell, "|", entries);
    std::vector<std::string> numbers;
    for (const std::string& entry : entries) {
        numbers.clear();
        SplitString(entry, "_", numbers);
        if (numbers.size() < 2) {
            continue;
        }
        REWARD_INFOR_D pair;
        pair.id = CParserResFile::parseInt(numbers[0]);
        pair.value = CParserResFile::parseInt(numbers[1]);
        output.push_back(pair);
    }
}
