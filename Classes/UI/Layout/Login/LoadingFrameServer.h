/*
 * Declares the modal server chooser layer. The layout reader binds its two placeholder layers and
 * its close button, and resolves the close handler. importData receives the page that opened it,
 * and _addList puts a CServerListTable of a given type in the place of a placeholder. The two
 * lists it builds can be read back through the getters.
 */
#ifndef CLASSES_UI_LAYOUT_LOGIN_LOADINGFRAMESERVER_H
#define CLASSES_UI_LAYOUT_LOGIN_LOADINGFRAMESERVER_H

#include "CCBFactory.h"
#include "Login/LoadingFrameServerItem.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
class CCLayerColor;
namespace extension {
class CCControlButton;
}
} // namespace engine

class CServerListTable;

// Page 6 ("LoadingFrameSever"): the modal server chooser with the recent servers and all
// servers, each list in the place of its placeholder. Its data is the login page as a
// CLoadingFrameServerItemDelegate*. It swallows every touch below its lists. Main thread only.
class CLoadingFrameServer : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener,
                            public CCCBDelegate {
public:
    // Touch priority of the chooser layer itself. The close button uses -230, one lower, and the
    // engine's touch dispatcher serves lower values first, so the button sees a tap before the
    // layer claims it.
    static constexpr int kTouchPriority = -229;
    static constexpr int kCloseTouchPriority = -230;

    static CLoadingFrameServer* create();
    ~CLoadingFrameServer() override;

    // data must have been converted to CLoadingFrameServerItemDelegate* before it was cast to
    // void*. The opener's first base is a different class, so a plain cast of the page pointer
    // would not point at this interface.
    void importData(void* data) override;

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    CServerListTable* getRecentList() const { return m_pRecentList; }
    CServerListTable* getAllList() const { return m_pAllList; }

private:
    CLoadingFrameServer() = default;
    template <typename T>
    friend T* createLayoutNode();
    void _onClickClose(engine::CCObject* sender, engine::extension::CCControlEvent event);
    CServerListTable* _addList(int type, engine::CCLayerColor* placeholder);

    engine::CCLayerColor* m_pccbLoginRecentPos = nullptr;      // retained
    engine::CCLayerColor* m_pccbServerListPos = nullptr;       // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr; // retained
    // Not retained or deleted here. It belongs to the page that pushed the chooser.
    CLoadingFrameServerItemDelegate* m_pItemDelegate = nullptr;
    // Children of the placeholders' parent, not retained.
    CServerListTable* m_pRecentList = nullptr;
    CServerListTable* m_pAllList = nullptr;
    bool m_bListsBuilt = false;
};

#endif
