#ifndef EXTENSIONS_RICHCONTROLS_CCRICHATLAS_H
#define EXTENSIONS_RICHCONTROLS_CCRICHATLAS_H

#include "RichControls/CCRichProtocols.h"
#include "base_nodes/CCAtlasNode.h"

#include <vector>

namespace engine {
namespace extension {

// Draws every appended element of one texture and one colour as quads of one atlas node, in one
// call, tinted with the node's colour.
class CCRichAtlas : public CCAtlasNode, public IRichAtlas {
public:
    // The quad store's indices are 16-bit: four vertices per quad reach 65,536 here. Elements past
    // it are laid out but not drawn.
    static constexpr unsigned kMaxQuads = 16384;

    // Null when the texture is missing.
    static CCRichAtlas* create(IRichNode* node, CCTexture2D* texture, unsigned long capacity);

    explicit CCRichAtlas(IRichNode* node) : m_node(node) {}
    ~CCRichAtlas() override;

    bool initWithTexture(CCTexture2D* texture, unsigned long capacity);

    void draw() override;
    void updateAtlasValues() override;
    void appendRichElement(IRichElement* element) override;
    void resetRichElements() override;
    void updateRichRenderData() override;

    IRichNode* getRichNode() const { return m_node; }
    bool isRichDirty() const { return m_dirty; }
    const std::vector<IRichElement*>& getRichElements() const { return m_elements; }

private:
    IRichNode* m_node; // the rich node that made the atlas; outlives it
    bool m_dirty = true;
    bool m_overflowLogged = false;
    std::vector<IRichElement*> m_elements; // not owned: they belong to the rich node's tree
};

} // namespace extension
} // namespace engine

#endif
