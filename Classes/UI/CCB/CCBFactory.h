#ifndef CLASSES_UI_CCB_CCBFACTORY_H
#define CLASSES_UI_CCB_CCBFACTORY_H

#include "CCBGlobalDefine.h"

#include "CCBReader/CCBAnimationManager.h"
#include "base_nodes/CCNode.h"

#include <string>

// Mixed into a page next to its node class: receives the caller's data pointer after the read,
// then holds the layout's animation manager (retained) for the page's life.
class CCCBDelegate {
public:
    CCCBDelegate() = default;
    virtual ~CCCBDelegate();
    CCCBDelegate(const CCCBDelegate&) = delete;
    CCCBDelegate& operator=(const CCCBDelegate&) = delete;

    // Runs before the page has a parent and before the manager is handed over.
    virtual void importData(void* data);

    void setAnimationManager(engine::extension::CCBAnimationManager* manager);
    engine::extension::CCBAnimationManager* getAnimationManager() const { return m_pAnimationManager; }

private:
    engine::extension::CCBAnimationManager* m_pAnimationManager = nullptr;
};

// Builds pages by their number. Its first use registers a loader per page number in the
// shared loader library; the instance lives to the end of the process. Main thread only.
class CCCBFactory {
public:
    static CCCBFactory* getInstance();

    // The page of `id`, autoreleased and without parent, or null. Each call reads with a reader
    // of its own, so calls may nest (a page's onNodeLoaded may build its parts).
    engine::CCNode* createCCB(CCB_ID id, void* data = nullptr, engine::CCObject* owner = nullptr);

    // The rows of the page-id table, for tools and checks.
    static int pageCount();
    static CCB_ID pageIdAt(int row);
    // The layout name of `id`, or empty.
    static std::string classNameOf(CCB_ID id);

private:
    CCCBFactory();
    void _registCCBLoader();
    std::string _getClassName(CCB_ID id);

    static CCCBFactory* m_pCCBFactory;
};

#endif
