#ifndef CLASSES_COMMON_RESDIRTYWORDS_H
#define CLASSES_COMMON_RESDIRTYWORDS_H

#include "Common/ResTableMap.h"

#include <string>

// The forbidden words of "DictionaryConfig.txt" by id; position i is the word of id i + 1.
class CResDirtyWords {
public:
    CResDirtyWords();
    ~CResDirtyWords();

    bool initRes();
    // The word whose id is position + 1; "" when there is none.
    std::string getWords(int position) const;
    int getWordsCount() const;
    // Every word in ascending id, for the checks that must not miss one behind a gap.
    const ResTableMap<int, std::string>& getWordMap() const { return m_words; }

private:
    ResTableMap<int, std::string> m_words;
};

#endif
