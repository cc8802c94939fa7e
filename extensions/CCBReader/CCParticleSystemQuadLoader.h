/*
 * Declares the loader for quad particle systems, which overrides the node factory and the handlers
 * of the eight property types its settings use.
 */
#ifndef EXTENSIONS_CCBREADER_CCPARTICLESYSTEMQUADLOADER_H
#define EXTENSIONS_CCBREADER_CCPARTICLESYSTEMQUADLOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// Quad particle systems.
class CCParticleSystemQuadLoader : public CCNodeLoader {
public:
    // Hides the base loader() and returns the subclass type, so registration code needs no cast.
    static CCParticleSystemQuadLoader* loader();

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    // Each override handles its own names and passes every other name to the CCNodeLoader version
    // of the same handler.
    void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pIntegerLabeled,
                                        CCBReader* pCCBReader) override;
    void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pInteger,
                                 CCBReader* pCCBReader) override;
    // The array has two entries: a value and its variance.
    void onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float* pFoatVar,
                                  CCBReader* pCCBReader) override;
    void onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor4F* pCCColor4FVar,
                                    CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                   CCBReader* pCCBReader) override;
    void onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCTexture2D* pCCTexture2D,
                                 CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
