/*
 * Shows one equipment piece that can be bought with honor. setContent records the piece's id and
 * honor cost, puts an item icon built by the layout factory into the equipNode frame, and fills
 * the name, part and detail labels. Pressing the exchange button checks the player's honor against
 * the stored cost and, if it is enough, passes the id and cost to the delegate. Touching the icon
 * opens an equipment card for the icon's base id. setContent can be called again, since it
 * replaces the icon by tag, and onNodeLoaded raises the touch priority of buttons up to two levels
 * deep.
 */
#include "Gifts/CHonorExchangeContent.h"

#include "CCBFactory.h"
#include "Equipment/CEquipmentShow.h"
#include "LayoutMember.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "DataCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"

#include <cstdint>
#include <vector>

using namespace engine;
using namespace engine::extension;

namespace {

const ccColor3B kHonorExchangeContentWhite = {255, 255, 255};
// The icon's tag inside equipNode; setContent removes the old icon by it and getIcon finds the
// current one.
const int kIconTag = 1;

// Skips the write when the layout did not bind the label.
void setText(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

CHonorExchangeContent* CHonorExchangeContent::create()
{
    return createLayoutNode<CHonorExchangeContent>();
}

CHonorExchangeContent::~CHonorExchangeContent()
{
    releaseLayoutMember(m_equipNode);
    releaseLayoutMember(m_detail);
    releaseLayoutMember(m_equipName);
    releaseLayoutMember(m_equipPart);
    releaseLayoutMember(m_exchangeBtn);
}

void CHonorExchangeContent::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
}

void CHonorExchangeContent::setContent(const EQUIPMENT* record, CHonorExchangeContentDelegate* delegate)
{
    m_delegate = delegate;
    // Without a delegate the exchange button is hidden, and nothing in this class shows it again
    // once hidden.
    if (m_delegate == nullptr) {
        setVisibleIf(m_exchangeBtn, false);
    }
    // A null record leaves the cost, id, icon and labels from the previous call in place.
    if (record == nullptr) {
        return;
    }
    m_honorCost = record->honorValue;
    m_equipId = record->id;

    if (m_equipNode != nullptr) {
        // Removing the old icon first keeps a single icon when setContent runs again on the same
        // node.
        m_equipNode->removeChildByTag(kIconTag);
        auto* icon =
            dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr));
        if (icon != nullptr) {
            // Table names are outside data: a refused name keeps the layout's picture.
            if (CCFileUtils::sharedFileUtils()->isPlainRelativeName(record->icon)) {
                icon->setFrame(record->icon.c_str());
            } else {
                CCLog("CHonorExchangeContent: icon name of piece %d refused", record->id);
            }
            icon->setBorder(record->quality);
            if (!record->godlyAttr.empty()) {
                // The attribute list is copied out of the record before being handed to the icon.
                std::vector<REWARD_INFOR_D> attributes = record->godlyAttr;
                icon->setGodlyAction();
                icon->setEquipIsGod(attributes);
            }
            // A non-zero isSuit starts the suit effect with that value; zero stops it.
            if (record->isSuit != 0) {
                icon->setSuitAction(record->isSuit);
            } else {
                icon->setSuitActionStop();
            }
            icon->setNameView(false);
            icon->setLevelView(false);
            icon->setType(kEquipmentType);
            icon->setBaseId(m_equipId);
            // With this object as the icon's delegate, a touch on the icon arrives at
            // onClickItemViewCallBack.
            icon->setDelegate(this);
            icon->setTouchPriority(kControlPriority);
            // Centred in the frame whatever the frame's size.
            icon->setPosition(
                CCPoint(m_equipNode->getContentSize().width / 2, m_equipNode->getContentSize().height / 2));
            icon->setTag(kIconTag);
            m_equipNode->addChild(icon);
        }
    }

    ChineseTextView* texts = CDataCenter::getInstance()->getChineseCenter();
    setText(m_equipName, record->name);
    setText(m_equipPart, texts->equipName(record->part));
    // The detail shows the type together with the same honorValue that the exchange check compares
    // against.
    setText(m_detail,
            FormatString("装备类型: %s \n兑换值: %d", texts->equipType(record->type).c_str(), record->honorValue));
}

CItemView* CHonorExchangeContent::getIcon() const
{
    return m_equipNode != nullptr ? dynamic_cast<CItemView*>(m_equipNode->getChildByTag(kIconTag)) : nullptr;
}

void CHonorExchangeContent::onSuitExchange(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Only a strictly smaller honor blocks the exchange: 300 honor against a cost of 300 goes
    // through. The player's honor is read at press time.
    if (CDataCenter::getInstance()->getPlayerDataCenter()->getHonorValue() < m_honorCost) {
        TSToast::showToast("荣誉值不足！", kToastSeconds, kHonorExchangeContentWhite);
        return;
    }
    // Without a delegate, nothing is sent even after the check passes.
    if (m_delegate != nullptr) {
        m_delegate->onSuitExchangeCallBack(m_equipId, m_honorCost);
    }
}

void CHonorExchangeContent::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr) {
        return;
    }
    // The base id travels as the pointer value itself.
    auto* card = dynamic_cast<CEquipmentShow*>(CCCBFactory::getInstance()->createCCB(
        CCB_ID_EQUIPMENT_SHOW, reinterpret_cast<void*>(static_cast<intptr_t>(cell->getBaseId())), nullptr));
    if (card == nullptr) {
        return;
    }
    // The card is told the piece is godly exactly when the icon's attribute list is non-empty, and
    // it receives that list.
    std::vector<REWARD_INFOR_D>& attributes = cell->getEquipIsGod();
    card->setEquipShowIsGod(!attributes.empty(), attributes);
    CScenseManager::getInstance()->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

// ---- layout ----

SEL_MenuHandler CHonorExchangeContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                      const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CHonorExchangeContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors asked for this object resolve, and "onSuitExchange" is the one name mapped.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onSuitExchange", cccontrol_selector(CHonorExchangeContent::onSuitExchange)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CHonorExchangeContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CHonorExchangeContent";
    const char* n = pMemberVariableName;
    // The chain stops at the first binding whose name matches; an unlisted name returns false.
    return bindLayoutMember(page, "equipNode", n, pNode, m_equipNode) ||
           bindLayoutMember(page, "detail", n, pNode, m_detail) ||
           bindLayoutMember(page, "equipName", n, pNode, m_equipName) ||
           bindLayoutMember(page, "equipPart", n, pNode, m_equipPart) ||
           bindLayoutMember(page, "exchangeBtn", n, pNode, m_exchangeBtn);
}

void CHonorExchangeContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child)
    {
        // Walks two levels, direct children and their children; a button found at the top level is
        // not searched inside, and deeper buttons keep their priority.
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kControlPriority);
            continue;
        }
        CCObject* inner = nullptr;
        CCARRAY_FOREACH(static_cast<CCNode*>(child)->getChildren(), inner)
        {
            if (auto* button = dynamic_cast<CCControlButton*>(inner)) {
                button->setTouchPriority(kControlPriority);
            }
        }
    }
}
