#ifndef CLASSES_UI_LAYOUT_BATTLEPAGE_BATTLESTATISTICSPOPUP_H
#define CLASSES_UI_LAYOUT_BATTLEPAGE_BATTLESTATISTICSPOPUP_H

#include "CCBFactory.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// The idle-fight statistics panel, page 111 ("BattleStatisticsPopUp"), held by the battle page's
// layout as "battle_statistics": asks for the numbers (30013) on entering and every 60 s while
// in the scene, shown or not, and writes the texts of the reply (30014). Blocks no touch; its
// close button works at -2. Main thread only.
class CBattleStatisticsPopUp : public engine::CCLayer,
                               public CCCBDelegate,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener,
                               public CNetworkDataDelegate {
public:
    static constexpr int kRequest = 30013;
    static constexpr int kReply = 30014;
    static constexpr float kInterval = 60.0f;
    static constexpr int kCloseTouchPriority = -2;

    static CBattleStatisticsPopUp* create();
    ~CBattleStatisticsPopUp() override;

    void sendBattleStatisticRequest();
    int getVictoryRate() const { return m_nVictoryRate; }
    void onCloseClick(engine::CCObject* sender, unsigned int event);

    // The time-to-next-level text for `expPerHour`, or false when the text stays as it is.
    // `need` below 0 (experience past the next level's) counts as 0.
    static bool levelUpText(int level, int maxLevel, int64_t need, int expPerHour, std::string& text);

    engine::CCLabelTTF* getLevelUpTimeLabel() const { return m_LevelUpTime; }
    // The label bound to a layout name ("battle_times" ... "level_up_time"), or null.
    engine::CCLabelTTF* getLabel(const std::string& memberName) const;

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
    CBattleStatisticsPopUp() = default;

    void _update(float dt);

    engine::CCLabelTTF* m_pBattleTimes = nullptr;
    engine::CCLabelTTF* m_pVictoryRate = nullptr;
    engine::CCLabelTTF* m_pExpGain = nullptr;
    engine::CCLabelTTF* m_pPerTime = nullptr;
    engine::CCLabelTTF* m_pDropRate = nullptr;
    engine::CCLabelTTF* m_pPerMoneyGain = nullptr;
    engine::CCLabelTTF* m_LevelUpTime = nullptr;
    engine::extension::CCControlButton* m_pBtnClose = nullptr;
    int m_nVictoryRate = 100;
    int m_nCloseTouchPriority = kCloseTouchPriority;
};

#endif
