#ifndef CLASSES_COMMON_RESCOMMONFUNC_H
#define CLASSES_COMMON_RESCOMMONFUNC_H

#include <string>
#include <vector>

// One reward of a table cell: kind (the cell's first number / 10000), id and amount.
struct REWARD_INFOR {
    int type = 0;
    int id = 0;
    int count = 0;
};

// One id-and-value pair of a table cell (attribute bonuses).
struct REWARD_INFOR_D {
    int id = 0;
    int value = 0;
};

// Cells hold entries separated by "|", each of numbers separated by "_". Both readers clear
// the output first and skip entries with too few numbers; numbers past the needed ones are
// ignored.
void parserRewardInforFromResource(const std::string& cell, std::vector<REWARD_INFOR>& output);
void parserFestivalInforFromResource(const std::string& cell, std::vector<REWARD_INFOR_D>& output);

#endif
