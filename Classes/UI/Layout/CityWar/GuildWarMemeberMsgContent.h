#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMEMEBERMSGCONTENT_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMEMEBERMSGCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class CityWarMemberInfo;

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// Hears a fighter cell's kick button: the line-up asks before it removes the fighter.
class CCGuildWarMemberMsgContentDelegate {
public:
    virtual ~CCGuildWarMemberMsgContentDelegate() = default;
    virtual void kickMemberFromCityWar(long long playerId) = 0;
};

// One fighter of a city war team, page 75 ("GuildWarMemberSetContent"): head, name, fight value,
// up to five skill icons, a head button to the fighter's profile and a kick button. Main thread
// only.
class CGuildWarMemeberMsgContent : public engine::CCLayer,
                                   public engine::extension::CCBSelectorResolver,
                                   public engine::extension::CCBMemberVariableAssigner,
                                   public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kSkillSlots = 5;
    static constexpr int kControlPriority = -232;

    static CGuildWarMemeberMsgContent* create();
    ~CGuildWarMemeberMsgContent() override;

    // DELEGATE (the line-up) is not owned and must outlive the cell; null answers no kick.
    void setContent(const CityWarMemberInfo& info, CCGuildWarMemberMsgContentDelegate* delegate);

    // "ccbResources/resources/hero/head_%d.png" of sex × 100 + race: built from two integers only.
    static std::string headFile(int sex, int raceId);

    void _onClickHead(engine::CCObject* sender, unsigned int event);
    void _onClickKick(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    long long getPlayerId() const { return m_playerId; }
    engine::CCSprite* getHead() const { return m_pccbHead; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getFightLabel() const { return m_pccbFight; }
    engine::CCSprite* getSkill(int slot) const { return slot >= 0 && slot < kSkillSlots ? m_pccbSkill[slot] : nullptr; }
    engine::extension::CCControlButton* getHeadButton() const { return m_pccbBtnHead; }
    engine::extension::CCControlButton* getKickButton() const { return m_pccbBtnKick; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarMemeberMsgContent() = default;

    engine::CCSprite* m_pccbHead = nullptr;                      // retained
    engine::CCLabelTTF* m_pccbName = nullptr;                    // retained
    engine::CCLabelTTF* m_pccbFight = nullptr;                   // retained
    engine::CCSprite* m_pccbSkill[kSkillSlots] = {};             // retained
    engine::extension::CCControlButton* m_pccbBtnHead = nullptr; // retained
    engine::extension::CCControlButton* m_pccbBtnKick = nullptr; // retained
    CCGuildWarMemberMsgContentDelegate* m_pDelegate = nullptr;   // the line-up, not owned
    long long m_playerId = 0;
};

#endif
