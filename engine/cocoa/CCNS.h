#ifndef ENGINE_COCOA_CCNS_H
#define ENGINE_COCOA_CCNS_H

#include "cocoa/CCGeometry.h"

namespace engine {

// Text forms as property lists store them: "{x,y}", "{w,h}" and "{{x,y},{w,h}}".
// Malformed text (null included) gives the zero constant.
CCPoint CCPointFromString(const char* pszContent);
CCSize CCSizeFromString(const char* pszContent);
CCRect CCRectFromString(const char* pszContent);

} // namespace engine

#endif
