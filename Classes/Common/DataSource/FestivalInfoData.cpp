/*
 * Two fixed switches map a festival kind to its buff icon file and its content icon file; kind 1,
 * for example, gives img_845.png and img_861.png.
 */
#include "FestivalInfoData.h"

std::string CFestivalInfoData::_getFestivalInfoBuffIconPath(int kind) const
{
    switch (kind) {
    case 1:
        return "img_845.png";
    case 2:
        return "img_843.png";
    case 3:
        return "img_844.png";
    default:
        return "";
    }
}

std::string CFestivalInfoData::_getFestivalInfoContentIconPath(int kind) const
{
    switch (kind) {
    case 1:
        return "img_861.png";
    case 2:
        return "img_860.png";
    case 3:
        return "img_862.png";
    default:
        return "";
    }
}
