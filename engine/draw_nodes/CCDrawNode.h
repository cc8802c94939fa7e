#ifndef ENGINE_DRAW_NODES_CCDRAWNODE_H
#define ENGINE_DRAW_NODES_CCDRAWNODE_H

#include "base_nodes/CCNode.h"

namespace engine {

// Filled polygons with an edge band or an outline, kept as coloured triangles in one vertex
// buffer and drawn with one call a frame. Shapes stay until clear().
class CCDrawNode : public CCNode {
public:
    CCDrawNode();
    ~CCDrawNode() override;

    static CCDrawNode* create();
    bool init() override;
    void draw() override;

    // Adds 9 × n − 6 vertices for n usable points (repeated neighbours and non-finite points are
    // dropped); fewer than three adds nothing. The outline is drawn when borderWidth > 0 and the
    // border colour's alpha > 0; without it the fill gets a band of one unit centred on the outline.
    void drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                     const ccColor4F& borderColor);
    // Forgets the shapes; the buffer and GL objects stay.
    void clear();

    ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const ccBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    unsigned int getBufferCount() const { return m_nBufferCount; }
    unsigned int getBufferCapacity() const { return m_uBufferCapacity; }
    const ccV2F_C4B_T2F* getBuffer() const { return m_pBuffer; }

protected:
    // False when the buffer cannot grow; nothing is added then.
    bool ensureCapacity(unsigned int count);
    void render();

    unsigned int m_uVao;
    unsigned int m_uVbo;
    unsigned int m_uBufferCapacity;
    unsigned int m_nBufferCount;
    ccV2F_C4B_T2F* m_pBuffer;
    ccBlendFunc m_sBlendFunc;
    bool m_bDirty;
};

} // namespace engine

#endif
