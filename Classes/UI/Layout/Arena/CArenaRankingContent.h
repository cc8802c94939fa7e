#ifndef CLASSES_UI_LAYOUT_ARENA_CARENARANKINGCONTENT_H
#define CLASSES_UI_LAYOUT_ARENA_CARENARANKINGCONTENT_H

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
} // namespace engine

// One row of the arena ranking, page 41 ("ArenaRankingContent"): portrait, level, name with race
// and jobs, rank with the medals of ranks 1 to 3, and fight. The portrait's button opens the
// player's profile (42), or a toast on a non-player row. Main thread only.
class CArenaRankingContent : public engine::CCLayer,
                             public engine::extension::CCBSelectorResolver,
                             public engine::extension::CCBMemberVariableAssigner,
                             public engine::extension::CCNodeLoaderListener,
                             public CMessageBoxDelegate {
public:
    static CArenaRankingContent* create();
    ~CArenaRankingContent() override;

    void setInfo(const AreanFightInfo& info);
    void onPlayerInfo(engine::CCObject* sender, unsigned int event);
    // This row opens no box.
    void onClickMessageBox(unsigned long dialogId, int button) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCSprite* getPlayerIcon() const { return m_pPlayerIcon; }
    engine::CCSprite* getMedal() const { return m_pMedal; }
    engine::CCLabelTTF* getNameLabel() const { return m_pName; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pLevel; }
    engine::CCLabelTTF* getPowerLabel() const { return m_pPower; }
    engine::CCLabelTTF* getRankLabel() const { return m_pRank; }
    const std::string& getPortraitFile() const { return m_strPortrait; }
    const std::string& getMedalFrame() const { return m_strMedal; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CArenaRankingContent() = default;

    AreanFightInfo m_info;
    engine::CCSprite* m_pPlayerIcon = nullptr; // retained
    engine::CCLabelTTF* m_pName = nullptr;     // retained
    engine::CCLabelTTF* m_pLevel = nullptr;    // retained
    engine::CCLabelTTF* m_pPower = nullptr;    // retained
    engine::CCLabelTTF* m_pRank = nullptr;     // retained
    engine::CCSprite* m_pMedal = nullptr;      // retained
    int m_nRank = 0;
    long long m_llProfileId = 0;
    std::string m_strPortrait;
    std::string m_strMedal;
};

#endif
