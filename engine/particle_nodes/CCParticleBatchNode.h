#ifndef ENGINE_PARTICLE_NODES_CCPARTICLEBATCHNODE_H
#define ENGINE_PARTICLE_NODES_CCPARTICLEBATCHNODE_H

#include "base_nodes/CCNode.h"

namespace engine {

class CCTexture2D;
class CCTextureAtlas;

// A texture atlas shared by particle systems: an attached system writes its quads into the
// atlas, from its own atlas index on, instead of into buffers of its own.
class CCParticleBatchNode : public CCNode {
public:
    CCParticleBatchNode();
    ~CCParticleBatchNode() override;

    static CCParticleBatchNode* createWithTexture(CCTexture2D* tex, unsigned int capacity);
    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);

    // Moves the quad's corners to the origin so it covers nothing. Indexes past the capacity
    // are ignored.
    void disableParticle(unsigned int particleIndex);

    CCTextureAtlas* getTextureAtlas() const { return m_pTextureAtlas; }
    CCTexture2D* getTexture();
    void setTexture(CCTexture2D* texture);

protected:
    CCTextureAtlas* m_pTextureAtlas;
};

} // namespace engine

#endif
