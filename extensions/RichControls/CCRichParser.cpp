#include "RichControls/CCRichParser.h"

namespace engine {
namespace extension {

int cc_transfer_hex_value(unsigned short c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace extension
} // namespace engine
