#ifndef EXTENSIONS_CCBREADER_CCBSEQUENCEPROPERTY_H
#define EXTENSIONS_CCBREADER_CCBSEQUENCEPROPERTY_H

#include "cocoa/CCArray.h"
#include "cocoa/CCObject.h"

#include <string>

namespace engine {
namespace extension {

// One animated property of a node in one timeline, or one channel of a timeline (empty
// name, type 0). Owns its keyframes, which stand in ascending time.
class CCBSequenceProperty : public CCObject {
public:
    CCBSequenceProperty();
    ~CCBSequenceProperty() override;
    CCBSequenceProperty(const CCBSequenceProperty&) = delete;
    CCBSequenceProperty& operator=(const CCBSequenceProperty&) = delete;

    virtual bool init();

    const char* getName() const { return m_name.c_str(); }
    void setName(const char* pName) { m_name = pName != nullptr ? pName : ""; }
    int getType() const { return m_nType; }
    void setType(int nType) { m_nType = nType; }
    // Callers append to it directly.
    CCArray* getKeyframes() const { return m_pKeyframes; }

private:
    std::string m_name;
    int m_nType = 0;
    CCArray* m_pKeyframes = nullptr;
};

} // namespace extension
} // namespace engine

#endif
