#include "CCBReader/CCBSequence.h"

namespace engine {
namespace extension {

namespace {
// Retain first: the new channel may be the one held now.
void replaceChannel(CCBSequenceProperty*& slot, CCBSequenceProperty* channel)
{
    if (channel != nullptr) {
        channel->retain();
    }
    if (slot != nullptr) {
        slot->release();
    }
    slot = channel;
}
} // namespace

CCBSequence::~CCBSequence()
{
    replaceChannel(m_pCallbackChannel, nullptr);
    replaceChannel(m_pSoundChannel, nullptr);
}

void CCBSequence::setCallbackChannel(CCBSequenceProperty* pCallbackChannel)
{
    replaceChannel(m_pCallbackChannel, pCallbackChannel);
}

void CCBSequence::setSoundChannel(CCBSequenceProperty* pSoundChannel)
{
    replaceChannel(m_pSoundChannel, pSoundChannel);
}

} // namespace extension
} // namespace engine
