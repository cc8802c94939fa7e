#ifndef EXTENSIONS_CCBREADER_CCBANIMATIONMANAGER_H
#define EXTENSIONS_CCBREADER_CCBANIMATIONMANAGER_H

#include "CCBReader/CCBKeyframe.h"
#include "CCBReader/CCBSequence.h"
#include "CCBReader/CCBTimelineActions.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

#include <string>

namespace engine {

class CCActionInterval;
class CCNode;
class CCObject;

namespace extension {

// Told the name of each timeline that completes.
class CCBAnimationManagerDelegate {
public:
    virtual ~CCBAnimationManagerDelegate() = default;
    virtual void onSequenceCompleted(const char* name) = 0;
};

// The timelines of one layout file, the values the file gave each animated node, and (for
// script-controlled files) the names the reader collected. Nodes are keyed by address and
// not retained: the layout's node tree outlives the reads that fill this.
class CCBAnimationManager : public CCObject {
public:
    CCBAnimationManager();
    ~CCBAnimationManager() override;
    CCBAnimationManager(const CCBAnimationManager&) = delete;
    CCBAnimationManager& operator=(const CCBAnimationManager&) = delete;

    virtual bool init();

    // The file's timelines in file order; the reader appends to it.
    CCArray* getSequences() const { return m_pSequences; }
    void setSequences(CCArray* seqs);
    // The first timeline in file order with this exact name, or -1.
    int getSequenceId(const char* pSequenceName);
    // The first timeline with this id, or null.
    CCBSequence* getSequence(int nSequenceId);

    int getAutoPlaySequenceId() const { return m_nAutoPlaySequenceId; }
    void setAutoPlaySequenceId(int autoPlaySequenceId) { m_nAutoPlaySequenceId = autoPlaySequenceId; }

    CCNode* getRootNode() const { return m_pRootNode; }
    void setRootNode(CCNode* pRootNode) { m_pRootNode = pRootNode; }
    const CCSize& getRootContainerSize() const { return m_rootContainerSize; }
    void setRootContainerSize(const CCSize& rootContainerSize) { m_rootContainerSize = rootContainerSize; }
    // The content size of the node, or the root container size for null.
    CCSize getContainerSize(CCNode* pNode);

    CCObject* getOwner() const { return m_pOwner; }
    void setOwner(CCObject* pOwner) { m_pOwner = pOwner; }
    bool isJSControlled() const { return m_bJSControlled; }
    void setJSControlled(bool jsControlled) { m_bJSControlled = jsControlled; }

    CCBAnimationManagerDelegate* getDelegate() const { return m_pDelegate; }
    // Holds a reference to the delegate only when it is a CCObject.
    void setDelegate(CCBAnimationManagerDelegate* pDelegate);

    CCBSequence* getRunningSequence() const { return m_pRunningSequence; }
    const char* getLastCompletedSequenceName() const { return m_lastCompletedSequenceName.c_str(); }

    // Stores the node's map of sequence id -> (property name -> CCBSequenceProperty).
    void addNode(CCNode* pNode, CCDictionary* pSeq);
    // Replaces any earlier value of that name.
    void setBaseValue(CCObject* pValue, CCNode* pNode, const char* pPropName);
    // Null when the node has no base values, or none of that name.
    CCObject* getBaseValue(CCNode* pNode, const char* pPropName);
    // A nested layout's root takes over its placeholder's base values and timelines.
    void moveAnimationsFromNode(CCNode* fromNode, CCNode* toNode);

    // Script-controlled layouts: "%d:%s" keys of timeline callbacks, and the names the reader
    // collected instead of binding them.
    CCArray* getKeyframeCallbacks() const { return m_pKeyframeCallbacks; }
    CCDictionary* getKeyframeCallFuncs() const { return m_pKeyframeCallFuncs; }
    void setDocumentControllerName(const std::string& name) { m_documentControllerName = name; }
    const std::string& getDocumentControllerName() const { return m_documentControllerName; }
    void addDocumentCallbackNode(CCNode* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackControlEvents(unsigned int eventType);
    void addDocumentOutletNode(CCNode* node);
    void addDocumentOutletName(const std::string& name);
    CCArray* getDocumentCallbackNames() const { return m_pDocumentCallbackNames; }
    CCArray* getDocumentCallbackNodes() const { return m_pDocumentCallbackNodes; }
    CCArray* getDocumentCallbackControlEvents() const { return m_pDocumentCallbackControlEvents; }
    CCArray* getDocumentOutletNames() const { return m_pDocumentOutletNames; }
    CCArray* getDocumentOutletNodes() const { return m_pDocumentOutletNodes; }

    // The nodes with timelines, keyed by address (read-only view for the player and tests).
    CCDictionary* getNodeSequences() const { return m_pNodeSequences; }

    // Playing. A name or id that the file lacks logs one line and changes nothing: the
    // running timeline, if any, goes on.
    void runAnimationsForSequenceNamed(const char* pName);
    void runAnimations(const char* pName);
    void runAnimationsForSequenceNamedTweenDuration(const char* pName, float fTweenDuration);
    void runAnimationsForSequenceIdTweenDuration(int nSeqId, float fTweenDuration);

    // The steps of the player, open for the tests. Timelines may come from downloaded files,
    // so a value whose kind does not fit its property or node is refused with a log line.
    void setFirstFrame(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration);
    void setAnimatedProperty(const char* pPropName, CCNode* pNode, CCObject* pValue, float fTweenDuration);
    // Null for an unknown name (logged) or a value that does not fit.
    CCActionInterval* getAction(CCBKeyframe* pKeyframe0, CCBKeyframe* pKeyframe1, const char* pPropName, CCNode* pNode);
    CCActionInterval* getEaseAction(CCActionInterval* pAction, int nEasingType, float fEasingOpt);
    void runAction(CCNode* pNode, CCBSequenceProperty* pSeqProp, float fTweenDuration);
    CCObject* actionForCallbackChannel(CCBSequenceProperty* channel);
    CCObject* actionForSoundChannel(CCBSequenceProperty* channel);
    void sequenceCompleted();

private:
    void releaseAll();
    // True when every keyframe value (or the base value) fits the property and the node.
    bool propertyFits(CCNode* pNode, CCBSequenceProperty* pSeqProp);
    bool valueFits(const char* pPropName, CCNode* pNode, CCObject* pValue);
    // Item 2 of the node's base value of that name; 0 when it is missing or malformed
    // (logged unless quiet).
    int baseValueType(CCNode* pNode, const char* pPropName, bool quiet);

    CCArray* m_pSequences = nullptr;
    CCDictionary* m_pNodeSequences = nullptr;
    CCDictionary* m_pBaseValues = nullptr;
    int m_nAutoPlaySequenceId = 0;
    CCNode* m_pRootNode = nullptr;
    CCSize m_rootContainerSize;
    CCBAnimationManagerDelegate* m_pDelegate = nullptr;
    CCBSequence* m_pRunningSequence = nullptr;
    CCArray* m_pDocumentOutletNames = nullptr;
    CCArray* m_pDocumentOutletNodes = nullptr;
    CCArray* m_pDocumentCallbackNames = nullptr;
    CCArray* m_pDocumentCallbackNodes = nullptr;
    CCArray* m_pDocumentCallbackControlEvents = nullptr;
    CCArray* m_pKeyframeCallbacks = nullptr;
    CCDictionary* m_pKeyframeCallFuncs = nullptr;
    std::string m_documentControllerName;
    std::string m_lastCompletedSequenceName;
    bool m_bJSControlled = false;
    CCObject* m_pOwner = nullptr;
};

} // namespace extension
} // namespace engine

#endif
