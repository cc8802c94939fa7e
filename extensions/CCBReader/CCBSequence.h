/*
 * Describes one timeline as plain settings plus two retained channel properties, one for callbacks
 * and one for sounds, which the destructor releases.
 */
#ifndef EXTENSIONS_CCBREADER_CCBSEQUENCE_H
#define EXTENSIONS_CCBREADER_CCBSEQUENCE_H

#include "CCBReader/CCBSequenceProperty.h"
#include "cocoa/CCObject.h"

#include <string>

namespace engine {
namespace extension {

// One timeline of a layout. The channels are owned and present only when they have keyframes.
class CCBSequence : public CCObject {
public:
    CCBSequence() = default;
    ~CCBSequence() override;
    // Copying is deleted because two copies would hold the same channel pointers and each release
    // them in its destructor.
    CCBSequence(const CCBSequence&) = delete;
    CCBSequence& operator=(const CCBSequence&) = delete;

    float getDuration() const { return m_fDuration; }
    void setDuration(float fDuration) { m_fDuration = fDuration; }
    const char* getName() const { return m_name.c_str(); }
    // A null name is stored as empty; the pointer from getName stays valid only until the next
    // setName.
    void setName(const char* pName) { m_name = pName != nullptr ? pName : ""; }
    int getSequenceId() const { return m_nSequenceId; }
    void setSequenceId(int nSequenceId) { m_nSequenceId = nSequenceId; }
    // -1 when no timeline follows.
    int getChainedSequenceId() const { return m_nChainedSequenceId; }
    void setChainedSequenceId(int nChainedSequenceId) { m_nChainedSequenceId = nChainedSequenceId; }
    // Returned without a retain; a caller keeping it past this sequence must retain it.
    CCBSequenceProperty* getCallbackChannel() const { return m_pCallbackChannel; }
    // Passing nullptr drops the channel held now; passing the same one again leaves it held.
    void setCallbackChannel(CCBSequenceProperty* pCallbackChannel);
    CCBSequenceProperty* getSoundChannel() const { return m_pSoundChannel; }
    void setSoundChannel(CCBSequenceProperty* pSoundChannel);

private:
    float m_fDuration = 0.0f;
    std::string m_name;
    int m_nSequenceId = 0;
    int m_nChainedSequenceId = 0;
    CCBSequenceProperty* m_pCallbackChannel = nullptr;
    CCBSequenceProperty* m_pSoundChannel = nullptr;
};

} // namespace extension
} // namespace engine

#endif
