#ifndef CLASSES_UI_LAYOUT_MAIN_CMAINSCENE_H
#define CLASSES_UI_LAYOUT_MAIN_CMAINSCENE_H

#include "CCBFactory.h"
#include "Frame/MessageBox.h"

#include "Channel/AccountControl.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

// The game's top-level page once signed in, page 51 ("MainScene"): the frame root shows one
// top-level page at a time beside the battle page, which is built once, hidden, and kept until
// log-off. Every top-level switch goes through startLayer. It also answers the back key with
// the log-off question and listens to the channel account. Found by scene tag 20. Main thread.
class CMainScene : public engine::CCLayer,
                   public engine::extension::CCBSelectorResolver,
                   public engine::extension::CCBMemberVariableAssigner,
                   public engine::extension::CCNodeLoaderListener,
                   public CCCBDelegate,
                   public CMessageBoxDelegate,
                   public AccountControlDelegate {
public:
    static constexpr unsigned long kNoDialog = static_cast<unsigned long>(-1);
    static constexpr int kTouchPriority = -1;
    static constexpr int kBannerHolderTag = 2;
    static constexpr int kBannerTag = 1;
    static constexpr int kBannerBattleTag = 2;

    static CMainScene* create();
    ~CMainScene() override;

    // The main scene of the running game, or null.
    static CMainScene* running();

    // Shows the page `id` in the frame root; `data` reaches only the battle page (54).
    void startLayer(int id, void* data);
    // Tells the battle page to show its battle log; callers show it with startLayer(54) first.
    void gotoChallengeView(bool show);
    // Null until the battle page can be built.
    engine::CCNode* getBattlePage() const { return m_pBattlePage; }
    engine::CCNode* getFrameRoot() const { return m_pBackgroundRoot; }
    unsigned long getLogOffDialogId() const { return m_lLogOffDialogId; }

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    // Claims no touch: every one passes on to the pages below in priority.
    bool claimsTouchAt(const engine::CCPoint& location) override;
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    void importData(void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void onGotSDKUserInfo(std::string name) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    CMainScene() = default;
    void _withdrawAccountListener();

    engine::CCNode* m_pBackgroundRoot = nullptr; // retained
    engine::CCNode* m_pBattlePage = nullptr;     // a child of the frame root
    unsigned long m_lLogOffDialogId = kNoDialog;
};

#endif
