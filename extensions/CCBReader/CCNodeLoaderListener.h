#ifndef EXTENSIONS_CCBREADER_CCNODELOADERLISTENER_H
#define EXTENSIONS_CCBREADER_CCNODELOADERLISTENER_H

namespace engine {

class CCNode;

namespace extension {

class CCNodeLoader;

// Told once a node's layout record, its members and its descendants are complete.
class CCNodeLoaderListener {
public:
    virtual ~CCNodeLoaderListener() = default;
    virtual void onNodeLoaded(CCNode* pNode, CCNodeLoader* pNodeLoader) = 0;
};

} // namespace extension
} // namespace engine

#endif
