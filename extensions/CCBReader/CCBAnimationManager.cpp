#include "CCBReader/CCBAnimationManager.h"

#include "base_nodes/CCNode.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace extension {

namespace {
long nodeKey(CCNode* node)
{
    return static_cast<long>(reinterpret_cast<std::intptr_t>(node));
}

template <typename T>
void dropRef(T*& p)
{
    if (p != nullptr) {
        p->release();
        p = nullptr;
    }
}

void moveEntry(CCDictionary* dict, CCNode* from, CCNode* to)
{
    CCObject* entry = dict->objectForKey(nodeKey(from));
    if (entry == nullptr) {
        return;
    }
    // The dictionary holds the only reference: keep the entry alive across the move.
    entry->retain();
    dict->removeObjectForKey(nodeKey(from));
    dict->setObject(entry, nodeKey(to));
    entry->release();
}
} // namespace

CCBAnimationManager::CCBAnimationManager()
{
    init();
}

CCBAnimationManager::~CCBAnimationManager()
{
    releaseAll();
    setDelegate(nullptr);
}

void CCBAnimationManager::releaseAll()
{
    dropRef(m_pSequences);
    dropRef(m_pNodeSequences);
    dropRef(m_pBaseValues);
    dropRef(m_pDocumentOutletNames);
    dropRef(m_pDocumentOutletNodes);
    dropRef(m_pDocumentCallbackNames);
    dropRef(m_pDocumentCallbackNodes);
    dropRef(m_pDocumentCallbackControlEvents);
    dropRef(m_pKeyframeCallbacks);
    dropRef(m_pKeyframeCallFuncs);
}

bool CCBAnimationManager::init()
{
    releaseAll();
    m_pSequences = new CCArray();
    m_pNodeSequences = new CCDictionary();
    m_pBaseValues = new CCDictionary();
    m_pDocumentOutletNames = new CCArray();
    m_pDocumentOutletNodes = new CCArray();
    m_pDocumentCallbackNames = new CCArray();
    m_pDocumentCallbackNodes = new CCArray();
    m_pDocumentCallbackControlEvents = new CCArray();
    m_pKeyframeCallbacks = new CCArray();
    m_pKeyframeCallFuncs = new CCDictionary();
    return true;
}

void CCBAnimationManager::setSequences(CCArray* seqs)
{
    if (seqs != nullptr) {
        seqs->retain();
    }
    dropRef(m_pSequences);
    m_pSequences = seqs;
}

int CCBAnimationManager::getSequenceId(const char* pSequenceName)
{
    if (pSequenceName == nullptr) {
        return -1;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pSequences, obj)
    {
        CCBSequence* seq = static_cast<CCBSequence*>(obj);
        if (std::strcmp(seq->getName(), pSequenceName) == 0) {
            return seq->getSequenceId();
        }
    }
    return -1;
}

CCBSequence* CCBAnimationManager::getSequence(int nSequenceId)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pSequences, obj)
    {
        CCBSequence* seq = static_cast<CCBSequence*>(obj);
        if (seq->getSequenceId() == nSequenceId) {
            return seq;
        }
    }
    return nullptr;
}

CCSize CCBAnimationManager::getContainerSize(CCNode* pNode)
{
    if (pNode != nullptr) {
        return pNode->getContentSize();
    }
    return m_rootContainerSize;
}

void CCBAnimationManager::setDelegate(CCBAnimationManagerDelegate* pDelegate)
{
    CCObject* newObject = dynamic_cast<CCObject*>(pDelegate);
    if (newObject != nullptr) {
        newObject->retain();
    }
    CCObject* oldObject = dynamic_cast<CCObject*>(m_pDelegate);
    if (oldObject != nullptr) {
        oldObject->release();
    }
    m_pDelegate = pDelegate;
}

void CCBAnimationManager::addNode(CCNode* pNode, CCDictionary* pSeq)
{
    m_pNodeSequences->setObject(pSeq, nodeKey(pNode));
}

void CCBAnimationManager::setBaseValue(CCObject* pValue, CCNode* pNode, const char* pPropName)
{
    CCDictionary* props = static_cast<CCDictionary*>(m_pBaseValues->objectForKey(nodeKey(pNode)));
    if (props == nullptr) {
        props = CCDictionary::create();
        m_pBaseValues->setObject(props, nodeKey(pNode));
    }
    props->setObject(pValue, pPropName != nullptr ? pPropName : "");
}

CCObject* CCBAnimationManager::getBaseValue(CCNode* pNode, const char* pPropName)
{
    // A node whose record never set a base value has no dictionary at all.
    CCDictionary* props = static_cast<CCDictionary*>(m_pBaseValues->objectForKey(nodeKey(pNode)));
    if (props == nullptr || pPropName == nullptr) {
        return nullptr;
    }
    return props->objectForKey(std::string(pPropName));
}

void CCBAnimationManager::moveAnimationsFromNode(CCNode* fromNode, CCNode* toNode)
{
    moveEntry(m_pBaseValues, fromNode, toNode);
    moveEntry(m_pNodeSequences, fromNode, toNode);
}

void CCBAnimationManager::addDocumentCallbackNode(CCNode* node)
{
    m_pDocumentCallbackNodes->addObject(node);
}

void CCBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    m_pDocumentCallbackNames->addObject(CCString::create(name));
}

void CCBAnimationManager::addDocumentCallbackControlEvents(unsigned int eventType)
{
    m_pDocumentCallbackControlEvents->addObject(CCInteger::create(static_cast<int>(eventType)));
}

void CCBAnimationManager::addDocumentOutletNode(CCNode* node)
{
    m_pDocumentOutletNodes->addObject(node);
}

void CCBAnimationManager::addDocumentOutletName(const std::string& name)
{
    m_pDocumentOutletNames->addObject(CCString::create(name));
}

} // namespace extension
} // namespace engine
