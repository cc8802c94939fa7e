/*
 * Declares the recent chat popup and its grid cell. Both are built from layouts through
 * createLayoutNode, so their constructors are private and that helper is a friend. The cell holds
 * one partner's id and shows head, name, level and badge through its bound nodes. The popup owns a
 * copy of the speaker data, the grid built over its placeholder, and the chat type and count the
 * grid reads through the data-source methods. Two shared constants set the touch order: the popup
 * swallows at kTouchPriority, while the grid and the buttons sit one lower at kControlPriority and
 * are reached first.
 */
#ifndef CLASSES_UI_LAYOUT_BATTLEPAGE_RECENTSPEECHLISTPOPUP_H
#define CLASSES_UI_LAYOUT_BATTLEPAGE_RECENTSPEECHLISTPOPUP_H

#include "BattlePage/RecentSpeechList.h"
#include "TableGridView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "CCBFactory.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// One chat partner in the recent chat grid, page 117 ("RecentSpeechListItem"): head, name, level
// and the unread private message badge. Takes no touches itself; the grid reports the tap.
class CRecentSpeechListItem : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener {
public:
    // Returns the item built by the layout helper.
    static CRecentSpeechListItem* create();
    ~CRecentSpeechListItem() override;

    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // The id sent to the delegate or used to open a profile; the popup sets it when it fills the
    // cell, and it is 0 until then.
    void setPlayerId(long long playerId) { m_playerId = playerId; }
    long long getPlayerId() const { return m_playerId; }
    // The widest the name runs before it shrinks: the cell's frame (132 of 140) less a margin.
    static constexpr float kNameWidth = 124.0f;
    // Player-written: shown as it stands, never read as markup.
    void setName(const char* name);
    // The name label's text, empty when no label was bound.
    std::string getName() const;
    void setLevel(int level);
    // Loads a new picture into the head sprite; a failed load is only logged.
    void setIcon(std::string file);
    void setNewMsgBubbleVisible(bool visible);

    // While the grid scrolls, a drag over the border button drops its press.
    void onLook(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Getters for the bound nodes; each is null when the layout did not bind it.
    engine::extension::CCControlButton* getBorder() const { return m_pBtnBorder; }
    engine::CCSprite* getIcon() const { return m_pIcon; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pLevel; }
    engine::CCSprite* getNewMsgBubble() const { return m_pNewMsgBubble; }

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private, so items come only from createLayoutNode.
    CRecentSpeechListItem() = default;

    // Bound by the layout names border, icon, level, name and bubble_personalchat; null until the
    // loader assigns them.
    engine::extension::CCControlButton* m_pBtnBorder = nullptr;
    engine::CCSprite* m_pIcon = nullptr;
    engine::CCLabelTTF* m_pLevel = nullptr;
    engine::CCLabelTTF* m_pName = nullptr;
    engine::CCSprite* m_pNewMsgBubble = nullptr;
    // Reported by getPlayerId when the cell is tapped.
    long long m_playerId = 0;
};

// The recent chat partners, page 116 ("RecentSpeechListPopup"), pushed by the battle page with a
// _RecentSpeechInfo it copies: a four-column grid per tab (world, private) in the order given.
// A world partner opens the profile; a private one goes to the delegate and closes the popup.
// Modal. Main thread only.
class CRecentSpeechListPopup : public engine::CCLayer,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener,
                               public engine::extension::CCTableGridViewDelegate,
                               public engine::extension::CCTableGridViewDataSource,
                               public CCCBDelegate {
public:
    // Keys of _RecentSpeechInfo::lists, and values of its channel, for the two tabs.
    static constexpr int kChatWorld = 0;
    static constexpr int kChatPrivate = 4;
    // Grid columns; each cell is the placeholder's width divided by this.
    static constexpr int kColumns = 4;
    // The popup's own swallowing priority; kControlPriority is one below it, so the grid and the
    // buttons come first.
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    // Tag of the item inside its grid cell.
    static constexpr int kItemTag = 1;

    static CRecentSpeechListPopup* create();
    ~CRecentSpeechListPopup() override;

    // Copies the _RecentSpeechInfo that data points to. It has to run before onEnter for its
    // channel to pick the opening tab.
    void importData(void* data) override;
    // Not owned: the popup only calls it, and detachDelegate clears it again.
    void setDelegate(CRecentSpeechListPopupDelegate* delegate) { m_pDelegate = delegate; }
    // Cuts `delegate` off every recent chat popup on screen: an opener that leaves calls this.
    static void detachDelegate(CRecentSpeechListPopupDelegate* delegate);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchEnded(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose(engine::CCObject* sender, unsigned int event);
    void onWorldClick(engine::CCObject* sender, unsigned int event);
    void onPersonalClick(engine::CCObject* sender, unsigned int event);

    // Only sets the field; _showChatType also updates the tabs, the count and the grid.
    void setChatType(int chatType) { m_nChatType = chatType; }
    int getChatType() const { return m_nChatType; }

    // Always kColumns.
    unsigned int numberOfCellsXInGridView(engine::extension::TableGridView* view) override;
    // The current tab's count, rounded up to whole rows.
    unsigned int numberOfCellsYInGridView(engine::extension::TableGridView* view) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::TableGridView* view, unsigned int x,
                                         unsigned int y) override;
    engine::CCSize cellSizeForTable(engine::extension::TableGridView* view) override;
    // Fills the cell at (x, y) from the current tab's list, or leaves it empty past the count.
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::TableGridView* view, unsigned int x,
                                                         unsigned int y) override;
    void tableCellTouched(engine::extension::TableGridView* view, engine::extension::CCTableViewCell* cell) override;
    void tableCellTouchedLongPressed(engine::extension::TableGridView* view,
                                     engine::extension::CCTableViewCell* cell) override;
    void tableScrollViewDidScroll(engine::extension::TableGridView* view) override;
    void tableCellUnhighlight(engine::extension::TableGridView* view,
                              engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Getters for the grid, the cell size and the tab buttons; the grid is null until onEnter
    // builds it.
    engine::extension::TableGridView* getGrid() const { return m_pGridView; }
    engine::CCSize getCellSize() const { return m_cellSize; }
    engine::extension::CCControlButton* getWorldTab() const { return m_pTabWorldBtn; }
    engine::extension::CCControlButton* getPersonalTab() const { return m_pTabPersonalBtn; }
    // The partner cell at grid place (column, row) while it is on screen, else null.
    CRecentSpeechListItem* itemAt(unsigned int column, unsigned int row) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private, so popups come only from createLayoutNode.
    CRecentSpeechListPopup() = default;

    void adjustChildrenTouchPriority();
    void _closeAfterTouch(float dt);
    void _switchTabHostIndex(int chatType);
    void _createTableGridView();
    void _showChatType(int chatType);
    void _initGridCell(engine::extension::CCTableViewCell* cell, unsigned int index);
    unsigned int _countOf(int chatType) const;

    // Not owned; when it is null, a private tap only closes the popup.
    CRecentSpeechListPopupDelegate* m_pDelegate = nullptr;
    engine::extension::CCControlButton* m_pCloseBtn = nullptr;
    engine::extension::CCControlButton* m_pTabWorldBtn = nullptr;
    engine::extension::CCControlButton* m_pTabPersonalBtn = nullptr;
    // Null until onEnter builds it; the placeholder's parent holds it, and the destructor does not
    // release it.
    engine::extension::TableGridView* m_pGridView = nullptr;
    // Placeholder width over kColumns, by the measured item height.
    engine::CCSize m_cellSize;
    engine::CCNode* m_pGridViewRoot = nullptr;
    engine::extension::CCScale9Sprite* m_pBackground = nullptr;
    // Partners in the current tab's list, set again on each tab change.
    unsigned int m_nCount = 0;
    // Starts at world; onEnter replaces it with the imported channel.
    int m_nChatType = kChatWorld;
    // The popup's own copy of the opener's data, read by every tab change and cell fill.
    _RecentSpeechInfo m_info;
};

#endif
