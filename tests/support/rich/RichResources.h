#ifndef TESTS_SUPPORT_RICH_RICHRESOURCES_H
#define TESTS_SUPPORT_RICH_RICHRESOURCES_H

#include <string>

namespace richtest {

// The picture of the image fixture: 32 x 20, its top-left 16 x 16 block white, the rest magenta.
constexpr const char* kImageFixture = "img32x20.png";
// The layout fixture: a 100 x 40 layer whose timeline "spin" (2 s) moves its one child from
// (0, 0) to (60, 0).
constexpr const char* kLayoutFixture = "box100x40.ccbi";

// Writes both fixtures into `dir` (made when missing); false with a reason in `error`.
bool writeRichResources(const std::string& dir, std::string* error);

} // namespace richtest

#endif
