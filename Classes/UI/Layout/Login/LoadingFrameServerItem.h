#ifndef CLASSES_UI_LAYOUT_LOGIN_LOADINGFRAMESERVERITEM_H
#define CLASSES_UI_LAYOUT_LOGIN_LOADINGFRAMESERVERITEM_H

#include "Common/GameRuntimeInfor.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCControlExtension/CCControl.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
class CCSprite;
namespace extension {
class CCControlButton;
}
} // namespace engine

enum SERVER_STATE {
    SERVER_STATE_NEW = 0,
    SERVER_STATE_HOT = 1,
    SERVER_STATE_FULL = 2,
    SERVER_STATE_MAINTENANCE = 3,
};

// Hears which server the player tapped in the chooser.
class CLoadingFrameServerItemDelegate {
public:
    virtual ~CLoadingFrameServerItemDelegate() = default;
    virtual void chooseServer(int serverId) = 0;
};

// Page 7 ("LoadingFrameSeverList"): one server of the chooser, a button titled with its name
// and a mark for its state. It never claims a touch itself: its list forwards every touch and
// the entry passes them on to its button while the button tracks one. Main thread only.
class CLoadingFrameServerItem : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener {
public:
    static CLoadingFrameServerItem* create();
    ~CLoadingFrameServerItem() override;

    void setServerInfor(GAME_SEVER_INFOR& entry, CLoadingFrameServerItemDelegate* delegate);
    const GAME_SEVER_INFOR& getServerInfor() const { return m_serverInfor; }

    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchMoved(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchEnded(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchCancelled(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::extension::CCControlButton* getButton() const { return m_pccbServerName; }
    // The mark shown for a status, or null for one without a mark.
    engine::CCSprite* getMark(int status) const;

private:
    CLoadingFrameServerItem() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _onClickServer(engine::CCObject* sender, engine::extension::CCControlEvent event);

    engine::extension::CCControlButton* m_pccbServerName = nullptr; // retained
    engine::CCSprite* m_pccbServerNew = nullptr;                    // retained
    engine::CCSprite* m_pccbServerHot = nullptr;                    // retained
    engine::CCSprite* m_pccbServerFull = nullptr;                   // retained
    GAME_SEVER_INFOR m_serverInfor;
    CLoadingFrameServerItemDelegate* m_pItemDelegate = nullptr;
    bool m_bTracking = false;
};

#endif
