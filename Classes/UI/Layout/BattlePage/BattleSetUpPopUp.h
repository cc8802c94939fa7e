/*
 * Declares the settings popup that the layout loader builds: the CCB resolver and assigner hooks
 * bind its nine buttons and six tick sprites, the click handlers edit a private copy of the
 * settings, and the network delegate hook commits that copy when the server replies. Construction
 * goes only through create, which uses the friend createLayoutNode. The edited set is kept in
 * m_mapSetUp, and getEditedSetUp exposes it read-only.
 */
#ifndef CLASSES_UI_LAYOUT_BATTLEPAGE_BATTLESETUPPOPUP_H
#define CLASSES_UI_LAYOUT_BATTLEPAGE_BATTLESETUPPOPUP_H

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The idle-fight settings popup, page 110 ("BattleSetUpPopUp"), pushed by the battle page with
// tag 7: toggles settings 1 to 6 on a copy of the battle store's settings, sends the edited set
// (30007) and commits it to the store on the reply (30008), then closes. Settings the popup has
// no button for (7 to 9) ride along unchanged. Modal: swallows every touch at -229, its buttons
// at -230. Main thread only.
class CBattleSetUpPopUp : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public CNetworkDataDelegate {
public:
    // The request and reply command ids. The reply is the only id the popup registers for.
    static constexpr int kRequest = 30007;
    static constexpr int kReply = 30008;
    // A lower value is served first in targeted dispatch, so buttons at -230 get touches before
    // the layer's swallow at -229.
    static constexpr int kTouchPriority = -229;
    static constexpr int kButtonTouchPriority = -230;

    static CBattleSetUpPopUp* create();
    ~CBattleSetUpPopUp() override;

    void onAutoSellWhiteClick(engine::CCObject* sender, unsigned int event);
    void onAutoSellGreenClick(engine::CCObject* sender, unsigned int event);
    void onAutoSellBlueClick(engine::CCObject* sender, unsigned int event);
    void onAutoSellPurpleClick(engine::CCObject* sender, unsigned int event);
    void onAutoSellNonProClick(engine::CCObject* sender, unsigned int event);
    void onCloseChatClick(engine::CCObject* sender, unsigned int event);
    void onOkClick(engine::CCObject* sender, unsigned int event);
    void onCancelClick(engine::CCObject* sender, unsigned int event);

    // Called from onEnter: copies the store's keys into the edited set, then shows their ticks.
    void onInit();
    // Called from onNodeLoaded, after all members are bound.
    void adjustChildrenTouchPriority();
    void acquireBattleCenterSetupInfo();
    void initSetupTick();
    // True when the edited key set differs from the store's; values are not compared.
    bool checkSetupChanged() const;

    // Keys equal values; iteration is ascending by key.
    const std::map<int, int>& getEditedSetUp() const { return m_mapSetUp; }
    // The tick of setting 1 to 6, or null.
    engine::CCSprite* getTick(int setting) const;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void doWithNetworkData(int commandId, const std::string& body) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private, so instances come only from create through createLayoutNode.
    CBattleSetUpPopUp() = default;

    // Flips one setting in the edited set and flips its tick's visibility.
    void _toggle(int setting);
    // Writes the edited set to the store and closes the popup; the body is not read.
    void _processSetupCommand(const std::string& body);

    engine::extension::CCControlButton* m_pBtnSave = nullptr;
    engine::extension::CCControlButton* m_pBtnCancelSave = nullptr;
    engine::extension::CCControlButton* m_pBtnWhiteArea = nullptr;
    engine::extension::CCControlButton* m_pBtnGreenArea = nullptr;
    engine::extension::CCControlButton* m_pBtnBlueArea = nullptr;
    engine::extension::CCControlButton* m_pBtnPurpleArea = nullptr;
    engine::extension::CCControlButton* m_pBtnNonProArea = nullptr;
    engine::extension::CCControlButton* m_pBtnChatArea = nullptr;
    engine::extension::CCControlButton* m_pBtnClose = nullptr;
    engine::CCSprite* m_pWhiteTick = nullptr;
    engine::CCSprite* m_pGreenTick = nullptr;
    engine::CCSprite* m_pBlueTick = nullptr;
    engine::CCSprite* m_pPurpleTick = nullptr;
    engine::CCSprite* m_pNonProTick = nullptr;
    engine::CCSprite* m_pChatTick = nullptr;
    std::map<int, int> m_mapSetUp; // the edited set: key = value = setting
    // Applied to every bound button in adjustChildrenTouchPriority.
    int m_nButtonTouchPriority = kButtonTouchPriority;
};

#endif
