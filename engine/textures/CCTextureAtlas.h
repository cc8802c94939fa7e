#ifndef ENGINE_TEXTURES_CCTEXTUREATLAS_H
#define ENGINE_TEXTURES_CCTEXTUREATLAS_H

#include "ccTypes.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCTexture2D;

// Quads that all sample one texture, mirrored in a vertex buffer with a fixed index buffer
// and drawn with one indexed draw call. Indexes at or past the capacity are refused.
class CCTextureAtlas : public CCObject {
public:
    CCTextureAtlas();
    ~CCTextureAtlas() override;

    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

    // Refused (nothing changes) for an index at or past the capacity.
    void updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Refused when the atlas is full or the index is past the quads in use.
    void insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Refused for an index past the quads in use.
    void removeQuadAtIndex(unsigned int index);
    void removeAllQuads();
    void increaseTotalQuadsWith(unsigned int amount);
    // On failure the atlas holds nothing: capacity 0.
    bool resizeCapacity(unsigned int newCapacity);

    void drawQuads();
    // Draws nothing when the quads asked for reach past the capacity.
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual CCTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(CCTexture2D* texture);
    // The caller is expected to write into the array: the next draw uploads it.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    bool isDirty() const { return m_bDirty; }
    const unsigned short* getIndices() const { return m_pIndices; }

private:
    void setupIndices();
    void setupVBOandVAO();
    void mapBuffers();

    unsigned short* m_pIndices;
    unsigned int m_uVAOname;
    unsigned int m_pBuffersVBO[2];
    bool m_bDirty;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    CCTexture2D* m_pTexture;
    ccV3F_C4B_T2F_Quad* m_pQuads;

    CCTextureAtlas(const CCTextureAtlas&) = delete;
    CCTextureAtlas& operator=(const CCTextureAtlas&) = delete;
};

} // namespace engine

#endif
