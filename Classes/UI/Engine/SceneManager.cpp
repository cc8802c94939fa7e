/*
 * Owns one scene, created and run on the director at first use, and manages pages as its tagged
 * children: pushUI builds or takes a node and adds it with its tag and z-order, and the removal
 * calls find children by tag. When the scene could not be created, every call does nothing or
 * returns empty or null.
 */
#include "SceneManager.h"

#include "CCBFactory.h"

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

using namespace engine;

CScenseManager* CScenseManager::m_pInstance = nullptr;

CScenseManager* CScenseManager::getInstance()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new CScenseManager();
        // _init runs after the pointer is set, so code reached from runWithScene that calls
        // getInstance gets this instance, not a second one.
        m_pInstance->_init();
    }
    return m_pInstance;
}

void CScenseManager::purgeInstance()
{
    CScenseManager* dying = m_pInstance;
    if (dying == nullptr) {
        return;
    }
    // The pages leave while the manager is still the one they reach.
    dying->removeAllUIs();
    // Cleared before the delete, so code reached from the destructor does not see the dying
    // instance through getInstance.
    m_pInstance = nullptr;
    delete dying;
}

void CScenseManager::_init()
{
    m_pScene = CCScene::create();
    if (m_pScene != nullptr) {
        CCDirector::sharedDirector()->runWithScene(m_pScene);
    }
}

CCNode* CScenseManager::pushUI(CCB_ID id, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag, void* data, CCObject* owner)
{
    if (m_pScene == nullptr) {
        return nullptr;
    }
    CCNode* node = CCCBFactory::getInstance()->createCCB(id, data, owner);
    if (node == nullptr) {
        return nullptr;
    }
    // Both before the add, so that the page's onEnter already sees them.
    node->setTag(tag);
    // The z-order is set on the node and addChild takes its default, whereas the node-taking
    // overload also passes zOrder to addChild.
    node->setZOrder(zOrder);
    m_pScene->addChild(node);
    return node;
}

void CScenseManager::pushUI(CCNode* node, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag)
{
    if (node == nullptr || m_pScene == nullptr) {
        return;
    }
    node->setTag(tag);
    node->setZOrder(zOrder);
    m_pScene->addChild(node, zOrder);
}

CCNode* CScenseManager::pushUIById(CCB_ID id, void* data, CCObject* owner)
{
    return pushUI(id, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, data, owner);
}

void CScenseManager::removeUI(CCNode* node)
{
    // Only direct children of the scene are removed; a node elsewhere, or one already gone, is
    // ignored.
    if (m_pScene == nullptr || node == nullptr || node->getParent() != m_pScene) {
        return;
    }
    m_pScene->removeChild(node);
}

void CScenseManager::removeUI(SCENSE_NODE_TAG tag)
{
    // Collected first and held meanwhile: one child's clean-up may take another with it.
    std::vector<CCNode*> nodes = getChildrenByTag(tag);
    for (CCNode* node : nodes) {
        node->retain();
    }
    for (CCNode* node : nodes) {
        removeUI(node);
        // The release balances the retain above, so a node that a sibling's clean-up already
        // removed is still valid for removeUI's parent check.
        node->release();
    }
}

void CScenseManager::removeAllUIs()
{
    if (m_pScene != nullptr) {
        m_pScene->removeAllChildren();
    }
}

std::vector<CCNode*> CScenseManager::getChildrenByTag(SCENSE_NODE_TAG tag)
{
    std::vector<CCNode*> found;
    if (m_pScene == nullptr || m_pScene->getChildren() == nullptr) {
        return found;
    }
    CCArray* children = m_pScene->getChildren();
    // The count is read on each pass; the loop only reads, so the array does not change during it.
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getTag() == tag) {
            found.push_back(child);
        }
    }
    return found;
}

CCNode* CScenseManager::getChildByTag(SCENSE_NODE_TAG tag)
{
    if (m_pScene == nullptr) {
        return nullptr;
    }
    // The engine's own lookup picks one child when several share the tag.
    return m_pScene->getChildByTag(tag);
}
