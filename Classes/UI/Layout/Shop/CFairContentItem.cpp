/*
 * Shows one shop entry as a cell and routes its taps. setData stores a copy of the entry and
 * rebuilds the whole view: level and count labels, a fresh icon cell filled from the equipment or
 * item table, the name, the price with its currency icon and the discount badge. Tapping the buy
 * button hands the entry's id to the delegate. Tapping the icon comes back through
 * onClickItemViewCallBack, which uses the kind that _fillIcon stored on the icon to open either a
 * detail view or an equipment card.
 */
#include "Shop/CFairContentItem.h"

#include "CCBFactory.h"
#include "Equipment/CEquipmentShow.h"
#include "LayoutMember.h"
#include "SceneManager.h"
#include "Shop/CShopViewInDetail.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// Does nothing when the node is null or is not a TTF label.
void setText(CCNode* node, const std::string& text)
{
    if (auto* label = dynamic_cast<CCLabelTTF*>(node)) {
        label->setString(text.c_str());
    }
}

CCNode* childOf(CCNode* node, int tag)
{
    // Lets lookups be chained through a missing parent without null checks at each step.
    return node != nullptr ? node->getChildByTag(tag) : nullptr;
}

} // namespace

CFairContentItem* CFairContentItem::create()
{
    auto* page = new CFairContentItem();
    // A failed init frees the object at once and yields null; otherwise the caller gets an
    // autoreleased node.
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

CFairContentItem::~CFairContentItem()
{
    // The badge was retained when the layout bound it.
    releaseLayoutMember(m_buyDiscont);
}

void CFairContentItem::setData(ShopItemInfo info)
{
    // Each call replaces the stored entry and rebuilds every part of the view from it.
    m_itemInfo = std::move(info);
    _contentView();
}

CItemView* CFairContentItem::getIcon()
{
    // Returns null when the holder is missing or its tag-3 child is not an item view.
    return dynamic_cast<CItemView*>(childOf(getChildByTag(kIconHolderTag), kIconTag));
}

void CFairContentItem::_contentView()
{
    const ShopItemInfo& item = m_itemInfo;
    if (CCNode* level = getChildByTag(kLevelTag)) {
        // Levels below one hide the label.
        if (item.level() >= 1) {
            setText(level, FormatString("Lv.%d", item.level()));
            level->setVisible(true);
        } else {
            level->setVisible(false);
        }
    }
    // A count of one leaves the label as the layout has it.
    if (CCNode* count = getChildByTag(kCountTag); count != nullptr && item.itemcount() >= 2) {
        setText(count, FormatString("x%d", item.itemcount()));
        count->setVisible(true);
    }

    CResourceControl* tables = CResourceControl::getInstance();
    const EQUIPMENT* piece = nullptr;
    const ITEM_INFOR* prop = nullptr;
    std::string name;
    // Only these two types are looked up. Any other type leaves both pointers null and the name
    // empty, and it gets a bare icon.
    if (item.itemtype() == kEquipmentType) {
        piece = tables->getResEquipment()->getEquitment(item.itemid());
        name = piece != nullptr ? piece->name : std::string();
    } else if (item.itemtype() == kItemType) {
        prop = tables->getResItem()->getItem(item.itemid());
        name = prop != nullptr ? prop->name : std::string();
    }

    CCNode* holder = getChildByTag(kIconHolderTag);
    // The holder's own children 1 and 2 are always hidden, whatever the entry is.
    setVisibleIf(childOf(holder, 1), false);
    setVisibleIf(childOf(holder, 2), false);
    if (holder != nullptr) {
        // Removing the previous icon keeps repeated setData calls from stacking icons in the
        // holder.
        if (CCNode* old = holder->getChildByTag(kIconTag)) {
            old->removeFromParentAndCleanup(true);
        }
        if (auto* icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
            _fillIcon(icon, piece, prop);
            // Centres the icon in the holder's content size.
            const CCSize size = holder->getContentSize();
            icon->setPosition(CCPoint(size.width / 2, size.height / 2));
            holder->addChild(icon);
        }
    }

    setText(childOf(getChildByTag(kNameRowTag), kTextTag), name);

    CCNode* price = getChildByTag(kPriceRowTag);
    setText(childOf(price, kTextTag), FormatString("%d", item.buyprice()));
    // Buy type 1 reveals the gold icon (tag 2) and every other type reveals tag 3; the other
    // icon's visibility is left as it was.
    setVisibleIf(childOf(price, item.buytype() == kGoldBuyType ? kGoldIconTag : kOtherIconTag), true);

    // A zero or negative discount leaves the badge exactly as the layout or an earlier call left
    // it.
    if (item.buydiscont() >= 1) {
        setDiscont(item.buydiscont());
    }
}

// Either pointer may be null. With both null, the icon gets only the generic settings below.
void CFairContentItem::_fillIcon(CItemView* icon, const EQUIPMENT* piece, const ITEM_INFOR* prop)
{
    icon->setDelegate(this);
    if (piece != nullptr) {
        icon->setFrame(piece->icon.c_str());
        icon->setBorder(piece->quality);
        if (!piece->godlyAttr.empty()) {
            icon->setGodlyAction();
            // setEquipIsGod is given a local copy of the list rather than the table's own.
            std::vector<REWARD_INFOR_D> godly = piece->godlyAttr;
            icon->setEquipIsGod(godly);
        }
        if (piece->isSuit != 0) {
            icon->setSuitAction(piece->isSuit);
        } else {
            icon->setSuitActionStop();
        }
        icon->setBaseId(piece->id);
    } else if (prop != nullptr) {
        icon->setFrame(prop->picture.c_str());
        // An item with quality 0 falls back to border 1.
        icon->setBorder(prop->quality != 0 ? prop->quality : 1);
    }
    // Integer division turns the type into the kind that the tap handler tests: 40000 / 10000 = 4
    // (equipment) and 30000 / 10000 = 3 (item).
    icon->setType(m_itemInfo.itemtype() / kKindDivisor);
    icon->setNameView(false);
    icon->setLevelView(false);
    // The icon carries the table id; onBuy does not use it and reports the entry's own id instead.
    icon->setId(static_cast<long long>(m_itemInfo.itemid()));
    icon->setTag(kIconTag);
    icon->setTouchPriority(kIconTouchPriority);
}

void CFairContentItem::setDiscont(int discount)
{
    // Without a bound badge, every discount is ignored.
    if (m_buyDiscont == nullptr) {
        return;
    }
    int frame = 0;
    switch (discount) {
    case 8:
        frame = 208;
        break;
    case 5:
        frame = 209;
        break;
    case 1:
        frame = 210;
        break;
    default:
        m_buyDiscont->setVisible(false);
        return;
    }
    // Reinitialises the badge sprite from the named frame, replacing whatever it showed before.
    m_buyDiscont->initWithSpriteFrameName(FormatString("img_%d.png", frame).c_str());
    m_buyDiscont->setVisible(true);
}

// ---- taps ----

void CFairContentItem::onBuy(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_delegate != nullptr) {
        // Reports the entry's string id, not its table item id.
        m_delegate->onClickCFairContentItemCallBack(m_itemInfo.id());
    }
}

void CFairContentItem::onClickItemViewCallBack(CItemView* view)
{
    if (view == nullptr) {
        return;
    }
    // Kind 3 opens the detail popup with the id narrowed to int. Kind 4 opens the equipment card.
    // Any other kind is ignored.
    if (view->getType() == kItemKind) {
        auto* detail = dynamic_cast<CShopViewInDetail*>(CScenseManager::getInstance()->pushUI(
            CCB_ID_SHOP_VIEW_IN_DETAIL, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, nullptr, nullptr));
        if (detail != nullptr) {
            detail->showDetail(kItemKind, static_cast<int>(view->getId()));
        }
    } else if (view->getType() == kEquipmentKind) {
        _showEquipment(view);
    }
}

void CFairContentItem::_showEquipment(CItemView* view)
{
    // The base id travels as the pointer's value.
    auto* card = dynamic_cast<CEquipmentShow*>(CCCBFactory::getInstance()->createCCB(
        CCB_ID_EQUIPMENT_SHOW, reinterpret_cast<void*>(static_cast<intptr_t>(view->getBaseId())), nullptr));
    if (card == nullptr) {
        return;
    }
    // An empty godly list still shows the card, with its godly flag set to false.
    std::vector<REWARD_INFOR_D>& godly = view->getEquipIsGod();
    card->setEquipShowIsGod(!godly.empty(), godly);
    CScenseManager::getInstance()->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

// ---- layout ----

SEL_MenuHandler CFairContentItem::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CFairContentItem::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only controls aimed at this cell resolve, and only the name onBuy is known.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onBuy", cccontrol_selector(CFairContentItem::onBuy)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CFairContentItem::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // The only member bound is the discount badge.
    return bindLayoutMember("CFairContentItem", "buyDiscont", pMemberVariableName, pNode, m_buyDiscont);
}

void CFairContentItem::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
