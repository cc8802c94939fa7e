/*
 * Loads the forbidden-word table into a map keyed by row id and reads it by zero-based position:
 * position p looks up id p + 1, and a missing id gives an empty string.
 */
#include "Common/ResDirtyWords.h"

#include "Common/ResTableLoad.h"

#include <climits>

CResDirtyWords::CResDirtyWords() = default;
CResDirtyWords::~CResDirtyWords() = default;

bool CResDirtyWords::initRes()
{
    return LoadResMap("DictionaryConfig.txt", m_words, [](const CParserResFile& file, int row, std::string& word) {
        // Cells read left to right, as they stand in the line.
        const int id = file.getIntValue(row, "id");
        file.getStringValue(row, "dictionary", word);
        return id;
    });
}

std::string CResDirtyWords::getWords(int position) const
{
    // This check comes first because position + 1 would overflow int at INT_MAX.
    if (position == INT_MAX) {
        return std::string();
    }
    const auto it = m_words.find(position + 1);
    return it == m_words.end() ? std::string() : it->second;
}

int CResDirtyWords::getWordsCount() const
{
    return static_cast<int>(m_words.size());
}
