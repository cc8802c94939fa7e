/*
 * Shows the shop offer in a vertical grid of kColumns columns, and sends purchase and refresh
 * requests for it. dataInfo and each accepted reply overwrite the stored offer, refresh cost or
 * luck value. _reloadShopInfor then updates the luck label and either reloads the grid or builds
 * it once beside the layout's list marker. The grid pulls counts and cells back through the
 * data-source methods, and each cell holds one CFairContentItem whose button calls back into the
 * page. onEnter registers the page for both reply commands; onExit withdraws it and detaches it
 * from message boxes.
 */
#include "Shop/CFairPage3.h"
#include "Shop/FairTabs.h"

#include "CCBFactory.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Both reply commands the page listens for; the same array is used to register on enter and
// withdraw on exit.
const int kReplies[] = {CFairPage3::kBuyReply, CFairPage3::kRefreshReply};

// Colour of the summary lines for bought entries that are not equipment.
const ccColor3B kItemLineColour = {0, 255, 0};

} // namespace

// Two-phase creation: a failed init deletes the half-built page and returns null. Otherwise the
// page goes to the autorelease pool, so the caller must retain it or add it to a parent.
CFairPage3* CFairPage3::create()
{
    auto* page = new CFairPage3();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CFairPage3::~CFairPage3()
{
    // Both layout members were retained when bound in onAssignCCBMemberVariable. The grid is not
    // released here because it is a child of the marker's parent.
    releaseLayoutMember(m_pccbPosTableList);
    releaseLayoutMember(m_pccbLucky);
}

// ---- life cycle ----

void CFairPage3::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch makes the layer register itself through registerWithTouchDispatcher below.
    setTouchEnabled(true);
    registerPageReplies(kReplies, this);
}

void CFairPage3::onExit()
{
    CCLayer::onExit();
    // The targeted delegate added in registerWithTouchDispatcher is removed here explicitly, on
    // leaving the scene.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kReplies, this);
    // Detaches the page so that a refresh box still open after exit no longer reports to it.
    CMessageBox::detachDelegate(this);
}

void CFairPage3::registerWithTouchDispatcher()
{
    // Swallowing is requested, but ccTouchBegan never claims a touch, so no touch is swallowed by
    // the page itself.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CFairPage3::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return false;
}

bool CFairPage3::claimsTouchAt(const CCPoint& /*location*/)
{
    return false;
}

// ---- the offer ----

void CFairPage3::dataInfo(const OPShopInfoRet& info)
{
    // The whole offer is replaced by assignment, so the page keeps its own copy after info is
    // gone.
    m_shopItems = info.shopitems();
    m_refreshCost = info.refreshgolen();
    m_luckValue = info.luckvalue();
    _reloadShopInfor();
}

void CFairPage3::_reloadShopInfor()
{
    if (m_pccbLucky != nullptr) {
        // The format's %% prints a literal percent sign, so a luck value of 35 is shown as 35%.
        m_pccbLucky->setString(FormatString("幸运值: %d%%", m_luckValue).c_str());
    }
    // Once the grid exists, only its data is reloaded. Before that it is created, which also needs
    // the list marker to be bound and parented.
    if (m_pGridView != nullptr) {
        m_pGridView->reloadData();
    } else {
        _createTableGridView();
    }
}

void CFairPage3::_createTableGridView()
{
    // Builds the grid at most once, and only after the layout has bound posTableList under a
    // parent, because the grid is added to that parent at the marker's position.
    if (m_pGridView != nullptr || m_pccbPosTableList == nullptr || m_pccbPosTableList->getParent() == nullptr) {
        return;
    }
    const CCSize listSize = m_pccbPosTableList->getContentSize();
    // One cell read only for its size; it goes nowhere.
    if (CCNode* sample = CCCBFactory::getInstance()->createCCB(CCB_ID_FAIR_CONTENT_ITEM)) {
        // The marker's width is split into kColumns equal cells, and the cell height is the
        // sample's height times kCellHeightScale. For example, a 600-wide marker and a 100-high
        // sample give cells 200 by 105. Without a sample, m_cellSize keeps its earlier value.
        m_cellSize = CCSize(listSize.width / kColumns, sample->getContentSize().height * kCellHeightScale);
    }
    // The page serves as the grid's data source here, and as its delegate below.
    TableGridView* grid = TableGridView::create(this, listSize);
    if (grid == nullptr) {
        return;
    }
    grid->setDirection(kCCScrollViewDirectionVertical);
    grid->setVerticalFillOrder(kCCTableViewFillTopDown);
    grid->setDelegate(this);
    // reloadData runs before the grid is positioned and added, and asks the page for counts and
    // cells from the current m_shopItems.
    grid->reloadData();
    grid->setPosition(m_pccbPosTableList->getPosition());
    // This priority is more negative than the page's kTouchPriority, so the grid is offered
    // touches first.
    grid->setTouchPriority(kGridTouchPriority);
    grid->setTag(kGridTag);
    m_pccbPosTableList->getParent()->addChild(grid);
    m_pGridView = grid;
}

unsigned int CFairPage3::numberOfCellsXInGridView(TableGridView* /*view*/)
{
    return kColumns;
}

unsigned int CFairPage3::numberOfCellsYInGridView(TableGridView* /*view*/)
{
    const unsigned int count = static_cast<unsigned int>(m_shopItems.size());
    // Rows round up. Seven items in three columns give 2 + 1 = 3 rows, and an empty offer gives 0
    // rows.
    return count / kColumns + (count % kColumns != 0 ? 1 : 0);
}

CCSize CFairPage3::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    return m_cellSize;
}

CCTableViewCell* CFairPage3::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    // A reused cell is emptied of its old item before it is filled again. A new cell is
    // autoreleased and kept alive by the grid.
    CCTableViewCell* cell = view->dequeueCell();
    if (cell != nullptr) {
        cell->removeAllChildrenWithCleanup(true);
    } else {
        cell = new CCTableViewCell();
        cell->autorelease();
    }
    // The offer index is row-major, so row 2, column 1 is 2 * 3 + 1 = 7. It is computed in 64 bits
    // and checked against the offer size, so the unused slots at the end of the last row stay
    // blank.
    const unsigned long long index = static_cast<unsigned long long>(y) * kColumns + x;
    if (index < static_cast<unsigned long long>(m_shopItems.size())) {
        _initGridCell(cell, m_shopItems.Get(static_cast<int>(index)));
    }
    return cell;
}

void CFairPage3::_initGridCell(CCTableViewCell* cell, const ShopItemInfo& item)
{
    // A fresh content item is built for each fill. If the factory yields anything other than a
    // CFairContentItem, the cell stays empty.
    auto* content = dynamic_cast<CFairContentItem*>(CCCBFactory::getInstance()->createCCB(CCB_ID_FAIR_CONTENT_ITEM));
    if (content == nullptr) {
        return;
    }
    content->setData(item);
    content->ignoreAnchorPointForPosition(false);
    content->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // A centre anchor at half the cell size puts an item of any size in the middle of its slot.
    content->setPosition(CCPoint(m_cellSize.width / 2, m_cellSize.height / 2));
    // The item's buy button reports back through onClickCFairContentItemCallBack.
    content->setDelegate(this);
    cell->addChild(content);
}

CFairContentItem* CFairPage3::itemCellAt(unsigned int index) const
{
    if (m_pGridView == nullptr) {
        return nullptr;
    }
    // cellAtIndex gives null for a cell that is not laid out. The item is then taken as the cell's
    // first child, where _initGridCell put it.
    CCTableViewCell* cell = m_pGridView->cellAtIndex(index);
    if (cell == nullptr || cell->getChildren() == nullptr || cell->getChildren()->count() == 0) {
        return nullptr;
    }
    return dynamic_cast<CFairContentItem*>(cell->getChildren()->objectAtIndex(0));
}

// A cell reacts only through its own buttons.
void CFairPage3::tableCellTouched(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}

void CFairPage3::tableCellTouchedLongPressed(TableGridView* /*view*/, CCTableViewCell* /*cell*/) {}

void CFairPage3::tableScrollViewDidScroll(TableGridView* /*view*/) {}

void CFairPage3::scrollViewDidScroll(CCScrollView* /*view*/) {}

void CFairPage3::scrollViewDidZoom(CCScrollView* /*view*/) {}

// ---- requests ----

void CFairPage3::onClickCFairContentItemCallBack(std::string id)
{
    // Buys one entry, using the id the cell reports.
    _sendPurchase(kBuyOne, id);
}

void CFairPage3::onBuyAll(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Buying the whole offer sends the kBuyAll type with the fixed id kBuyAllId.
    _sendPurchase(kBuyAll, kBuyAllId);
}

void CFairPage3::_sendPurchase(int type, const std::string& id)
{
    OPShopBuyItem request;
    request.set_type(type);
    request.set_id(id);
    // The result of send goes to m_awaitedPurchases.sent. doWithNetworkData applies a purchase
    // reply only when m_awaitedPurchases.take succeeds.
    m_awaitedPurchases.sent(CNetworkCenter::getInstance()->send(kBuyRequest, &request, true, false));
}

void CFairPage3::onUpDate(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The box shows m_refreshCost as it is at this moment.
    CMessageBox* box = CMessageBox::createMessageBox(FormatString("需要花%d钻石刷新商店，刷新么？", m_refreshCost),
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    // The newest box's id replaces any earlier one, so only the latest refresh box can trigger a
    // refresh. A failed creation stores 0, which onClickMessageBox rejects.
    m_refreshDialogId = box != nullptr ? box->getBoxDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CFairPage3::onClickMessageBox(unsigned long dialogId, int button)
{
    // The refresh spends diamonds: an answer of another box, or this one's again, must not.
    if (dialogId == 0 || dialogId != m_refreshDialogId) {
        return;
    }
    // The id is cleared before the button is checked, so either OK or Cancel uses the box up.
    m_refreshDialogId = 0;
    if (button != CMessageBox::BUTTON_OK) {
        return;
    }
    OPShopRefreshItem request;
    request.set_version(1);
    // Refresh requests are not tracked, so any refresh reply that arrives is applied.
    CNetworkCenter::getInstance()->send(kRefreshRequest, &request, true, false);
}

// ---- replies ----

void CFairPage3::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId == kBuyReply) {
        // A purchase is shown once, for a request of this page, and only from a whole body.
        if (!m_awaitedPurchases.take()) {
            return;
        }
        OPShopBuyItemRet reply;
        // A damaged body is logged and dropped, after the awaited purchase has already been taken.
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            CCLog("CFairPage3: a damaged purchase reply; ignored");
            return;
        }
        // The summary is built from the bought entries before the stored offer is replaced. The
        // refresh cost is left unchanged.
        _showBuyInfor(reply.shopitemsret());
        m_shopItems = reply.shopitems();
        m_luckValue = reply.luckvalue();
        _reloadShopInfor();
    } else if (commandId == kRefreshReply) {
        // A body is used whatever its parse result: fields that did not read keep their defaults.
        OPShopRefreshItemRet reply;
        parseBody(reply, body);
        // This reply carries no luck value, so the stored one stays as it was.
        m_shopItems = reply.shopitems();
        m_refreshCost = reply.refreshgolen();
        _reloadShopInfor();
    }
}

void CFairPage3::_showBuyInfor(const google::protobuf::RepeatedPtrField<ShopItemInfo>& bought)
{
    // One overlapped-text popup collects every line for this purchase.
    CTextOverLapped* lines = CTextOverLapped::create();
    if (lines == nullptr) {
        return;
    }
    CResourceControl* tables = CResourceControl::getInstance();
    for (const ShopItemInfo& item : bought) {
        // Entries of kEquipmentType are looked up in the equipment table and coloured by quality;
        // all other entries are looked up in the item table. An id found in neither table adds no
        // line.
        if (item.itemtype() == kEquipmentType) {
            if (const EQUIPMENT* piece = tables->getResEquipment()->getEquitment(item.itemid())) {
                lines->addText(FormatString("获得 Lv.%d %s", piece->level, piece->name.c_str()),
                               GetEquipmentColor(piece->quality));
            }
        } else if (const ITEM_INFOR* prop = tables->getResItem()->getItem(item.itemid())) {
            // An item line ends with the bought count, so a count of 5 ends in *5.
            lines->addText(FormatString("获得 %s*%d", prop->name.c_str(), item.itemcount()), kItemLineColour);
        }
    }
    // display(true) is called even when no line was added.
    lines->display(true);
}

// ---- tabs ----

void CFairPage3::_onChapmanTag(CCObject* /*sender*/, unsigned int /*event*/) {}

void CFairPage3::_onClickBuyMoney(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Asks fairtabs, starting from this page, to show the coin shop tab.
    fairtabs::showTab(this, kCoinShopTag);
}

void CFairPage3::_onClickBetTag(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Asks fairtabs to show the draw tab.
    fairtabs::showTab(this, kDrawTag);
}

// ---- layout ----

SEL_MenuHandler CFairPage3::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // No menu items are bound for this layout; its buttons are resolved as control selectors.
    return nullptr;
}

SEL_CCControlHandler CFairPage3::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // The layout's names onbuyTag and onBetTag map to the coin-shop and draw tab handlers.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChapmanTag", cccontrol_selector(CFairPage3::_onChapmanTag)},
        {"onbuyTag", cccontrol_selector(CFairPage3::_onClickBuyMoney)},
        {"onBetTag", cccontrol_selector(CFairPage3::_onClickBetTag)},
        {"onBuyAll", cccontrol_selector(CFairPage3::onBuyAll)},
        {"onUpDate", cccontrol_selector(CFairPage3::onUpDate)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CFairPage3::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CFairPage3";
    // Each bind call tries one layout name, and || stops at the first that matches. False tells
    // the reader that the name is not one of this page's members.
    return bindLayoutMember(page, "txtLucky", pMemberVariableName, pNode, m_pccbLucky) ||
           bindLayoutMember(page, "posTableList", pMemberVariableName, pNode, m_pccbPosTableList);
}

// Nothing runs on load. If dataInfo ran before the members were bound, the grid is built only on
// the next _reloadShopInfor.
void CFairPage3::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
