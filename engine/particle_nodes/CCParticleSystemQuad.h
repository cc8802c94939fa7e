#ifndef ENGINE_PARTICLE_NODES_CCPARTICLESYSTEMQUAD_H
#define ENGINE_PARTICLE_NODES_CCPARTICLESYSTEMQUAD_H

#include "particle_nodes/CCParticleSystem.h"

namespace engine {

// The particle system that draws: one textured quad per particle in a vertex buffer, drawn
// with one indexed call. Attached to a batch node it writes into the batch's atlas instead.
class CCParticleSystemQuad : public CCParticleSystem {
public:
    CCParticleSystemQuad();
    ~CCParticleSystemQuad() override;

    static CCParticleSystemQuad* create();
    static CCParticleSystemQuad* create(const char* plistFile);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;
    // Texture coordinates of every quad over a rectangle of the texture, in points.
    void initTexCoordsWithRect(const CCRect& rect);
    void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
    void setTexture(CCTexture2D* texture) override;
    void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
    void postStep() override;
    void draw() override;
    void setBatchNode(CCParticleBatchNode* batchNode) override;
    // Above the allocation the arrays and buffers are rebuilt and the system reset; above
    // kCCParticleSystemMaxParticles or without memory the total stays (logged).
    void setTotalParticles(unsigned int tp) override;

    const ccV3F_C4B_T2F_Quad* getQuads() const { return m_pQuads; }
    const unsigned short* getIndices() const { return m_pIndices; }
    unsigned int getVertexBuffer() const { return m_pBuffersVBO[0]; }

protected:
    bool allocMemory();
    void initIndices();
    void setupVBOandVAO();
    void releaseGLObjects();

    ccV3F_C4B_T2F_Quad* m_pQuads;
    unsigned short* m_pIndices;
    unsigned int m_uVAOname;
    unsigned int m_pBuffersVBO[2];
};

} // namespace engine

#endif
