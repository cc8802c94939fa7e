/*
 * Each property holds one retained keyframe array: init, run by the constructor, swaps in a fresh
 * empty array, and the destructor releases it.
 */
#include "CCBReader/CCBSequenceProperty.h"

namespace engine {
namespace extension {

CCBSequenceProperty::CCBSequenceProperty()
{
    init();
}

CCBSequenceProperty::~CCBSequenceProperty()
{
    if (m_pKeyframes != nullptr) {
        m_pKeyframes->release();
    }
}

bool CCBSequenceProperty::init()
{
    if (m_pKeyframes != nullptr) {
        m_pKeyframes->release();
    }
    m_pKeyframes = new CCArray();
    return true;
}

} // namespace extension
} // namespace engine
