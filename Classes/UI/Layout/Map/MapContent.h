#ifndef CLASSES_UI_LAYOUT_MAP_MAPCONTENT_H
#define CLASSES_UI_LAYOUT_MAP_MAPCONTENT_H

#include "UI/CGamePrompt.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// One row of the world map, page 115 ("MapContent"): the map's picture, name and monster level,
// the hang-up and new-map marks, the help tip under the newest map, and the enter, challenge
// and sweep buttons. The map page fills it; its requests are fire-and-forget (the replies go to
// the battle page and the map page). A cell sits with tag 1 in a table cell of the map list and
// is refilled when the list reuses it. Main thread only.
class CMapContent : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener,
                    public CGamePromptDelegate {
public:
    static constexpr int kChangeMapRequest = 30011;
    static constexpr int kFightBossRequest = 30001;
    static constexpr int kSweepBossRequest = 30017;
    static constexpr int kBossTicketType = 9;
    static constexpr float kGuidePointerDrop = 40.0f;

    static CMapContent* create();
    ~CMapContent() override;

    void setMapId(unsigned int mapId) { m_nMapId = mapId; }
    unsigned int getMapId() const { return m_nMapId; }
    void setName(const char* name);
    void setMonsterLv(const char* level);
    void setBackGround(const char* file);
    void setMapBgColor(engine::ccColor3B colour);
    void showHangupText();
    void hideHanupText();
    void showNewMapText();
    void hideNewMapText();
    void showBottomHelpTip();
    void hideBottomHelpTip();
    void setSweepBossVisible(bool visible);
    void setChallengeVisible(bool visible);
    void setGuidView(bool on);
    bool getGuidFlag() const { return m_bGuidView; }
    engine::CCNode* getHelpRoot() const { return m_pHelpRoot; }

    void onEnterBattlePageClick(engine::CCObject* sender, unsigned int event);
    void onChallengeBossClick(engine::CCObject* sender, unsigned int event);
    void onSweepBossClick(engine::CCObject* sender, unsigned int event);

    void onGuidEndCallBack() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCLabelTTF* getNameLabel() const { return m_pName; }
    engine::CCLabelTTF* getMonsterLvLabel() const { return m_pMonsterLv; }
    engine::CCSprite* getMapPicture() const { return m_pMapBg; }
    engine::CCSprite* getHangUp() const { return m_pHangUp; }
    engine::CCSprite* getNewMap() const { return m_pNewMap; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackground; }
    engine::extension::CCControlButton* getSweepButton() const { return m_pSweepButton; }
    engine::extension::CCControlButton* getChallengeButton() const { return m_pChallengeButton; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CMapContent() = default;

    // Control event 2 while the list's touch has moved: the press is cancelled. True when the
    // event is the release inside that runs the action.
    void _startOtherLayer();
    void _dropGuidePrompt();

    unsigned int m_nMapId = 0;
    bool m_bGuidView = false;
    // The guide prompt that calls this cell back when it ends, held so that a cell that goes
    // first can take itself off it.
    CGamePrompt* m_pGuidePrompt = nullptr;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackground = nullptr;
    engine::CCSprite* m_pMapBg = nullptr;
    engine::CCLabelTTF* m_pName = nullptr;
    engine::CCLabelTTF* m_pMonsterLv = nullptr;
    engine::CCSprite* m_pHangUp = nullptr;
    engine::CCSprite* m_pNewMap = nullptr;
    engine::CCNode* m_pHelpRoot = nullptr;
    engine::extension::CCControlButton* m_pSweepButton = nullptr;
    engine::extension::CCControlButton* m_pChallengeButton = nullptr;
};

#endif
