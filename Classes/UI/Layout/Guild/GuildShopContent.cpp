/*
 * Fills one guild shop cell from an item entry. setContent keeps a copy of the entry and the
 * delegate, then looks the item up in the item table. It writes the count, name and contribution
 * price, and reloads the icon from kIconFolder when the file utilities accept the table's picture
 * name. The buy button is bound from the layout with kControlPriority and hands the kept entry to
 * the delegate. The cell claims no touches and ignores network data.
 */
#include "Guild/GuildShopContent.h"

#include "Guild/GuildPopups.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

CGuildShopContent* CGuildShopContent::create()
{
    return createLayoutNode<CGuildShopContent>();
}

CGuildShopContent::~CGuildShopContent()
{
    releaseLayoutMember(m_pccbHead);
    releaseLayoutMember(m_pccbNumber);
    releaseLayoutMember(m_pccbName);
    releaseLayoutMember(m_pccbContribution);
    releaseLayoutMember(m_pccbBuy);
}

void CGuildShopContent::setContent(const AllianceItems& item, CGuildShopContentDelegate* delegate)
{
    // The entry and delegate are stored before the table lookup, so the buy button still reports
    // an item the table lacks.
    m_item.CopyFrom(item);
    m_pDelegate = delegate;
    const ITEM_INFOR* record = CResourceControl::getInstance()->getResItem()->getItem(item.itemid());
    if (record == nullptr) {
        return;
    }
    // For example, an entry with count 3 and conversion 50 shows "x3" and "50贡献值".
    setLabelString(m_pccbNumber, FormatString("x%d", item.count()));
    setLabelString(m_pccbName, record->name);
    setLabelString(m_pccbContribution, FormatString("%d贡献值", item.conversion()));
    // Table names are outside data: a refused name keeps the layout's icon.
    if (!CCFileUtils::sharedFileUtils()->isPlainRelativeName(record->picture)) {
        CCLog("CGuildShopContent: icon name of item %d refused", item.itemid());
        return;
    }
    reloadSpriteFile(m_pccbHead, kIconFolder + record->picture);
}

bool CGuildShopContent::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Claims no touch, so the cell itself never swallows one.
    return false;
}

void CGuildShopContent::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CGuildShopContent::_onClickBuy(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_pDelegate != nullptr) {
        // The entry passed is the cell's own copy, kept from the last setContent.
        m_pDelegate->guildShopExchange(m_item);
    }
}

SEL_MenuHandler CGuildShopContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGuildShopContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickBuy", cccontrol_selector(CGuildShopContent::_onClickBuy)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildShopContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGuildShopContent";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "toolHead", n, pNode, m_pccbHead) ||
           bindLayoutMember(page, "number", n, pNode, m_pccbNumber) ||
           bindLayoutMember(page, "name", n, pNode, m_pccbName) ||
           bindLayoutMember(page, "contribution", n, pNode, m_pccbContribution) ||
           bindLayoutMember(page, "btnBuy", n, pNode, m_pccbBuy);
}

void CGuildShopContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pccbBuy != nullptr) {
        // An unbound buy button is skipped; a bound one takes kControlPriority.
        m_pccbBuy->setTouchPriority(kControlPriority);
    }
}
