#ifndef CLASSES_UI_LAYOUT_BATTLEPAGE_BATTLEACCOUNTPOPUP_H
#define CLASSES_UI_LAYOUT_BATTLEPAGE_BATTLEACCOUNTPOPUP_H

#include "CCBFactory.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class BattleAward;
class OPFastFightRet;
class OPSweepBossRet;
class PushOfflineResult;

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCHTMLLabel;
class CCScrollView;
} // namespace extension
} // namespace engine

// The modal report of summarised fights, page 112 ("BattleAccountPopUp"): the fast-fight, the
// offline and the boss-sweep report as one scrollable rich text. The caller pushes it with tag 8
// and fills it once with one of the show calls. Swallows every touch at -997, its controls at
// -998. Main thread only.
class CBattleAccountPopUp : public engine::CCLayer,
                            public CCCBDelegate,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -997;
    static constexpr int kChildrenTouchPriority = -998;

    static CBattleAccountPopUp* create();
    ~CBattleAccountPopUp() override;

    void showFastFightAccount(const OPFastFightRet& reply);
    void showOfflineFightAccount(const PushOfflineResult& result);
    void showSweepFightAccount(const OPSweepBossRet& reply);
    void setTitle(const std::string& title);

    // The report texts. Counts from the server are summed and subtracted in 64 bits.
    static std::string _createAccount(int mapId, int useTime, int winTimes, int loseTimes, int fromLevel, int upToLevel,
                                      const BattleAward& award);
    static std::string _createAwardAccount(const BattleAward& award);
    // "%d天%d小时%d分" with the parts below 1 left out, "30秒" when none is left.
    static std::string durationText(int useTime);

    void onCloseClick(engine::CCObject* sender, unsigned int event);

    engine::extension::CCHTMLLabel* getReportLabel() const { return m_pAccountLabel; }
    engine::extension::CCScrollView* getScrollView() const { return m_pAccountScrollView; }
    engine::CCLabelTTF* getTitleLabel() const { return m_pTitle; }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;
    void importData(void* data) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    CBattleAccountPopUp() = default;

    // Shows the text from its first line.
    void _showAccount(const std::string& markup);

    engine::extension::CCScrollView* m_pAccountScrollView = nullptr;
    engine::CCLabelTTF* m_pTitle = nullptr;
    engine::extension::CCControlButton* m_pBtnOk = nullptr;
    engine::extension::CCControlButton* m_pBtnClose = nullptr;
    engine::extension::CCHTMLLabel* m_pAccountLabel = nullptr; // retained; the scroll view's container
    int m_nChildrenTouchPriority = kChildrenTouchPriority;
};

#endif
