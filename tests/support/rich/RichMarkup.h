#ifndef TESTS_SUPPORT_RICH_RICHMARKUP_H
#define TESTS_SUPPORT_RICH_RICHMARKUP_H

#include "RichControls/CCRichProtocols.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace richtest {

// A tree as text: kind, then children in brackets; glyphs show their character, elements with an
// id show it ("a#7"). Example: root[font[g'x'],unsupported[g'y']].
std::string dumpTree(engine::extension::IRichElement* element);
std::string dumpTrees(const engine::extension::element_list_t& roots);

struct TreeCounts {
    size_t elements = 0;
    size_t glyphs = 0;
};
TreeCounts countTree(engine::extension::IRichElement* element);

// UTF-16 units of well-formed UTF-8 (a character above U+FFFF counts two).
size_t utf16Units(const std::string& utf8);

// Markups that together use every tag and every attribute value syntax.
std::vector<std::string> seedMarkups();

// One random damage of a seed: flipped bytes, inserted markup characters and references, cuts,
// repeats, deep nests, characters above U+FFFF and bytes that are not UTF-8.
std::string mutateMarkup(const std::string& seed, std::mt19937& rng);

} // namespace richtest

#endif
