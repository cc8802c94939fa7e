/*
 * Implements the shared particle atlas. The factory builds the node and its atlas and autoreleases
 * the node on success; the node holds the atlas for its whole lifetime. A system hides a dead
 * particle's quad through disableParticle, and the texture calls pass straight through to the
 * atlas.
 */
#include "particle_nodes/CCParticleBatchNode.h"

#include "ccMacros.h"
#include "textures/CCTextureAtlas.h"

namespace engine {

CCParticleBatchNode::CCParticleBatchNode() : m_pTextureAtlas(nullptr) {}

CCParticleBatchNode::~CCParticleBatchNode()
{
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

CCParticleBatchNode* CCParticleBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    auto* pRet = new CCParticleBatchNode();
    if (pRet->initWithTexture(tex, capacity)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// The atlas is stored before its own init runs, so when init fails the factory's delete still
// releases it through the destructor.
bool CCParticleBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity)
{
    m_pTextureAtlas = new CCTextureAtlas();
    return m_pTextureAtlas->initWithTexture(tex, capacity);
}

void CCParticleBatchNode::disableParticle(unsigned int particleIndex)
{
    // The index is checked against capacity, not against the number of quads in use, so any slot
    // the atlas holds can be hidden.
    if (particleIndex >= m_pTextureAtlas->getCapacity()) {
        return;
    }
    ccV3F_C4B_T2F_Quad* quad = &m_pTextureAtlas->getQuads()[particleIndex];
    quad->br.vertices.x = quad->br.vertices.y = 0.0f;
    quad->tr.vertices.x = quad->tr.vertices.y = 0.0f;
    quad->tl.vertices.x = quad->tl.vertices.y = 0.0f;
    quad->bl.vertices.x = quad->bl.vertices.y = 0.0f;
}

CCTexture2D* CCParticleBatchNode::getTexture()
{
    return m_pTextureAtlas->getTexture();
}

void CCParticleBatchNode::setTexture(CCTexture2D* texture)
{
    m_pTextureAtlas->setTexture(texture);
}

} // namespace engine
