/*
 * Declares the job skill popup layer and the record the job page fills in for it. The layer is
 * built from a layout file: the selector-resolver and member-assigner overrides bind its named
 * handlers and nodes, and onNodeLoaded runs once they are bound. It is also the data source and
 * delegate of its own table view, and it takes network replies through doWithNetworkData. The
 * constructor is private, so instances come only from create or the befriended layout factory
 * template. The getters near the end expose the record, the table and two labels for tests.
 */
#ifndef CLASSES_UI_LAYOUT_JOB_COCCUPATIONSKILLPOPUP_H
#define CLASSES_UI_LAYOUT_JOB_COCCUPATIONSKILLPOPUP_H

#include "CCBFactory.h"

#include "Common/ResJobDes.h"
#include "Common/ResSkill.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// What the job page hands to the job skill popup; copied by value.
struct _jobPointView {
    int job = 0;
    int surplus = 0;
    int point = 0;
    const JobDes_Info* jobDes = nullptr; // a row of the loaded table
    std::map<int, int> skillOrder;       // skill order -> base id
};

// The rows' callback; no row calls it.
class COccupationSkillContent_Callback {
public:
    virtual ~COccupationSkillContent_Callback() = default;
    // The default does nothing, and the popup declares no override, so calling it on the popup has
    // no effect.
    virtual void onRecharge() {}
};

// Every skill of one job with the level that teaches it, page 118 ("OccupationSkillPopup"): the
// job's level, the unspent points, what the job needs of its parent job, its description and
// attribute gains. Only displays. A touch that begins outside the panel closes it. Main thread
// only.
class COccupationSkillPopup : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener,
                              public engine::extension::CCTableViewDataSource,
                              public engine::extension::CCTableViewDelegate,
                              public CNetworkDataDelegate,
                              public CCCBDelegate,
                              public COccupationSkillContent_Callback {
public:
    static constexpr int kTouchPriority = -130;
    // Both -229 values are ahead of the layer's -130 in the engine's touch dispatcher, where a
    // lower number is served first, so the buttons and the list see a touch before ccTouchBegan
    // does.
    static constexpr int kButtonPriority = -229;
    static constexpr int kListPriority = -229;
    // Tags are looked up inside a holder, since labelAt takes a holder tag and then a child tag,
    // so equal values such as kTitleTag and kRequirementTag do not clash while their holders
    // differ.
    static constexpr int kTitleHolderTag = 1;
    static constexpr int kTitleTag = 1;
    static constexpr int kJobBlockTag = 2;
    static constexpr int kRequirementTag = 1;
    static constexpr int kAttributesTag = 2;
    static constexpr int kDescriptionTag = 3;
    static constexpr int kListHolderTag = 6;
    static constexpr int kListTag = 100;
    static constexpr int kCardTag = 100;
    static constexpr float kRowWidth = 540;
    static constexpr float kRowHeight = 145;

    static COccupationSkillPopup* create();
    ~COccupationSkillPopup() override;

    // The parent job whose level `job` needs: 1 below 5, else the tree's parent.
    static int parentJob(int job);

    // Takes an untyped pointer, so the caller and this override must agree on the pointed-to type;
    // nothing in the signature checks it.
    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    // The (sender, event) shape is the control-handler one, which onResolveCCBCCControlSelector
    // can return for a button of the layout.
    void onClose(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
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

    // What tests read.
    const _jobPointView& getData() const { return m_data; }
    // Each of these pointers is null until the table is made or the layout binds the label.
    engine::extension::CCTableView* getTableView() const { return m_tableView; }
    engine::CCLabelTTF* getSurplusLabel() const { return m_surPoint; }
    engine::CCLabelTTF* getPointLabel() const { return m_nowPoint; }
    engine::CCLabelTTF* labelAt(int holderTag, int tag);

private:
    // Together with the private constructor below, this limits construction to create and this
    // factory template.
    template <typename T>
    friend T* createLayoutNode();
    COccupationSkillPopup() = default;

    void _skillName();
    void _myJobPoint();
    void _occupationSkillView(int parent);
    void onCreate_cell();

    // The popup's own copy, so its map belongs to the popup; its jobDes still points into the
    // loaded table and is not owned.
    _jobPointView m_data;
    // Not owned and never freed here; it starts as null.
    const JobDes_Info* m_jobDes = nullptr;
    std::map<int, Skill_Info> m_skillMap;
    std::map<int, int> m_orderMap;
    engine::extension::CCTableView* m_tableView = nullptr;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCNode* m_scrolView = nullptr;
    engine::CCLabelTTF* m_surPoint = nullptr;
    engine::CCLabelTTF* m_nowPoint = nullptr;
    engine::extension::CCControlButton* m_saveBut = nullptr;
};

#endif
