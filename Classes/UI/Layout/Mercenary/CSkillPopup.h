#ifndef CLASSES_UI_LAYOUT_MERCENARY_CSKILLPOPUP_H
#define CLASSES_UI_LAYOUT_MERCENARY_CSKILLPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Mercenary/CSkillContent.h"

#include "Network/NetworkCenter.h"

#include "Skill.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// One skill set as the server last confirmed it.
struct SKILL_GROUP_PRE {
    bool isLoaded = false;
    std::map<long long, int> wearSkill; // skill id -> base id
    long long mainSkillId = 0;
};

// What the popup knows: every learnt skill and the three sets (1 attack, 2 defence, 3 idle).
struct SKILL_GROUP {
    std::map<long long, SkillInfo> allSkill;
    SKILL_GROUP_PRE groupPre[3];
};

// The skill popup, page 87 ("SkillPopup"): the hero's learnt skills arranged into three sets of
// at most five active skills with one main skill each. Three tabs choose the set (80001 asks for
// a set the first time, 80002 answers), a list of skill rows ticks skills in or out, save stores
// the set (80003, 80004), and a tap on a head icon makes that skill the set's main one (80005,
// 80006). Opened with data it pulses the new-skill tip. Main thread only.
class CSkillPopup : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener,
                    public engine::extension::CCTableViewDataSource,
                    public engine::extension::CCTableViewDelegate,
                    public CNetworkDataDelegate,
                    public CSkillContent_Callback,
                    public CItemViewDelegate,
                    public CCCBDelegate {
public:
    static constexpr int kListRequest = 80001;
    static constexpr int kListReply = 80002;
    static constexpr int kSaveRequest = 80003;
    static constexpr int kSaveReply = 80004;
    static constexpr int kMainRequest = 80005;
    static constexpr int kMainReply = 80006;
    static constexpr int kTouchPriority = -229;
    static constexpr int kListPriority = -230;
    static constexpr int kHelpTopic = 9;
    static constexpr int kMaxChosen = 5;
    static constexpr int kFirstSet = 3;
    // Learnt skills kept from one reply; the rest are dropped with a log line.
    static constexpr int kMaxSkills = 512;
    // Tags: the list panel and its table, the head slots with their marker, holder and icon.
    static constexpr int kListPanelTag = 4;
    static constexpr int kTableTag = 100;
    static constexpr int kRowTag = 100;
    static constexpr int kFirstHeadTag = 3;
    static constexpr int kHeadSlots = 5;
    static constexpr int kMarkerTag = 2;
    static constexpr int kHolderTag = 4;
    static constexpr int kHeadIconTag = 100;
    static constexpr float kRowWidth = 540.0f;
    static constexpr float kRowHeight = 145.0f;

    static CSkillPopup* create();
    ~CSkillPopup() override;

    // Any data marks a skill just learnt: the new-skill tip pulses.
    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose(engine::CCObject* sender, unsigned int event);
    void onNext(engine::CCObject* sender, unsigned int event);
    void onSkillTtag(engine::CCObject* sender, unsigned int event);
    void onSkillchange(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onSkillTypeClick(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onChooseById(long long skillId, int row, bool chosen) override;
    void onClickItemViewCallBack(CItemView* cell) override;

    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    int getCurrentSet() const { return m_nCurrentSet; }
    const SKILL_GROUP& getGroup() const { return m_group; }
    const std::map<long long, int>& getSelection() const { return m_selection; }
    // The skill ids of the list, row by row.
    std::vector<long long> displayIds() const;
    long long getCurrentMain() const { return m_currentMain; }
    bool isChanged() const { return m_bChanged; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    // The row shown at `index` while it is built, else null.
    CSkillContent* rowAt(unsigned int index) const;
    // Head slot 0 to 4, its icon and its marker, or null.
    engine::CCNode* headSlot(int index) const;
    CItemView* headIcon(int index) const;
    engine::CCNode* headMarker(int index) const;
    engine::extension::CCControlButton* tabOf(int set) const;
    engine::extension::CCControlButton* getSaveButton() const { return m_saveSkill; }
    engine::CCLabelTTF* getEmptyLabel() const { return m_skillcountView; }
    engine::CCLabelTTF* getNewSkillTip() const { return m_newSkillTip; }
    engine::CCNode* getTipHolder() const { return m_skillGroupTip; }
    // Rebuilds the lists of the learnt skills in ascending id and the view, as a switch to a
    // loaded set does.
    void rebuildLists();

private:
    template <typename T>
    friend T* createLayoutNode();
    CSkillPopup() = default;

    SKILL_GROUP_PRE& _set(int set) { return m_group.groupPre[set - 1]; }
    void _close();
    void _initSkillSet();
    void _showSkillTips(int set);
    void _clearUPSkillView();
    void _newSkillTip();
    void onCreate_cell();
    void _sendMsg();
    void _updateContent();
    void _useSkillList();
    void _sreopSkillData();
    void _skillIcon(int slotTag, const struct Skill_Info& skill, long long skillId);
    void _isChooseView(bool enable);
    void _updateSkillListView();
    void _updataUseList();
    void _listSkill(long long id);

    int m_nCurrentSet = kFirstSet;
    SKILL_GROUP m_group;
    std::map<long long, int> m_selection;
    std::vector<long long> m_activeList;
    std::vector<long long> m_otherList;
    std::vector<SkillInfo> m_display;
    long long m_currentMain = 0;
    int m_nChosenHeadTag = 0;
    // The main skill asked for and its set, set on the server's answer.
    long long m_pendingMain = 0;
    int m_nPendingMainSet = 0;
    bool m_bChanged = false;
    bool m_bNewSkillTip = false;
    int m_nTipCount = 0;
    engine::extension::CCTableView* m_pTable = nullptr; // a child of the list panel

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLayer* m_scrolView = nullptr;
    engine::CCLabelTTF* m_skillcountView = nullptr;
    engine::CCNode* m_skillGroupTip = nullptr;
    engine::extension::CCControlButton* m_saveSkill = nullptr;
    engine::extension::CCControlButton* m_ccbBtnAtt = nullptr;
    engine::extension::CCControlButton* m_ccbBtnDef = nullptr;
    engine::extension::CCControlButton* m_ccbBtnVy = nullptr;
    engine::CCNode* m_skillHeadList = nullptr;
    engine::CCLabelTTF* m_newSkillTip = nullptr;
};

#endif
