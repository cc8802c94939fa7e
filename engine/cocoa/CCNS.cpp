/*
 * Parses the brace forms of points, sizes and rectangles with string searches and atof.
 * splitWithForm extracts the two numbers between one pair of braces. CCRectFromString first strips
 * the outer braces, splits the rest at the comma after the first closing brace, and hands each
 * half to splitWithForm. Any failure returns the zero constant, but a piece that is not a number
 * still parses, as 0.
 */
#include "cocoa/CCNS.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {

namespace {

typedef std::vector<std::string> strArray;

// Reads the first "{a,b}" of the text into two pieces; text around it is ignored.
bool splitWithForm(const char* pStr, strArray& strs)
{
    strs.clear();
    if (pStr == nullptr || pStr[0] == '\0') {
        return false;
    }
    const std::string content = pStr;

    // Only the first '{' and the first '}' are used: "a{1,2}b" reads as 1 and 2, and "{1,2" fails.
    const size_t nPosLeft = content.find('{');
    const size_t nPosRight = content.find('}');
    if (nPosLeft == std::string::npos || nPosRight == std::string::npos || nPosLeft > nPosRight) {
        return false;
    }

    const std::string pointStr = content.substr(nPosLeft + 1, nPosRight - nPosLeft - 1);
    // Nested braces are rejected: in "{{1,2}}" the piece "{1,2" still holds a '{'.
    if (pointStr.empty() || pointStr.find_first_of("{}") != std::string::npos) {
        return false;
    }

    size_t start = 0;
    // Splits at every comma, so "{1,2,3}" yields three pieces and fails the count check below.
    for (;;) {
        const size_t comma = pointStr.find(',', start);
        if (comma == std::string::npos) {
            strs.push_back(pointStr.substr(start));
            break;
        }
        strs.push_back(pointStr.substr(start, comma - start));
        start = comma + 1;
    }

    // Pieces keep their surrounding spaces: "{3, 4}" gives "3" and " 4", which atof accepts. An
    // empty piece, as in "{,2}", fails.
    if (strs.size() != 2 || strs[0].empty() || strs[1].empty()) {
        strs.clear();
        return false;
    }
    return true;
}

} // namespace

CCRect CCRectFromString(const char* pszContent)
{
    if (pszContent == nullptr) {
        return CCRectZero;
    }
    const std::string content = pszContent;

    const size_t nPosLeft = content.find('{');
    size_t nPosRight = content.find('}');
    // Advances to the third '}'. For "{{1,2},{3,4}}" the braces close at 5, 11 and 12, so
    // nPosRight becomes 12, and text with fewer than three closing braces gives npos.
    for (int i = 1; i < 3 && nPosRight != std::string::npos; ++i) {
        nPosRight = content.find('}', nPosRight + 1);
    }
    // A brace order such as "}}}{" would otherwise give a negative span.
    if (nPosLeft == std::string::npos || nPosRight == std::string::npos || nPosLeft > nPosRight) {
        return CCRectZero;
    }

    // In that example inner is "{1,2},{3,4}".
    const std::string inner = content.substr(nPosLeft + 1, nPosRight - nPosLeft - 1);
    const size_t nPointEnd = inner.find('}');
    if (nPointEnd == std::string::npos) {
        return CCRectZero;
    }
    // The comma after the first '}' is the one between origin and size, since the comma inside
    // "{1,2}" lies before it; in the example nPointEnd is 4 and nComma is 5.
    const size_t nComma = inner.find(',', nPointEnd);
    if (nComma == std::string::npos) {
        return CCRectZero;
    }

    const std::string originPart = inner.substr(0, nComma);
    const std::string sizePart = inner.substr(nComma + 1);

    strArray originInfo;
    strArray sizeInfo;
    if (!splitWithForm(originPart.c_str(), originInfo) || !splitWithForm(sizePart.c_str(), sizeInfo)) {
        return CCRectZero;
    }
    // atof gives 0 for text that is not a number, so "{{a,b},{3,4}}" yields a rect at the origin
    // with size 3 by 4.
    return CCRect(static_cast<float>(atof(originInfo[0].c_str())), static_cast<float>(atof(originInfo[1].c_str())),
                  static_cast<float>(atof(sizeInfo[0].c_str())), static_cast<float>(atof(sizeInfo[1].c_str())));
}

CCPoint CCPointFromString(const char* pszContent)
{
    strArray strs;
    if (!splitWithForm(pszContent, strs)) {
        return CCPointZero;
    }
    return CCPoint(static_cast<float>(atof(strs[0].c_str())), static_cast<float>(atof(strs[1].c_str())));
}

CCSize CCSizeFromString(const char* pszContent)
{
    strArray strs;
    if (!splitWithForm(pszContent, strs)) {
        return CCSizeZero;
    }
    return CCSize(static_cast<float>(atof(strs[0].c_str())), static_cast<float>(atof(strs[1].c_str())));
}

} // namespace engine
