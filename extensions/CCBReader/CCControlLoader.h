/*
 * Declares two loaders that the layout reader calls to configure control nodes. CCControlLoader
 * overrides only the check and control-event handlers and declares no createCCNode, so it serves
 * as a base. CCControlButtonLoader adds a factory and the per-state button properties, and
 * forwards unknown names to CCControlLoader. All handlers are protected and are reached through
 * the CCNodeLoader virtual interface.
 */
#ifndef EXTENSIONS_CCBREADER_CCCONTROLLOADER_H
#define EXTENSIONS_CCBREADER_CCCONTROLLOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// The base of control loaders: creates nothing itself.
class CCControlLoader : public CCNodeLoader {
public:
protected:
    // Handles "enabled" and "selected" for any CCControl subclass.
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
    // Registers the layout's control-event handler on the node when the block data is non-null.
    void onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        BlockCCControlData* pBlockCCControlData, CCBReader* pCCBReader) override;
};

// Push buttons. The suffixes |1, |2 and |3 name the normal, highlighted and disabled states (4, not 3).
class CCControlButtonLoader : public CCControlLoader {
public:
    // Returns an autoreleased instance for registration with the reader.
    static CCControlButtonLoader* loader();

protected:
    // Builds a default CCControlButton; the handlers below then apply the layout properties to it.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pString,
                                CCBReader* pCCBReader) override;
    void onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pFontTTF,
                                 CCBReader* pCCBReader) override;
    void onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloatScale,
                                    CCBReader* pCCBReader) override;
    void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
    // A null frame for one of the three background states is accepted and ignored.
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
