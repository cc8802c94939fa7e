#ifndef CLASSES_UI_ENGINE_SCENEMANAGER_H
#define CLASSES_UI_ENGINE_SCENEMANAGER_H

#include "CCBGlobalDefine.h"

#include <vector>

namespace engine {
class CCNode;
class CCObject;
class CCScene;
} // namespace engine

// What draws above what among the scene's children (higher on top; equal levels in order of
// arrival, the latest on top). Levels 1 and 2 are unused.
enum ZORDER_INSCENSE {
    ZORDER_INSCENSE_BASE = 0,  // full pages: launch, login, main scene; set-up and report popups
    ZORDER_INSCENSE_POPUP = 3, // every page opened with pushUIById and most feature popups
    ZORDER_INSCENSE_TIPS = 4,  // goods information
    ZORDER_INSCENSE_HELP = 5,  // help; the offline battle report
    ZORDER_INSCENSE_TOP = 6,   // loading overlay, message box, toast, floating texts, marquee
};

// The tags by which scene children are found or removed; the comment names who pushes each.
enum SCENSE_NODE_TAG {
    SCENSE_NODE_TAG_NONE = -1,            // popups nobody looks up; they remove themselves
    SCENSE_NODE_TAG_SKILL_MASK = 0,       // dimming layer behind the skill detail (job page)
    SCENSE_NODE_TAG_LOADING = 1,          // loading overlay (network centre, recharge control)
    SCENSE_NODE_TAG_TOAST = 2,            // the toast (TSToast::showToast)
    SCENSE_NODE_TAG_LAUNCH = 3,           // launch page (application start)
    SCENSE_NODE_TAG_LOGIN = 4,            // login page (launch page, log-off)
    SCENSE_NODE_TAG_CREATE_ROLE = 5,      // character creation (login network control)
    SCENSE_NODE_TAG_SERVER_LIST = 6,      // server chooser (login page)
    SCENSE_NODE_TAG_BATTLE_SETUP = 7,     // battle set-up popup (battle page)
    SCENSE_NODE_TAG_BATTLE_REPORT = 8,    // battle report popup (battle page, map page, main frame, pushes)
    SCENSE_NODE_TAG_MAIN_SCENE = 20,      // main scene (login network control)
    SCENSE_NODE_TAG_SKILL_DETAIL = 29,    // skill detail node (skill icon view)
    SCENSE_NODE_TAG_GOODS_INFO = 39,      // goods information popup
    SCENSE_NODE_TAG_TEXT_OVERLAPPED = 40, // floating texts (CTextOverLapped)
    SCENSE_NODE_TAG_RECENT_SPEECH = 41,   // recent speech list (battle page)
    SCENSE_NODE_TAG_MARQUEE = 42,         // server-wide marquee (push handler)
};

// Owns the program's one scene: every page, popup and overlay is a direct child of it, pushed
// by page id or as a ready node, found and removed by tag. The manager checks no duplicates:
// callers that want one instance of a tag remove it first or push only when it is absent.
// No operation reports or logs anything; all tolerate a missing scene. Main thread only.
class CScenseManager {
public:
    // The first call creates the scene and hands it to the director, which runs it from its next
    // frame on and holds the only reference to it.
    static CScenseManager* getInstance();
    // Removes every child, then drops the manager: the next getInstance makes a new scene. The
    // game never calls it; tests start each case with a scene of their own through it, while
    // the director that runs the old scene still lives.
    static void purgeInstance();

    // The page of `id` from the page factory, tagged, at `zOrder`, added to the scene: its
    // onEnter has run on return when the scene is running. Null when it cannot be built.
    engine::CCNode* pushUI(CCB_ID id, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag, void* data = nullptr,
                           engine::CCObject* owner = nullptr);
    // A node the caller built; it must have no parent yet.
    void pushUI(engine::CCNode* node, ZORDER_INSCENSE zOrder, SCENSE_NODE_TAG tag);
    engine::CCNode* pushUIById(CCB_ID id, void* data = nullptr, engine::CCObject* owner = nullptr);

    // Removes with clean-up; a node that is not a direct child is left alone.
    void removeUI(engine::CCNode* node);
    // Removes every child with the tag.
    void removeUI(SCENSE_NODE_TAG tag);
    void removeAllUIs();

    // In child order; empty without a scene.
    std::vector<engine::CCNode*> getChildrenByTag(SCENSE_NODE_TAG tag);
    // The first child with the tag, or null.
    engine::CCNode* getChildByTag(SCENSE_NODE_TAG tag);

    engine::CCScene* getScene() const { return m_pScene; }

private:
    CScenseManager() = default;
    void _init();

    static CScenseManager* m_pInstance;
    engine::CCScene* m_pScene = nullptr;
};

#endif
