#ifndef CLASSES_COMMON_COMMONFUNC_H
#define CLASSES_COMMON_COMMONFUNC_H

#include "ccTypes.h"

#include <string>
#include <vector>

// printf into a string of any length. The format must be a literal (checked at compile
// time), so no table or server text can become a format. An encoding error gives "".
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "#rrggbb" in lower-case hexadecimal, for rich-text markup.
std::string ColorToHtmlString(engine::ccColor3B color);

// Display colour of an equipment quality (1 white to 5 orange); yellow for any other.
engine::ccColor3B GetEquipmentColor(int quality);
// Display colour of a gem kind (1 red, 2 green, 3 blue); yellow for any other.
engine::ccColor3B GetGemmentColor(int kind);
// Colour of an equipment-chip item (9001 to 9004); the default for every other id.
engine::ccColor3B GetEquipChipColor(int itemId, const engine::ccColor3B& defaultColor);

struct VERSION_INFOR {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The first three "."-separated numbers; 1, 0, 0 when the text has fewer than three pieces.
VERSION_INFOR convertVersion(const std::string& text);

// Appends the pieces of text between separators (one character) to output, which is not
// cleared. An empty text gives nothing; a separator at the very end adds no empty piece.
void SplitString(const std::string& text, const std::string& separator, std::vector<std::string>& output);

// Escapes & < > ' and " as entities, so player text stays text inside rich-text markup.
std::string ConvertHTMLStr(const std::string& text);

// The number of UTF-8 characters of a text (null counts 0); each counts 1 whatever its width.
// A byte that cannot begin a character counts as one; a character cut short by the end counts
// as one and ends the walk.
int GetTextCount(const char* text);

// 0 valid; 1 no characters; 2 more characters than limit; 3 a character longer than three
// bytes, text that is not well-formed UTF-8, or a forbidden word.
int IsNameValid(const char* name, int limit);

// Whether the text holds a forbidden word of the registry's word table, byte for byte.
bool IsExistDirtyWords(const std::string& text);

// The text with every occurrence of each forbidden word overwritten by one "*" per byte, word
// after word in ascending id, each on the copy the words before it masked.
std::string FilterDirtyWords(const std::string& text);

#endif
