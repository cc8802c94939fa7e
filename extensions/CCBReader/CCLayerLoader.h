#ifndef EXTENSIONS_CCBREADER_CCLAYERLOADER_H
#define EXTENSIONS_CCBREADER_CCLAYERLOADER_H

#include "CCBReader/CCNodeLoader.h"

namespace engine {
namespace extension {

// Layers: their input switches on top of what every node has.
class CCLayerLoader : public CCNodeLoader {
public:
    static CCLayerLoader* loader();

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
};

// A menu takes no property of its own.
class CCMenuLoader : public CCLayerLoader {
public:
    static CCMenuLoader* loader();

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
