#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTRANKCONTENT_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTRANKCONTENT_H

#include "Equipment/CItemView.h"

#include "Arena.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
} // namespace engine

// One row of a ranking list, page 153 ("RankingContent"): portrait, level, name with race and
// jobs, place with the medals of places 1 to 3, and fight power or honor. The names are the
// players' own: they go to plain labels only. A portrait tap opens the player's profile (42),
// or a toast on a non-player row. Main thread only.
class CRankinglistRankContent : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public CItemViewDelegate {
public:
    static constexpr int kPlayerRow = 1;
    static constexpr int kNpcRow = 3;
    static constexpr const char* kNpcToast = "我是NPC，不可以点我！";
    static constexpr float kNpcToastSeconds = 1.0f;

    static CRankinglistRankContent* create();
    ~CRankinglistRankContent() override;

    void setInfo(const AreanFightInfo& info, bool honor);
    void onClickItemViewCallBack(CItemView* cell) override;

    // The portrait picture of a row: a monster's picture, a player's head, or "".
    static std::string portraitOf(const AreanFightInfo& info);
    // The row's name text: name, then for players "[race族]" and "[job/job]".
    static std::string nameText(const AreanFightInfo& info);
    // The medal frame of places 1 to 3, else null.
    static const char* medalFrameOf(int rank);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCLabelTTF* getLevelLabel() const { return m_pLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pName; }
    engine::CCLabelTTF* getRankLabel() const { return m_pRank; }
    engine::CCLabelTTF* getPowerLabel() const { return m_pPower; }
    engine::CCLabelTTF* getHonorLabel() const { return m_pHonorValue; }
    engine::CCSprite* getMedal() const { return m_pMedal; }
    engine::CCNode* getFightNode() const { return m_pFightNode; }
    engine::CCNode* getHonorNode() const { return m_pHonorNode; }
    CItemView* getPortrait() const { return m_pPortrait; }
    const std::string& getMedalFrame() const { return m_strMedal; }
    const AreanFightInfo& getInfo() const { return m_info; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CRankinglistRankContent() = default;

    engine::CCNode* m_pPlayerIcon = nullptr;     // retained
    engine::CCLabelTTF* m_pLevel = nullptr;      // retained
    engine::CCLabelTTF* m_pName = nullptr;       // retained
    engine::CCLabelTTF* m_pRank = nullptr;       // retained
    engine::CCLabelTTF* m_pHonorValue = nullptr; // retained
    engine::CCLabelTTF* m_pPower = nullptr;      // retained
    engine::CCSprite* m_pMedal = nullptr;        // retained
    engine::CCNode* m_pFightNode = nullptr;      // retained
    engine::CCNode* m_pHonorNode = nullptr;      // retained
    CItemView* m_pPortrait = nullptr;            // a child of the icon holder
    AreanFightInfo m_info;
    int m_nRank = 0;
    long long m_profileId = 0;
    std::string m_strMedal;
};

#endif
