#include "CCBReader/CCData.h"

#include <cstring>

namespace engine {
namespace extension {

CCData::CCData(const unsigned char* bytes, unsigned long size) : m_nSize(size)
{
    // One byte more, so an empty buffer is still a buffer.
    m_pBytes = new unsigned char[size + 1];
    if (size > 0 && bytes != nullptr) {
        std::memcpy(m_pBytes, bytes, size);
    }
    m_pBytes[size] = 0;
}

CCData::~CCData()
{
    delete[] m_pBytes;
}

} // namespace extension
} // namespace engine
