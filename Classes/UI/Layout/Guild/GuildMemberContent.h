#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDMEMBERCONTENT_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDMEMBERCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class MemberInfo;

namespace engine {
class CCLabelTTF;
} // namespace engine

// One guild member's row, page 63 ("GuildMemberContent"): level, name, fight, contribution,
// office and how long the member has been offline.
class CGuildMemberContent : public engine::CCLayer,
                            public engine::extension::CCBSelectorResolver,
                            public engine::extension::CCBMemberVariableAssigner,
                            public engine::extension::CCNodeLoaderListener {
public:
    static CGuildMemberContent* create();
    ~CGuildMemberContent() override;

    void setContent(const MemberInfo& member);
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // "在线" for 0 (and for a negative time, which is bad input), else the first non-zero of
    // days, hours and minutes offline, else seconds.
    static std::string onlineText(long long leaveTime);
    // The widths the row's player-given name and its online state are kept within.
    static constexpr float kNameWidth = 110.0f;
    static constexpr float kStatusWidth = 84.0f;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getFightLabel() const { return m_pccbFight; }
    engine::CCLabelTTF* getContributionLabel() const { return m_pccbContribution; }
    engine::CCLabelTTF* getJobLabel() const { return m_pccbJob; }
    engine::CCLabelTTF* getStatusLabel() const { return m_pccbStatus; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildMemberContent() = default;

    engine::CCLabelTTF* m_pccbLevel = nullptr;        // retained
    engine::CCLabelTTF* m_pccbName = nullptr;         // retained
    engine::CCLabelTTF* m_pccbFight = nullptr;        // retained
    engine::CCLabelTTF* m_pccbContribution = nullptr; // retained
    engine::CCLabelTTF* m_pccbJob = nullptr;          // retained
    engine::CCLabelTTF* m_pccbStatus = nullptr;       // retained
};

#endif
