/*
 * Builds quad particle systems and applies their layout properties. createCCNode makes the system,
 * and each overridden handler compares the property name against the particle settings of its
 * type. Each setting is applied through the node's setter, and every other name goes to the base
 * handler of the same type. Value-and-variance properties arrive as two-element arrays whose first
 * entry is the value and second the variance.
 */
#include "CCBReader/CCParticleSystemQuadLoader.h"

#include "particle_nodes/CCParticleSystemQuad.h"

#include <cstring>

namespace engine {
namespace extension {

CCParticleSystemQuadLoader* CCParticleSystemQuadLoader::loader()
{
    // Autoreleased; a library that registers it retains it.
    auto* loader = new CCParticleSystemQuadLoader();
    loader->autorelease();
    return loader;
}

CCNode* CCParticleSystemQuadLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    // Needs neither the parent nor the reader, since every particle setting arrives later through
    // the handlers.
    return CCParticleSystemQuad::create();
}

void CCParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent,
                                                                const char* pPropertyName, int pIntegerLabeled,
                                                                CCBReader* pCCBReader)
{
    // The cast is sound only because this loader's nodes come from createCCNode above; each
    // handler below relies on that.
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // Labeled integers are passed to the node unchanged, so the node decides what each mode number
    // means.
    if (std::strcmp(pPropertyName, "emitterMode") == 0) {
        node->setEmitterMode(pIntegerLabeled);
    } else {
        CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled, pCCBReader);
    }
}

void CCParticleSystemQuadLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                       CCPoint pPoint, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // Both point settings go straight to the node. Any other point name, such as a position
    // handled by the base, falls through to the base handler.
    if (std::strcmp(pPropertyName, "posVar") == 0) {
        node->setPosVar(pPoint);
    } else if (std::strcmp(pPropertyName, "gravity") == 0) {
        node->setGravity(pPoint);
    } else {
        CCNodeLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
    }
}

void CCParticleSystemQuadLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                       float pFloat, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // Name matches are exact and case-sensitive; a name differing only in case falls through to
    // the base.
    if (std::strcmp(pPropertyName, "emissionRate") == 0) {
        node->setEmissionRate(pFloat);
    } else if (std::strcmp(pPropertyName, "duration") == 0) {
        node->setDuration(pFloat);
    } else {
        CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
    }
}

void CCParticleSystemQuadLoader::onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                         int pInteger, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // Example: 500 becomes 500u, while any negative such as -3 becomes 0xFFFFFFFFu instead of
    // wrapping to 4294967293u.
    if (std::strcmp(pPropertyName, "totalParticles") == 0) {
        // The system's own cap refuses a count past it (and a negative one) with a log line.
        node->setTotalParticles(pInteger < 0 ? 0xFFFFFFFFu : static_cast<unsigned int>(pInteger));
    } else {
        CCNodeLoader::onHandlePropTypeInteger(pNode, pParent, pPropertyName, pInteger, pCCBReader);
    }
}

void CCParticleSystemQuadLoader::onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                          float* pFoatVar, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // Example: "life" with {2.0, 0.5} sets the life to 2.0 and its variance to 0.5; the same
    // pattern holds for every name below.
    if (std::strcmp(pPropertyName, "life") == 0) {
        node->setLife(pFoatVar[0]);
        node->setLifeVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "startSize") == 0) {
        node->setStartSize(pFoatVar[0]);
        node->setStartSizeVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "endSize") == 0) {
        node->setEndSize(pFoatVar[0]);
        node->setEndSizeVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "startSpin") == 0) {
        node->setStartSpin(pFoatVar[0]);
        node->setStartSpinVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "endSpin") == 0) {
        node->setEndSpin(pFoatVar[0]);
        node->setEndSpinVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "angle") == 0) {
        node->setAngle(pFoatVar[0]);
        node->setAngleVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "speed") == 0) {
        node->setSpeed(pFoatVar[0]);
        node->setSpeedVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "tangentialAccel") == 0) {
        node->setTangentialAccel(pFoatVar[0]);
        node->setTangentialAccelVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "radialAccel") == 0) {
        node->setRadialAccel(pFoatVar[0]);
        node->setRadialAccelVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "startRadius") == 0) {
        node->setStartRadius(pFoatVar[0]);
        node->setStartRadiusVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "endRadius") == 0) {
        node->setEndRadius(pFoatVar[0]);
        node->setEndRadiusVar(pFoatVar[1]);
    } else if (std::strcmp(pPropertyName, "rotatePerSecond") == 0) {
        node->setRotatePerSecond(pFoatVar[0]);
        node->setRotatePerSecondVar(pFoatVar[1]);
    } else {
        // Any name not matched above goes to the base handler, which decides what an unknown name
        // does.
        CCNodeLoader::onHandlePropTypeFloatVar(pNode, pParent, pPropertyName, pFoatVar, pCCBReader);
    }
}

void CCParticleSystemQuadLoader::onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                            ccColor4F* pCCColor4FVar, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // The two colours are the base colour at index 0 and its variance at index 1, as the parse
    // step lays them out.
    if (std::strcmp(pPropertyName, "startColor") == 0) {
        node->setStartColor(pCCColor4FVar[0]);
        node->setStartColorVar(pCCColor4FVar[1]);
    } else if (std::strcmp(pPropertyName, "endColor") == 0) {
        node->setEndColor(pCCColor4FVar[0]);
        node->setEndColorVar(pCCColor4FVar[1]);
    } else {
        CCNodeLoader::onHandlePropTypeColor4FVar(pNode, pParent, pPropertyName, pCCColor4FVar, pCCBReader);
    }
}

void CCParticleSystemQuadLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                           ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // Only the exact name "blendFunc" is applied here; other blend properties reach the base
    // handler.
    if (std::strcmp(pPropertyName, "blendFunc") == 0) {
        node->setBlendFunc(pCCBlendFunc);
    } else {
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
    }
}

void CCParticleSystemQuadLoader::onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                         CCTexture2D* pCCTexture2D, CCBReader* pCCBReader)
{
    auto* node = static_cast<CCParticleSystemQuad*>(pNode);
    // The texture pointer is handed straight to the node's setter, which keeps it for drawing.
    if (std::strcmp(pPropertyName, "texture") == 0) {
        node->setTexture(pCCTexture2D);
    } else {
        CCNodeLoader::onHandlePropTypeTexture(pNode, pParent, pPropertyName, pCCTexture2D, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
