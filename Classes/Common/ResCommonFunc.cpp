#include "Common/ResCommonFunc.h"

#include "Common/ParserResFile.h"

#include <string_view>

namespace {

// Calls read with the first `needed` numbers of each entry of the cell that has at least that
// many, cut as SplitString cuts (an empty piece between two separators counts, one after the
// last does not). Views into the cell: every equipment row passes here, and most cells hold
// nothing or one or two short entries.
template <size_t needed, typename Read>
void forEachEntry(std::string_view cell, Read&& read)
{
    std::string_view numbers[needed];
    size_t pos = 0;
    while (pos < cell.size()) {
        const size_t bar = cell.find('|', pos);
        const std::string_view entry = cell.substr(pos, bar == std::string_view::npos ? bar : bar - pos);
        pos = bar == std::string_view::npos ? cell.size() : bar + 1;
        size_t count = 0;
        for (size_t at = 0; at < entry.size();) {
            const size_t underscore = entry.find('_', at);
            if (count < needed) {
                numbers[count] = entry.substr(at, underscore == std::string_view::npos ? underscore : underscore - at);
            }
            ++count;
            if (underscore == std::string_view::npos) {
                break;
            }
            at = underscore + 1;
        }
        if (count >= needed) {
            read(numbers);
        }
    }
}

int numberOf(std::string_view text)
{
    return CParserResFile::parseInt(text.data(), text.data() + text.size());
}

} // namespace

void parserRewardInforFromResource(const std::string& cell, std::vector<REWARD_INFOR>& output)
{
    output.clear();
    forEachEntry<3>(cell, [&output](const std::string_view* numbers) {
        REWARD_INFOR reward;
        reward.type = numberOf(numbers[0]) / 10000;
        reward.id = numberOf(numbers[1]);
        reward.count = numberOf(numbers[2]);
        output.push_back(reward);
    });
}

void parserFestivalInforFromResource(const std::string& cell, std::vector<REWARD_INFOR_D>& output)
{
    output.clear();
    forEachEntry<2>(cell, [&output](const std::string_view* numbers) {
        REWARD_INFOR_D pair;
        pair.id = numberOf(numbers[0]);
        pair.value = numberOf(numbers[1]);
        output.push_back(pair);
    });
}
