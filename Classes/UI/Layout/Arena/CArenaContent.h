#ifndef CLASSES_UI_LAYOUT_ARENA_CARENACONTENT_H
#define CLASSES_UI_LAYOUT_ARENA_CARENACONTENT_H

#include "Frame/MessageBox.h"

#include "Arena.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCHTMLLabel;
} // namespace extension
} // namespace engine

// What an opponent row asks of the arena page. The page opens the buy box and hears its answer:
// it rebuilds every row on each reload, and a box that answered a row would answer a row gone.
class CArenaContentDelegate {
public:
    virtual ~CArenaContentDelegate() = default;
    virtual void askToBuyFightTimes() = 0;
};

// One opponent of the arena page, page 40 ("ArenaContent"): portrait, level, name with race and
// jobs, rank, fight and the award text of the opponent's rank. The challenge button starts a
// fight (90009, then the battle page), asks the page to offer a challenge for sale when none is
// left, or tells that the cool-down runs; the gates are the page's, taken when the row was built.
// The portrait's button opens the player's profile (42). Names are the players' own: plain labels
// only. Main thread only.
class CArenaContent : public engine::CCLayer,
                      public engine::extension::CCBSelectorResolver,
                      public engine::extension::CCBMemberVariableAssigner,
                      public engine::extension::CCNodeLoaderListener,
                      public CMessageBoxDelegate {
public:
    static constexpr int kChallengeRequest = 90009;
    static constexpr const char* kCoolDownToast = "时间未到，请稍后挑战！";
    static constexpr float kCoolDownToastSeconds = 2.0f;
    static constexpr const char* kBuyTitle = "购买挑战次数";
    static constexpr const char* kBuyText = "剩余挑战次数不足,你可以消耗20钻石购买1次挑战次数,是否立即购买?";

    static CArenaContent* create();
    ~CArenaContent() override;

    // Not owned: the page outlives the rows of its tables.
    void setDelegate(CArenaContentDelegate* page) { m_pDelegate = page; }
    void setInfo(const AreanFightInfo& info);
    void setAwardInfo(const std::string& markup);
    void setFightTime(int challengesLeft);
    void enablePK(bool allowed);

    void onChallengePlayerClick(engine::CCObject* sender, unsigned int event);
    void onPlayerInfo(engine::CCObject* sender, unsigned int event);
    // Does nothing: the row opens no box.
    void onClickMessageBox(unsigned long dialogId, int button) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    engine::CCSprite* getPlayerIcon() const { return m_pPlayerIcon; }
    engine::CCLabelTTF* getNameLabel() const { return m_pName; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pLevel; }
    engine::CCLabelTTF* getPowerLabel() const { return m_pPower; }
    engine::CCLabelTTF* getRankLabel() const { return m_pRank; }
    engine::extension::CCHTMLLabel* getAwardLabel() const { return m_pAwardContent; }
    const std::string& getPortraitFile() const { return m_strPortrait; }
    bool isPKEnabled() const { return m_bEnablePK; }
    int getFightTime() const { return m_nFightTime; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CArenaContent() = default;

    void _showBuyFightTimesDialog();
    void _challenge();

    AreanFightInfo m_info;
    engine::CCSprite* m_pPlayerIcon = nullptr;                 // retained
    engine::CCLabelTTF* m_pName = nullptr;                     // retained
    engine::CCLabelTTF* m_pLevel = nullptr;                    // retained
    engine::CCLabelTTF* m_pPower = nullptr;                    // retained
    engine::CCLabelTTF* m_pRank = nullptr;                     // retained
    engine::CCLabelTTF* m_pAwardContentTTF = nullptr;          // retained
    engine::extension::CCHTMLLabel* m_pAwardContent = nullptr; // a child of the TTF's parent
    int m_nRank = 0;
    int m_nType = 0;
    int m_nPlayerId = 0;
    int m_nFightTime = 0;
    bool m_bEnablePK = true;
    CArenaContentDelegate* m_pDelegate = nullptr;
    // The profile reads the id through its address while it is built.
    long long m_llProfileId = 0;
    std::string m_strPortrait;
};

#endif
