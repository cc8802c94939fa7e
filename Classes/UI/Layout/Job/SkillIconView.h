#ifndef CLASSES_UI_LAYOUT_JOB_SKILLICONVIEW_H
#define CLASSES_UI_LAYOUT_JOB_SKILLICONVIEW_H

#include "Equipment/CItemView.h"

#include "Common/ResSkill.h"

#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>

// A cell of `table` to fill afresh: a recycled one emptied, or a new autoreleased one.
engine::extension::CCTableViewCell* emptyTableCell(engine::extension::CCTableView* table);

// Told when a skill icon of the strip is tapped, before the strip opens the skill's card.
class SkillIconViewDelegate {
public:
    virtual ~SkillIconViewDelegate() = default;
    virtual void onSkillViewCallBack() {}
};

// One job's skills as a horizontal strip of icons inside a node the job page gives it, by
// `order` from 1; a skill the job's points have not reached is grey. A tap tells the page (which
// dims the screen) and pushes the skill's card on the scene. The node itself draws nothing.
// Main thread only.
class SkillIconView : public engine::CCLayer,
                      public engine::extension::CCTableViewDataSource,
                      public engine::extension::CCTableViewDelegate,
                      public CItemViewDelegate {
public:
    static constexpr int kStripTag = 100;
    static constexpr int kIconTag = 100;
    static constexpr int kStripPriority = -229;
    static constexpr int kIconPriority = -130;
    static constexpr int kIconBorder = 3;
    static constexpr float kIconScale = 0.7f;
    static constexpr float kCardX = 50;
    static constexpr float kCardY = 480;

    // Null when the layer cannot be made. The caller adds it to `parent`.
    static SkillIconView* create(engine::CCNode* parent, int job, int point, std::map<int, int>& skillOrderMap,
                                 SkillIconViewDelegate* callback);

    bool initView(engine::CCNode* parent, int job, int point, std::map<int, int>& skillOrderMap);
    void setCallback(SkillIconViewDelegate* callback) { m_callback = callback; }

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    void onClickItemViewCallBack(CItemView* item) override;

    engine::extension::CCTableView* getTableView() const { return m_tableView; }
    engine::CCSize getCellSize() const { return m_cellSize; }
    // The icon of cell `idx` while the cell is built, else null.
    CItemView* iconAt(unsigned int idx) const;

private:
    SkillIconView() = default;

    void _createSkillGridView();
    void _initSkillGridCell(engine::extension::CCTableViewCell* cell, unsigned int idx);

    SkillIconViewDelegate* m_callback = nullptr; // not owned: the page
    std::map<int, int> m_orderMap;
    std::map<int, Skill_Info> m_skillMap;
    engine::CCNode* m_parent = nullptr; // not retained: holds the strip
    engine::extension::CCTableView* m_tableView = nullptr;
    int m_point = 0;
    int m_job = 0;
    int m_count = 0;
    engine::CCSize m_cellSize;
};

#endif
