#ifndef ENGINE_SUPPORT_CCUTILS_H
#define ENGINE_SUPPORT_CCUTILS_H

namespace engine {

// Smallest power of two at least x, in 32-bit arithmetic: 0 and anything above 2^31 give 0.
unsigned long ccNextPOT(unsigned long x);

} // namespace engine

#endif
