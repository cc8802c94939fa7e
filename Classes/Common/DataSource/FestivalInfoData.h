#ifndef CLASSES_COMMON_DATASOURCE_FESTIVALINFODATA_H
#define CLASSES_COMMON_DATASOURCE_FESTIVALINFODATA_H

#include <string>

// The icons of the three festival kinds. No state.
class CFestivalInfoData {
public:
    // "" for a kind other than 1 to 3.
    std::string _getFestivalInfoBuffIconPath(int kind) const;
    std::string _getFestivalInfoContentIconPath(int kind) const;
    void clear() {}
};

#endif
