/*
 * Declares the TrueType label loader: a factory and eight property-type overrides. Each override
 * takes one or two names for CCLabelTTF and forwards the others up to CCNodeLoader. Unlike the
 * bitmap label, this label's font is set by name and size, and it also takes alignment and
 * dimensions.
 */
#ifndef EXTENSIONS_CCBREADER_CCLABELTTFLOADER_H
#define EXTENSIONS_CCBREADER_CCLABELTTFLOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// TrueType labels. Other integer-labeled names go to the float-scale handler, which refuses them.
class CCLabelTTFLoader : public CCNodeLoader {
public:
    // Autoreleased factory used at registration.
    static CCLabelTTFLoader* loader();

protected:
    // Returns a new default CCLabelTTF, ignoring parent and reader.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                   CCBReader* pCCBReader) override;
    void onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pFontTTF,
                                 CCBReader* pCCBReader) override;
    void onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloatScale,
                                    CCBReader* pCCBReader) override;
    // Maps the two alignment names onto the label's alignment enums by direct cast.
    void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pIntegerLabeled,
                                        CCBReader* pCCBReader) override;
    // Only "dimensions" is handled here.
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
