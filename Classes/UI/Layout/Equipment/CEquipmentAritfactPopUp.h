#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTARITFACTPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTARITFACTPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CEquipmentSelectContent.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// What an opener hands the artifact chooser: the artifact the choice is for, several pieces
// (devouring) or one (inheritance), and what the opener chose before, each id mapped to itself.
// Copied by the chooser.
struct GODLY_LAYER {
    long long equipId = 0;
    bool multi = true;
    std::map<long long, long long> chosen;
};

// Told of the player's choices in the artifact chooser. Not owned by the chooser; an opener that
// leaves first cuts itself off with setCallback(nullptr).
class CEquipmentAritfactPopUp_Callback {
public:
    virtual ~CEquipmentAritfactPopUp_Callback() = default;
    // At once for each tick (true) and untick (false) of a row the chooser accepted.
    virtual void onCloseLayer(bool /*ticked*/, long long /*equipId*/) {}
    // Once as the chooser closes: the smallest chosen id, or 0 with nothing chosen.
    virtual void onUpdate(long long /*equipId*/) {}
};

// The artifact chooser, page 132 ("EquipmentAritfactPopUp"): the artifact itself in a row at the
// top and one equipment row per candidate, each with a choose tick. Multi-select (devouring)
// offers the list the opener gives (setEquipList) and takes at most six; single (inheritance)
// offers the equipment store's part list as it stands when setView runs and takes one. A full
// choice hides the ticks of the rows not chosen. The opener calls setCallback, setEquipList
// (multi only) and setView after pushing it. Sends nothing. Main thread only.
class CEquipmentAritfactPopUp : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public CNetworkDataDelegate,
                                public engine::extension::CCTableViewDataSource,
                                public engine::extension::CCTableViewDelegate,
                                public CEquipmentSelectContent_Callback,
                                public CCCBDelegate {
public:
    static constexpr int kTouchPriority = -237;
    static constexpr int kButtonPriority = -238;
    static constexpr int kMultiMaximum = 6;
    // Children by tag: the upper panel, inside it the artifact's row and the list holder, inside
    // that the hint shown while there are no rows.
    static constexpr int kUpperPanelTag = 3;
    static constexpr int kArtifactRowTag = 1;
    static constexpr int kListHolderTag = 2;
    static constexpr int kHintTag = 3;
    static constexpr int kTableTag = 100;
    static constexpr int kRowTag = 100;
    static constexpr float kRowWidth = 530.0f;
    static constexpr float kRowHeight = 265.0f;

    static CEquipmentAritfactPopUp* create();
    ~CEquipmentAritfactPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to a GODLY_LAYER, copied.
    void importData(void* data) override;
    void setCallback(CEquipmentAritfactPopUp_Callback* callback) { m_pCallback = callback; }
    // The candidates of multi-select, copied in order; the artifact's own id is left out.
    void setEquipList(const std::vector<long long>& ids);
    void setView();

    virtual void onCreate_cell();
    virtual void sendMessageAgain() {}
    void onClose(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onChooseById(long long equipId, bool ticked) override;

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
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    long long getEquipId() const { return m_equipId; }
    bool isMulti() const { return m_bMulti; }
    int getMaximum() const { return m_maximum; }
    int getRowCount() const { return m_nRows; }
    const std::map<long long, long long>& getChosen() const { return m_chosen; }
    const std::vector<long long>& getOffered() const { return m_offered; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    // The artifact's own row at the top, or null.
    CEquipmentSelectContent* artifactRow();
    // The row of list index `index` while it is on screen, else null.
    CEquipmentSelectContent* rowAt(unsigned int index) const;

private:
    CEquipmentAritfactPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _isChooseView(bool shown);
    void _eachRow(const std::function<void(CEquipmentSelectContent&)>& visit);
    void _close();

    CEquipmentAritfactPopUp_Callback* m_pCallback = nullptr;
    engine::extension::CCTableView* m_pTable = nullptr; // a child of the list holder
    int m_nRows = 0;
    int m_maximum = kMultiMaximum;
    long long m_equipId = 0;
    bool m_bMulti = true;
    std::map<long long, long long> m_chosen;
    // The rows' pieces in order: the opener's list, or the part list as setView found it.
    std::vector<long long> m_offered;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLayer* m_scrolView = nullptr;
};

#endif
