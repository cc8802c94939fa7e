#include "CCBReader/CCBKeyframe.h"

namespace engine {
namespace extension {

CCBKeyframe::~CCBKeyframe()
{
    if (m_pValue != nullptr) {
        m_pValue->release();
    }
}

void CCBKeyframe::setValue(CCObject* pValue)
{
    // Retain first: the new value may be the one held now.
    if (pValue != nullptr) {
        pValue->retain();
    }
    if (m_pValue != nullptr) {
        m_pValue->release();
    }
    m_pValue = pValue;
}

} // namespace extension
} // namespace engine
