/*
 * Declares the bottom navigation bar and the interface that may veto its taps. setCallback stores
 * the delegate as a raw pointer that the banner does not own, so cleanDelegete must clear it
 * before the delegate goes away. The page record lives in two fields, read through getCurPage and
 * isSamePage.
 */
#ifndef CLASSES_UI_LAYOUT_MAIN_CMAINBOTTOMBANNER_H
#define CLASSES_UI_LAYOUT_MAIN_CMAINBOTTOMBANNER_H

#include "Common/NotificaitonCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// May veto a banner tap: false drops it (the job-point page with unsaved points).
class CMainBottomBannerDelegate {
public:
    virtual ~CMainBottomBannerDelegate() = default;
    virtual bool onJobPointCallBack(engine::CCNode* sender) = 0;
};

// The navigation bar at the bottom of the main scene, page 53 ("MainBottomBanner"), part of
// the main scene's layout: six buttons switch the main scene's top-level page, four badges,
// the fight guide's pointer on the battle button. Claims touches on its background at
// priority 0. Main thread only.
class CMainBottomBanner : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public CNotificationDelegate {
public:
    // onEnter applies it to the layer and to its six buttons.
    static constexpr int kTouchPriority = 0;
    // Below this player level, a mercenary tap only shows a toast.
    static constexpr int kMercenaryLevel = 15;

    static CMainBottomBanner* create();
    ~CMainBottomBanner() override;

    // Replaces any earlier delegate; the banner keeps a single delegate.
    void setCallback(CMainBottomBannerDelegate* delegate) { m_pBannerDelegate = delegate; }
    void cleanDelegete() { m_pBannerDelegate = nullptr; }

    // Takes the tapped node and ignores null.
    void onMenu(engine::CCNode* sender);

    void updateBagBubble();
    void updateEquipBubble();
    void updateSkillBubble();
    // Announces every bag item with an EquipInfo as added equipment.
    void loginBagEquipNotify();
    void onInit();

    int getCurPage() const { return m_nCurPage; }
    bool isSamePage() const { return m_bSamePage; }
    // Null for any name other than the four badge names.
    engine::CCNode* getBubble(const char* name) const;
    engine::extension::CCControlButton* getBattleButton() const { return m_pccbBtnBattle; }

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool value) override;
    void setTouchPriority(int priority) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    void notifyEvent(NOTIFY_TYPE type, void* data) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    CMainBottomBanner() = default;

    void _onMenu(engine::CCObject* sender, unsigned int event);
    // Not const, because tags 4 and 5 also hide a badge.
    int _getPageFromTag(int tag);

    CMainBottomBannerDelegate* m_pBannerDelegate = nullptr; // not owned
    engine::CCNode* m_pccbBackground = nullptr;
    engine::extension::CCControlButton* m_pccbBtnHome = nullptr;
    engine::extension::CCControlButton* m_pccbBtnBattle = nullptr;
    engine::extension::CCControlButton* m_pccbBtnSkill = nullptr;
    engine::extension::CCControlButton* m_pccbBtnEquip = nullptr;
    engine::extension::CCControlButton* m_pccbBtnBag = nullptr;
    engine::extension::CCControlButton* m_pccbBtnMercenary = nullptr;
    engine::CCNode* m_pEquipBubble = nullptr;
    engine::CCNode* m_pMercenaryBubble = nullptr;
    engine::CCNode* m_pBagBubble = nullptr;
    engine::CCNode* m_pSkillBubble = nullptr;
    // 0 until the first accepted tap, then the page id last chosen; refused mercenary taps restore
    // the previous value.
    int m_nCurPage = 0;
    // True only while the current page is occupation or mercenary and was tapped again.
    bool m_bSamePage = false;
};

#endif
