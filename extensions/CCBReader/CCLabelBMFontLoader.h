/*
 * Declares the loader for bitmap-font labels. It provides a factory plus overrides for the colour,
 * byte, blend, font-file and text property types. Each override matches one property name and
 * forwards the rest to CCNodeLoader.
 */
#ifndef EXTENSIONS_CCBREADER_CCLABELBMFONTLOADER_H
#define EXTENSIONS_CCBREADER_CCLABELBMFONTLOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// Bitmap-font labels; the font path arrives joined to the layout's root path.
class CCLabelBMFontLoader : public CCNodeLoader {
public:
    // Autoreleased factory for registering with the reader.
    static CCLabelBMFontLoader* loader();

protected:
    // Ignores both arguments and returns a new default label.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                   CCBReader* pCCBReader) override;
    void onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pFntFile,
                                 CCBReader* pCCBReader) override;
    void onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
                              CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
