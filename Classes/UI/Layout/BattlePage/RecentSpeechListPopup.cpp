/*
 * Builds the recent chat popup: a modal layer that copies a _RecentSpeechInfo, shows one of its
 * per-channel speaker lists as a four-column grid of CRecentSpeechListItem cells, and acts on a
 * tapped cell. The layout loader binds the buttons, the grid placeholder and the background by
 * name and resolves the button handlers by name. onEnter then picks the tab from the copied
 * channel and builds the grid under the placeholder's parent. The popup is the grid's data source
 * and delegate: m_nChatType and m_nCount decide which list fills the cells and how many there are.
 * A tap on a private partner goes to the delegate and closes the popup on the next frame; a tap on
 * a world partner opens that player's profile.
 */
#include "BattlePage/RecentSpeechListPopup.h"

#include "Friends/FriendRowView.h"
#include "LayoutMember.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

// ---- a cell ----

CRecentSpeechListItem* CRecentSpeechListItem::create()
{
    // Goes through the layout helper, which the class names as a friend because its constructor is
    // private.
    return createLayoutNode<CRecentSpeechListItem>();
}

// Undoes the binding of each of the five nodes set in onAssignCCBMemberVariable, one call per
// member.
CRecentSpeechListItem::~CRecentSpeechListItem()
{
    releaseLayoutMember(m_pBtnBorder);
    releaseLayoutMember(m_pIcon);
    releaseLayoutMember(m_pLevel);
    releaseLayoutMember(m_pName);
    releaseLayoutMember(m_pNewMsgBubble);
}

// Claims no touch, so the cell's touches pass on to the grid, which reports the tap.
bool CRecentSpeechListItem::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return false;
}

void CRecentSpeechListItem::setName(const char* name)
{
    // A null name leaves the label as it was.
    if (name != nullptr) {
        // Player-written: a long name shrinks to stay inside the cell's frame.
        setLabelStringWithin(m_pName, name, kNameWidth);
    }
}

std::string CRecentSpeechListItem::getName() const
{
    // Reads the name back from the label rather than from stored data; empty when the layout bound
    // no name label.
    return m_pName != nullptr ? std::string(m_pName->getString()) : std::string();
}

void CRecentSpeechListItem::setLevel(int level)
{
    // Level 12 shows as Lv.12.
    setLabelText(m_pLevel, FormatString("Lv.%d", level));
}

void CRecentSpeechListItem::setIcon(std::string file)
{
    // Does nothing without a bound head sprite; a picture that fails to load is only logged, and
    // nothing else reacts to the failure.
    if (m_pIcon != nullptr && !m_pIcon->initWithFile(file.c_str())) {
        CCLog("recent chat cell: no head picture %s", file.c_str());
    }
}

void CRecentSpeechListItem::setNewMsgBubbleVisible(bool visible)
{
    setVisibleIf(m_pNewMsgBubble, visible);
}

void CRecentSpeechListItem::onLook(CCObject* /*sender*/, unsigned int event)
{
    // Only drag-inside events on a bound border matter; every other event leaves the press alone.
    if (event != CCControlEventTouchDragInside || m_pBtnBorder == nullptr) {
        return;
    }
    // Item → grid cell → grid container → grid.
    CCNode* cell = getParent();
    CCNode* container = cell != nullptr ? cell->getParent() : nullptr;
    auto* grid = dynamic_cast<TableGridView*>(container != nullptr ? container->getParent() : nullptr);
    // If any parent in the chain is missing, or the grid has not moved, the press stays. Once the
    // grid reports its touch moved, the border is unselected, unhighlighted and its touch
    // cancelled, so a scroll that began on a cell does not leave the border looking pressed.
    if (grid != nullptr && grid->isTouchMoved()) {
        m_pBtnBorder->setSelected(false);
        m_pBtnBorder->setHighlighted(false);
        m_pBtnBorder->ccTouchCancelled(nullptr, nullptr);
    }
}

SEL_MenuHandler CRecentSpeechListItem::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    // This item's layout wires no menu items.
    return nullptr;
}

SEL_CCControlHandler CRecentSpeechListItem::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors asked for this item resolve; the table maps the layout's onLook name to the
    // handler, and any other name resolves to null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onLook", cccontrol_selector(CRecentSpeechListItem::onLook)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRecentSpeechListItem::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRecentSpeechListItem";
    const char* n = pMemberVariableName;
    // The || chain stops at the first name that matches; false tells the loader the name was not
    // one of this item's five.
    return bindLayoutMember(page, "border", n, pNode, m_pBtnBorder) ||
           bindLayoutMember(page, "icon", n, pNode, m_pIcon) || bindLayoutMember(page, "level", n, pNode, m_pLevel) ||
           bindLayoutMember(page, "name", n, pNode, m_pName) ||
           bindLayoutMember(page, "bubble_personalchat", n, pNode, m_pNewMsgBubble);
}

void CRecentSpeechListItem::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The grid (-230, not swallowing) sees every touch first and reports the tap; the border
    // only shows the press. At the popup's own priority it comes before it (the newer of equal
    // priorities comes first), so the modal popup does not hide it.
    if (m_pBtnBorder != nullptr) {
        m_pBtnBorder->setTouchPriority(CRecentSpeechListPopup::kTouchPriority);
    }
}

// ---- the popup ----

CRecentSpeechListPopup* CRecentSpeechListPopup::create()
{
    // Built through the layout helper, like the item, because the constructor is private.
    return createLayoutNode<CRecentSpeechListPopup>();
}

CRecentSpeechListPopup::~CRecentSpeechListPopup()
{
    // The grid in m_pGridView has no release here: it was added as a child of the placeholder's
    // parent, and the node tree holds it.
    releaseLayoutMember(m_pCloseBtn);
    releaseLayoutMember(m_pTabWorldBtn);
    releaseLayoutMember(m_pTabPersonalBtn);
    releaseLayoutMember(m_pGridViewRoot);
    releaseLayoutMember(m_pBackground);
}

void CRecentSpeechListPopup::importData(void* data)
{
    // A copy: the opener's record may go as soon as the push returns.
    if (data != nullptr) {
        // A null pointer keeps the default data: channel 0, which is kChatWorld, and no lists, so
        // the world tab opens empty.
        m_info = *static_cast<const _RecentSpeechInfo*>(data);
    }
}

void CRecentSpeechListPopup::detachDelegate(CRecentSpeechListPopupDelegate* delegate)
{
    // Visits each scene child tagged as a recent chat popup and clears the pointer wherever it
    // matches. A later tap on a private partner then finds null and skips the call.
    for (CCNode* node : CScenseManager::getInstance()->getChildrenByTag(SCENSE_NODE_TAG_RECENT_SPEECH)) {
        auto* popup = dynamic_cast<CRecentSpeechListPopup*>(node);
        if (popup != nullptr && popup->m_pDelegate == delegate) {
            popup->m_pDelegate = nullptr;
        }
    }
}

void CRecentSpeechListPopup::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The chat type comes from the copied channel before the tabs and the grid are set up, since
    // _createTableGridView counts the list of m_nChatType; data imported after this is not shown
    // until a tab is pressed. A channel other than world or private, say 2, disables no tab, shows
    // lists[2] if it exists, and makes taps do nothing.
    setChatType(m_info.channel);
    _switchTabHostIndex(m_nChatType);
    // Entering again builds no second grid, because _createTableGridView returns once m_pGridView
    // is set.
    _createTableGridView();
}

void CRecentSpeechListPopup::onExit()
{
    CCLayer::onExit();
    // Pairs with setTouchEnabled(true) in onEnter, taking the popup off the touch dispatcher while
    // it is off screen.
    setTouchEnabled(false);
}

void CRecentSpeechListPopup::registerWithTouchDispatcher()
{
    // Swallows at -229; the grid and the buttons sit at -230 and so see each touch before the
    // popup does.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CRecentSpeechListPopup::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Modal: nothing under the popup reacts.
    return true;
}

void CRecentSpeechListPopup::ccTouchEnded(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Claiming every touch in ccTouchBegan is what brings its end here. A touch ending outside the
    // background panel closes the popup; one inside is left to the grid and the buttons.
    if (touchOutsidePanel(pTouch, m_pBackground)) {
        removeFromParentAndCleanup(true);
    }
}

void CRecentSpeechListPopup::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CRecentSpeechListPopup::_closeAfterTouch(float /*dt*/)
{
    // Scheduled by tableCellTouched; the delay argument is unused.
    removeFromParentAndCleanup(true);
}

void CRecentSpeechListPopup::onWorldClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _showChatType(kChatWorld);
}

void CRecentSpeechListPopup::onPersonalClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    _showChatType(kChatPrivate);
}

void CRecentSpeechListPopup::_showChatType(int chatType)
{
    // The grid reads m_nChatType and m_nCount for its rows and cells, so both must change before
    // the reload. With 9 private partners m_nCount becomes 9 and the grid shows 3 rows. Before the
    // grid exists, only the type, the tabs and the count change.
    setChatType(chatType);
    _switchTabHostIndex(chatType);
    m_nCount = _countOf(chatType);
    if (m_pGridView != nullptr) {
        m_pGridView->reloadData();
    }
}

void CRecentSpeechListPopup::_switchTabHostIndex(int chatType)
{
    // The tab on show is the one that cannot be pressed.
    if (chatType != kChatWorld && chatType != kChatPrivate) {
        // Any other channel leaves both buttons as they are.
        return;
    }
    if (m_pTabWorldBtn != nullptr) {
        m_pTabWorldBtn->setEnabled(chatType != kChatWorld);
    }
    if (m_pTabPersonalBtn != nullptr) {
        m_pTabPersonalBtn->setEnabled(chatType != kChatPrivate);
    }
}

unsigned int CRecentSpeechListPopup::_countOf(int chatType) const
{
    auto list = m_info.lists.find(chatType);
    // A channel missing from the map counts as 0, so the grid shows no rows.
    return list != m_info.lists.end() ? static_cast<unsigned int>(list->second.size()) : 0;
}

void CRecentSpeechListPopup::_createTableGridView()
{
    // Builds the grid once. It is skipped when the grid already exists, when no placeholder was
    // bound, or when the placeholder has no parent to hold it.
    if (m_pGridView != nullptr || m_pGridViewRoot == nullptr || m_pGridViewRoot->getParent() == nullptr) {
        return;
    }
    m_nCount = _countOf(m_nChatType);
    // One cell built only to be measured; it goes nowhere.
    float cellHeight = 0;
    // If the item layout cannot be created, the height stays 0.
    if (CCNode* sample = CCCBFactory::getInstance()->createCCB(CCB_ID_RECENT_SPEECH_LIST_ITEM)) {
        cellHeight = sample->getContentSize().height;
    }
    // Each cell takes a quarter of the placeholder's width: a 560-wide placeholder gives 140-wide
    // cells.
    m_cellSize = CCSize(m_pGridViewRoot->getContentSize().width / kColumns, cellHeight);
    TableGridView* grid = TableGridView::create(this, m_pGridViewRoot->getContentSize());
    if (grid == nullptr) {
        return;
    }
    grid->setDirection(kCCScrollViewDirectionVertical);
    grid->setDelegate(this);
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    grid->setPosition(m_pGridViewRoot->getPosition());
    grid->setTouchPriority(kControlPriority);
    // The grid stands in the placeholder's place, at its position and size, inside the same
    // parent.
    m_pGridViewRoot->getParent()->addChild(grid);
    grid->reloadData();
    m_pGridView = grid;
}

unsigned int CRecentSpeechListPopup::numberOfCellsXInGridView(TableGridView* /*view*/)
{
    return kColumns;
}

unsigned int CRecentSpeechListPopup::numberOfCellsYInGridView(TableGridView* /*view*/)
{
    // Rounds up: 9 partners in 4 columns give (9 + 3) / 4 = 3 rows, and 0 partners give 0 rows.
    return (m_nCount + kColumns - 1) / kColumns;
}

CCSize CRecentSpeechListPopup::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    // Every cell has the same size, measured once when the grid was built.
    return m_cellSize;
}

CCSize CRecentSpeechListPopup::cellSizeForTable(TableGridView* /*view*/)
{
    return m_cellSize;
}

CCTableViewCell* CRecentSpeechListPopup::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    CCTableViewCell* cell = view->dequeueCell();
    if (cell != nullptr) {
        // A recycled cell is emptied first, so it never keeps the last partner it showed.
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    // Row-major index worked out in 64 bits. The places past the count stay empty cells: with 9
    // partners, row 2 column 1 gives 2 * 4 + 1 = 9, which is not below 9.
    const unsigned long long index = static_cast<unsigned long long>(y) * kColumns + x;
    if (index < m_nCount) {
        _initGridCell(cell, static_cast<unsigned int>(index));
    }
    return cell;
}

void CRecentSpeechListPopup::_initGridCell(CCTableViewCell* cell, unsigned int index)
{
    // Reads the list of the current chat type, so a cell always matches the tab that is on show.
    auto list = m_info.lists.find(m_nChatType);
    if (list == m_info.lists.end() || index >= list->second.size()) {
        return;
    }
    auto* item =
        dynamic_cast<CRecentSpeechListItem*>(CCCBFactory::getInstance()->createCCB(CCB_ID_RECENT_SPEECH_LIST_ITEM));
    if (item == nullptr) {
        return;
    }
    const _RecentSpeechItemInfo& entry = list->second[index];
    item->setPlayerId(entry.playerId);
    item->setName(entry.name.c_str());
    item->setLevel(entry.level);
    // Picture name from sex, then race as two digits: sex 1 and race 3 give head_103.png.
    item->setIcon(FormatString("head_%d%02d.png", entry.sex, entry.race));
    // The tag is how itemAt and tableCellTouched find the item inside its cell.
    item->setTag(kItemTag);
    // On the world tab the badge keeps the layout's own state.
    if (m_nChatType == kChatPrivate) {
        item->setNewMsgBubbleVisible(entry.hasNewMessage);
    }
    cell->addChild(item);
}

CRecentSpeechListItem* CRecentSpeechListPopup::itemAt(unsigned int column, unsigned int row) const
{
    // Same row-major index as tableCellAtIndex: column 2, row 1 gives cell 6. Null when the grid
    // is not built, the cell is not on screen or it holds no item.
    CCTableViewCell* cell = m_pGridView != nullptr ? m_pGridView->cellAtIndex(row * kColumns + column) : nullptr;
    return cell != nullptr ? dynamic_cast<CRecentSpeechListItem*>(cell->getChildByTag(kItemTag)) : nullptr;
}

void CRecentSpeechListPopup::tableCellTouched(TableGridView* /*view*/, CCTableViewCell* cell)
{
    // Taps on empty filler cells, index at or past m_nCount, are ignored.
    if (cell == nullptr || cell->getIdx() >= m_nCount) {
        return;
    }
    auto* item = dynamic_cast<CRecentSpeechListItem*>(cell->getChildByTag(kItemTag));
    if (item == nullptr) {
        return;
    }
    // The name sent is the label's text. Channels other than world and private do nothing on a
    // tap.
    if (m_nChatType == kChatPrivate) {
        if (m_pDelegate != nullptr) {
            m_pDelegate->onRecentSpeechPersonalChat(item->getPlayerId(), item->getName());
        }
        // The grid and the cell's button are still inside this touch: close once it is over.
        scheduleOnce(schedule_selector(CRecentSpeechListPopup::_closeAfterTouch), 0);
    } else if (m_nChatType == kChatWorld) {
        openPlayerProfile(item->getPlayerId());
    }
}

// Long presses need no action.
void CRecentSpeechListPopup::tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}
// Scrolling, unhighlighting and zooming need no action either.
void CRecentSpeechListPopup::tableScrollViewDidScroll(TableGridView* /*view*/) {}
void CRecentSpeechListPopup::tableCellUnhighlight(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}
void CRecentSpeechListPopup::scrollViewDidScroll(CCScrollView* /*view*/) {}
void CRecentSpeechListPopup::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- layout ----

SEL_MenuHandler CRecentSpeechListPopup::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    // The popup's layout wires no menu items.
    return nullptr;
}

SEL_CCControlHandler CRecentSpeechListPopup::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this popup's selectors resolve; the three button handler names map to their methods,
    // and any other name resolves to null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CRecentSpeechListPopup::onClose)},
        {"onWorldClick", cccontrol_selector(CRecentSpeechListPopup::onWorldClick)},
        {"onPersonalClick", cccontrol_selector(CRecentSpeechListPopup::onPersonalClick)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CRecentSpeechListPopup::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRecentSpeechListPopup";
    const char* n = pMemberVariableName;
    // The || chain stops at the first name that matches; false tells the loader the name was not
    // one of the popup's five.
    return bindLayoutMember(page, "btn_close", n, pNode, m_pCloseBtn) ||
           bindLayoutMember(page, "btn_tab_world", n, pNode, m_pTabWorldBtn) ||
           bindLayoutMember(page, "btn_tab_personal", n, pNode, m_pTabPersonalBtn) ||
           bindLayoutMember(page, "portrait_gridview_root", n, pNode, m_pGridViewRoot) ||
           bindLayoutMember(page, "background", n, pNode, m_pBackground);
}

void CRecentSpeechListPopup::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs once the layout is loaded, so the bound buttons exist when their priorities are set.
    adjustChildrenTouchPriority();
}

void CRecentSpeechListPopup::adjustChildrenTouchPriority()
{
    // The close and tab buttons go to -230, ahead of the popup's swallowing -229, so they still
    // get the touches the popup would otherwise take.
    for (CCControlButton* button : {m_pCloseBtn, m_pTabWorldBtn, m_pTabPersonalBtn}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
