#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTSELECTPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTSELECTPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CEquipmentSelectContent.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

namespace engine {
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// What an opener hands the chooser: the piece now worn in the part (0: none, wear mode) and who
// will wear the chosen piece (0: the hero).
struct EQUIP_SELECT_INFO {
    long long equipId = 0;
    long long petId = 0;
};

// Told when the chooser's wear request succeeded. Not owned by the chooser: openers outlive it.
class CEquipmentSelectPopUp_Callback {
public:
    virtual ~CEquipmentSelectPopUp_Callback() = default;
    // Once, with true and the piece now worn, just before the chooser closes.
    virtual void onCloseLayer(bool /*done*/, long long /*equipId*/) {}
    // Never called by the chooser.
    virtual void onUpdate() {}
};

// The equipment chooser, page 124 ("EquipmentSelectPopUp"): the bag pieces of the part the
// opener chose (`EquipData::setBackListPart` just before), best score first, one equipment row
// each with its wear button, which sends the request itself (60007 for the hero, 60003 for a
// mercenary). The chooser hears the replies (60008, 60004), updates the store, tells its opener
// and closes. With a worn piece given it shows that piece above the list (change mode). Main
// thread only.
class CEquipmentSelectPopUp : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener,
                              public CNetworkDataDelegate,
                              public engine::extension::CCTableViewDataSource,
                              public engine::extension::CCTableViewDelegate,
                              public CEquipmentSelectContent_Callback,
                              public CCCBDelegate {
public:
    static constexpr int kWearReply = 60008;
    static constexpr int kPetWearReply = 60004;
    static constexpr int kTouchPriority = -235;
    static constexpr int kButtonPriority = -236;
    // Children by tag: the two panels, inside the change panel the worn row and the list panel,
    // inside either list panel the empty-list node.
    static constexpr int kChangePanelTag = 3;
    static constexpr int kWearPanelTag = 4;
    static constexpr int kWornRowTag = 1;
    static constexpr int kListPanelTag = 2;
    static constexpr int kEmptyListTag = 3;
    static constexpr int kTableTag = 100;
    static constexpr int kRowTag = 100;
    static constexpr float kRowWidth = 530.0f;
    static constexpr float kRowHeight = 265.0f;

    static CEquipmentSelectPopUp* create();
    ~CEquipmentSelectPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to an EQUIP_SELECT_INFO, copied.
    void importData(void* data) override;
    void setCallback(CEquipmentSelectPopUp_Callback* callback) { m_pCallback = callback; }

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
    const EQUIP_SELECT_INFO& getInfo() const { return m_info; }
    bool isChangeMode() const { return m_bChange; }
    const std::vector<long long>& getCandidates() const { return m_candidates; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    engine::extension::CCControlButton* getCloseButton() const { return m_pccbBtnSmallClose; }
    // The worn row of change mode, or null.
    CEquipmentSelectContent* wornRow();
    // The row of list index `index` while it is on screen, else null.
    CEquipmentSelectContent* rowAt(unsigned int index) const;

private:
    CEquipmentSelectPopUp() = default;

    void _view();
    void _close();
    // The panel the list goes into: the change panel's list panel, or the wear panel.
    engine::CCNode* _listPanel();

    EQUIP_SELECT_INFO m_info;
    long long m_currentId = 0;
    CEquipmentSelectPopUp_Callback* m_pCallback = nullptr;
    bool m_bChange = false;
    int m_nRows = 0;
    std::vector<long long> m_candidates;
    engine::CCNode* m_pListContainer = nullptr;         // one of the two placeholders below
    engine::extension::CCTableView* m_pTable = nullptr; // a child of the list panel

    // Layout members, each retained.
    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr;
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLayer* m_scrolViewUP = nullptr;
    engine::CCLayer* m_scrolViewChange = nullptr;
};

#endif
