#ifndef EXTENSIONS_GUI_CCCONTROLEXTENSION_CCCONTROLUTILS_H
#define EXTENSIONS_GUI_CCCONTROLEXTENSION_CCCONTROLUTILS_H

#include "cocoa/CCGeometry.h"

namespace engine {
namespace extension {

class CCControlUtils {
public:
    // The smallest rectangle holding both.
    static CCRect CCRectUnion(const CCRect& src1, const CCRect& src2);
};

} // namespace extension
} // namespace engine

#endif
