#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTSELECTCONTENT_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPMENTSELECTCONTENT_H

#include "CCBFactory.h"

#include "Equip.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCTableView;
class CCTableViewCell;
class CCTableViewDataSource;
class CCTableViewDelegate;
} // namespace extension
} // namespace engine

struct EQUIPMENT;

// Told when the player toggles a row's choose tick. Not owned by the row: the list that sets it
// outlives its rows.
class CEquipmentSelectContent_Callback {
public:
    virtual ~CEquipmentSelectContent_Callback() = default;
    // Never called by the row.
    virtual void onRecharge() {}
    virtual void onChooseById(long long equipId, bool ticked) = 0;
};

// One owned equipment piece as a list row, page 123 ("EquipmentSelectContent"): its icon cell,
// name, score, type and part, primary, secondary and artifact lines, its wearer, and, as the list
// chooses, the wear button (60007 for the hero, 60003 for a mercenary; the list hears the
// replies), the choose tick, the level-limit mark or the chips that smelting it yields. Lists
// keep it under tag 100 of a table cell and refill it as the cell is reused: a fill changes only
// what its setters set. The row takes no touches of its own. Main thread only.
class CEquipmentSelectContent : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public CCCBDelegate {
public:
    static constexpr int kWearRequest = 60007;
    static constexpr int kPetWearRequest = 60003;
    static constexpr int kButtonPriority = -237;
    // Children of the row by tag.
    static constexpr int kOtherViewTag = 1;
    static constexpr int kOwnViewTag = 2;
    static constexpr int kIconAreaTag = 3;
    static constexpr int kPanelTag = 4;
    static constexpr int kWearButtonTag = 5;
    // Inside the icon area: two placeholders, the cell's holder and the wearer frame.
    static constexpr int kIconHolderTag = 3;
    static constexpr int kWearerFrameTag = 4;
    static constexpr int kIconCellTag = 100;
    // Inside the choose frame.
    static constexpr int kTickTag = 2;
    static constexpr int kLabelCount = 10;
    static constexpr int kLevelLimitGap = 10;

    static CEquipmentSelectContent* create();
    ~CEquipmentSelectContent() override;

    // The plain node's entry only: no touch registration.
    void onEnter() override;
    void importData(void* data) override;

    // Shows the stored piece; an id that is not stored (or whose row is missing) leaves the view.
    void setInfo(long long equipId);
    void setCallback(CEquipmentSelectContent_Callback* callback) { m_pCallback = callback; }
    void setPetId(long long petId) { m_petId = petId; }
    void setButtonView(bool shown);
    void setChooseView(bool shown, bool ticked);
    void setIsMyEquip(bool mine);
    void setLvLimit(bool limited);
    void setRefineValue(bool shown);

    void onEquipUp(engine::CCObject* sender, unsigned int event);
    void onChoose(engine::CCObject* sender, unsigned int event);
    void onImg(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and lists read.
    long long getEquipId() const { return m_equipId; }
    long long getPetId() const { return m_petId; }
    bool isTicked() const { return m_bTicked; }
    // Panel label 1 to 10, or null.
    engine::CCLabelTTF* panelLabel(int tag);
    engine::CCNode* getChooseFrame() const { return m_but_choose; }
    engine::CCNode* getLevelLimitMark() const { return m_overEquipLv; }
    engine::CCLabelTTF* getOwnerLabel() const { return m_equipOwner; }
    engine::CCLabelTTF* getRefineLabel() const { return m_refineEquip; }
    engine::extension::CCControlButton* getWearButton();

private:
    CEquipmentSelectContent() = default;
    template <typename T>
    friend T* createLayoutNode();

    const EQUIPMENT* _baseRow() const;
    void _initEquipView(const EquipInfo& piece, const EQUIPMENT& row);
    void _initContent(const EquipInfo& piece, const EQUIPMENT& row);
    void _placeArtifactLines(int secondaryLines);

    long long m_equipId = 0;
    long long m_petId = 0;
    // The shown piece's base id; rows are looked up again when used.
    int m_baseId = 0;
    bool m_bTicked = true;
    CEquipmentSelectContent_Callback* m_pCallback = nullptr;
    // Where the layout put panel labels 4 to 9, whatever later fills did to them.
    engine::CCPoint m_layoutPlaces[kLabelCount + 1];

    // Layout members, each retained.
    engine::CCNode* m_but_choose = nullptr;
    engine::CCNode* m_overEquipLv = nullptr;
    engine::CCLabelTTF* m_equipOwner = nullptr;
    engine::CCLabelTTF* m_refineEquip = nullptr;
};

// What the lists of equipment rows share. Main thread only.

// A vertical list the size of `area`, 10 right and 9 up of its place, filled from the top,
// bouncing, tag 100, taking touches at `priority`; null when it cannot be made. The caller adds
// it where it belongs.
engine::extension::CCTableView* createEquipmentRowList(engine::extension::CCTableViewDataSource* source,
                                                       engine::extension::CCTableViewDelegate* delegate,
                                                       engine::CCNode* area, int priority);

// The list's cell for a row: a recycled one or a new one 530 by 265, holding its row under tag
// 100 (built when missing). The row is null when its layout cannot be built.
engine::extension::CCTableViewCell* equipmentRowCell(engine::extension::CCTableView* table,
                                                     CEquipmentSelectContent*& row);

#endif
