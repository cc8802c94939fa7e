/*
 * Declares the tile atlas node, which joins the colour and opacity handling of CCNodeRGBA with the
 * texture protocol. The atlas, blend function, tile counts and colour uniform it keeps are set up
 * by initWithTexture and the protected helpers it calls.
 */
#ifndef ENGINE_BASE_NODES_CCATLASNODE_H
#define ENGINE_BASE_NODES_CCATLASNODE_H

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"

namespace engine {

class CCTexture2D;
class CCTextureAtlas;

// Equal tiles cut from one texture, drawn from one atlas in one call and tinted through a
// shader uniform. Subclasses fill the quads.
class CCAtlasNode : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCAtlasNode();
    ~CCAtlasNode() override;

    bool initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    void draw() override;
    void setOpacity(unsigned char opacity) override;
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
    bool isOpacityModifyRGB() override;

    virtual CCTextureAtlas* getTextureAtlas();
    virtual void setTextureAtlas(CCTextureAtlas* textureAtlas);
    ccBlendFunc getBlendFunc() override;
    void setBlendFunc(ccBlendFunc blendFunc) override;
    virtual unsigned int getQuadsToDraw();
    virtual void setQuadsToDraw(unsigned int quadsToDraw);
    // Empty in this class; a subclass writes its quads into the atlas.
    virtual void updateAtlasValues();
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;

    // Read only when tiles are counted during initWithTexture, so set it before that call.
    void setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor);
    bool isIgnoreContentScaleFactor() const { return m_bIgnoreContentScaleFactor; }
    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    unsigned int m_uItemsPerRow;
    unsigned int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    // The colour as the caller set it, before any scaling by opacity.
    ccColor3B m_tColorUnmodified;
    CCTextureAtlas* m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    ccBlendFunc m_tBlendFunc;
    // How many quads draw passes to the atlas, starting from index 0.
    unsigned int m_uQuadsToDraw;
    // -1 when no shader program was found.
    int m_nUniformColor;
    bool m_bIgnoreContentScaleFactor;
};

} // namespace engine

#endif
