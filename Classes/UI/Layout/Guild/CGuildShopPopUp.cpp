/*
 * Shows the own guild's shop items, read from the stored guild record, in a three-column grid, and
 * exchanges one for contribution. A cell's exchange call checks the stored contribution, remembers
 * the item in m_pendingItem and sends the request. The reply handler then lowers the stored
 * contribution by that item's cost, refreshes the label and floats a green line naming the item
 * and count. The grid is built once, on the first onEnter, from the posTable placeholder, and is
 * not reloaded after an exchange. Touches are swallowed at -229, while the buttons and the grid
 * sit at -230.
 */
#include "Guild/CGuildShopPopUp.h"

#include "CCBFactory.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "TSToast.h"
#include "TextOverLapped.h"

#include "Common/CommonFunc.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

const int kGuildShopPopUpReplies[] = {CGuildShopPopUp::kReply};

const ccColor3B kWhite = {255, 255, 255};
const ccColor3B kGreen = {0, 255, 0};

// The row count and each cell read the record at call time, so they follow whatever the data
// center holds when the grid loads.
int shopItemCount()
{
    return ownGuild().allianceitems_size();
}

} // namespace

CGuildShopPopUp* CGuildShopPopUp::create()
{
    return createLayoutNode<CGuildShopPopUp>();
}

CGuildShopPopUp::~CGuildShopPopUp()
{
    releaseLayoutMember(m_pccbClose);
    releaseLayoutMember(m_pccbSmallClose);
    releaseLayoutMember(m_pccbContribution);
    releaseLayoutMember(m_pccbPosTable);
}

void CGuildShopPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Refreshed on every entry, since the stored contribution can change while the popup is away.
    _showContribution();
    // Built once; a later onEnter reuses the existing grid. Without the placeholder no grid is
    // made.
    if (m_pGrid == nullptr && m_pccbPosTable != nullptr) {
        m_pGrid = TableGridView::create(this, m_pccbPosTable->getContentSize());
        if (m_pGrid != nullptr) {
            m_pGrid->setDirection(kCCScrollViewDirectionVertical);
            m_pGrid->setVerticalFillOrder(kCCTableViewFillTopDown);
            m_pGrid->setBounceable(true);
            m_pGrid->setTouchPriority(kControlPriority);
            m_pGrid->setPosition(m_pccbPosTable->getPosition());
            // Loads the rows from the current shop items before the grid is added as a child.
            m_pGrid->reloadData();
            addChild(m_pGrid);
        }
    }
    registerPageReplies(kGuildShopPopUpReplies, this);
}

void CGuildShopPopUp::onExit()
{
    CCLayer::onExit();
    // Matches the targeted registration in registerWithTouchDispatcher, so the popup stops
    // swallowing touches off screen.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kGuildShopPopUpReplies, this);
}

void CGuildShopPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildShopPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    return true;
}

void CGuildShopPopUp::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildShopPopUp::_showContribution()
{
    // Reads the stored value, so after an exchange it shows the lowered figure only once the reply
    // handler has deducted it.
    setLabelString(m_pccbContribution, FormatString("你的贡献值为%d", ownGuild().contribute()));
}

// ---- exchanging ----

void CGuildShopPopUp::guildShopExchange(const AllianceItems& item)
{
    // A client-side check: with 80 contribution, an item costing 100 gets a toast and no request
    // is sent.
    if (ownGuild().contribute() < item.conversion()) {
        TSToast::showToast("你的贡献值不足", kToastSeconds, kWhite);
        return;
    }
    // The reply handler uses this copy for the cost, the item id and the count; a later exchange
    // before the reply replaces it.
    m_pendingItem.CopyFrom(item);
    AllianceConversion request;
    request.set_allianceid(ownGuild().allianceid());
    request.set_allianceitemsid(item.allianceitemsid());
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CGuildShopPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    AllianceConversionRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CGuildShopPopUp: bad reply %d", commandId);
        return;
    }
    // Without a result field, nothing is deducted or shown.
    if (!reply.has_result()) {
        return;
    }
    // Deducts the remembered item's cost from the stored contribution, rather than reading a new
    // total from the reply.
    CDataCenter::getInstance()->getGuildData()->decreaseContributionForOwnAlliance(m_pendingItem.conversion());
    _showContribution();
    const ITEM_INFOR* record = CResourceControl::getInstance()->getResItem()->getItem(m_pendingItem.itemid());
    // An item the table lacks is named by its id.
    const std::string name = record != nullptr ? record->name : FormatString("%d", m_pendingItem.itemid());
    // A floating text overlay; if it cannot be created, the exchange still counts but nothing is
    // shown.
    CTextOverLapped* lines = CTextOverLapped::create();
    if (lines != nullptr) {
        lines->addText(FormatString("成功兑换 %s*%d", name.c_str(), m_pendingItem.count()), kGreen);
        lines->display(true);
    }
}

// ---- the grid ----

CCSize CGuildShopPopUp::tableCellSizeForIndex(TableGridView* /*view*/, unsigned int /*x*/, unsigned int /*y*/)
{
    const float width = m_pccbPosTable != nullptr ? m_pccbPosTable->getContentSize().width : 0.0f;
    // Each cell is a third of the placeholder's width; without a placeholder the width is 0.
    return CCSize(width / kColumns, kCellHeight);
}

unsigned int CGuildShopPopUp::numberOfCellsXInGridView(TableGridView* /*view*/)
{
    return kColumns;
}

unsigned int CGuildShopPopUp::numberOfCellsYInGridView(TableGridView* /*view*/)
{
    // Ceiling division: 7 items give (7 + 2) / 3 = 3 rows, 6 items give 2, and 0 items give 0.
    return (static_cast<unsigned int>(shopItemCount()) + kColumns - 1) / kColumns;
}

CCTableViewCell* CGuildShopPopUp::tableCellAtIndex(TableGridView* view, unsigned int x, unsigned int y)
{
    // Computed in 64 bits so a large y cannot wrap. The last row's unused slots get no cell: with
    // 7 items, x = 1 and y = 2 give index 7, which is past the end.
    const unsigned long long index = static_cast<unsigned long long>(y) * kColumns + x;
    if (index >= static_cast<unsigned long long>(shopItemCount())) {
        return nullptr;
    }
    // The cell from emptiedTableCell receives one content page, which cellAt reads back as child
    // 0.
    CCTableViewCell* cell = emptiedTableCell(view);
    auto* content = dynamic_cast<CGuildShopContent*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_GUILD_SHOP_CONTENT_ITEM, nullptr, nullptr));
    if (content != nullptr) {
        // The content page reports an exchange back through guildShopExchange on this popup.
        content->setContent(ownGuild().allianceitems(static_cast<int>(index)), this);
        cell->addChild(content);
    }
    return cell;
}

CGuildShopContent* CGuildShopPopUp::cellAt(unsigned int x, unsigned int y) const
{
    if (m_pGrid == nullptr) {
        return nullptr;
    }
    // Uses the same row-major index as tableCellAtIndex; cells off screen or without content give
    // null.
    CCTableViewCell* cell = m_pGrid->cellAtIndex(y * kColumns + x);
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<CGuildShopContent*>(static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0)));
}

// ---- layout ----

SEL_MenuHandler CGuildShopPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildShopPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildShopPopUp::_onClickClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildShopPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildShopPopUp";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "btnClose", n, pNode, m_pccbClose) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbSmallClose) ||
           bindLayoutMember(page, "contribution", n, pNode, m_pccbContribution) ||
           bindLayoutMember(page, "posTable", n, pNode, m_pccbPosTable);
}

void CGuildShopPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Both close buttons sit at -230, ahead of the popup's swallowing -229, so they still get
    // touches.
    for (CCControlButton* button : {m_pccbClose, m_pccbSmallClose}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
