#ifndef EXTENSIONS_CCBREADER_CCBFILELOADER_H
#define EXTENSIONS_CCBREADER_CCBFILELOADER_H

#include "CCBReader/CCNodeLoader.h"
#include "base_nodes/CCNode.h"

namespace engine {
namespace extension {

// Stands in the tree for an embedded layout until the reader splices the layout's root in.
class CCBFile : public CCNode {
public:
    CCBFile() = default;
    ~CCBFile() override;
    CCBFile(const CCBFile&) = delete;
    CCBFile& operator=(const CCBFile&) = delete;

    static CCBFile* create();

    CCNode* getCCBFileNode() const { return m_pCCBFileNode; }
    // Retains the new root and releases the old one; null clears it.
    void setCCBFileNode(CCNode* pNode);

private:
    CCNode* m_pCCBFileNode = nullptr;
};

class CCBFileLoader : public CCNodeLoader {
public:
    static CCBFileLoader* loader();

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCNode* pCCBFileNode,
                                 CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
