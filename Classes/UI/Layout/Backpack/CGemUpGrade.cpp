/*
 * Drives the gem upgrade popup for one owned gem. importData stores the prop id. onEnter
 * subscribes to the silver and enter-game events, then reads the props entry, item row and gem row
 * to fill the icon, name, price line and luck bar. Each upgrade button either sends one prop use
 * directly or first raises a message box, and onClickMessageBox matches that box's dialog id
 * before sending. _sendMsg registers for the use reply on its first send, and doWithNetworkData
 * stores the returned props and redraws from them. m_item and m_gem are shared by every drawing
 * step, and _readGem must fill them before any of those steps runs.
 */
#include "Backpack/CGemUpGrade.h"

#include "Equipment/CItemView.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/ForgePieceView.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "Props.pb.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <climits>

using namespace engine;
using namespace engine::extension;

namespace {

// Both events are subscribed in onEnter and withdrawn in onExit through this same array, so the
// two lists cannot drift apart.
const NOTIFY_TYPE kEvents[] = {NOTIFY_SILVER_CHANGED, NOTIFY_ENTER_GAME};

PropsData* props()
{
    return CDataCenter::getInstance()->getPropsDataCenter();
}

const ITEM_INFOR* itemRow(int id)
{
    return CResourceControl::getInstance()->getResItem()->getItem(id);
}

const GEMSTONE* gemUpGradeGemRow(int id)
{
    return CResourceControl::getInstance()->getResGemstone()->getGemStoneInfo(id);
}

std::string gemLabel(const ITEM_INFOR* item)
{
    // A missing item row gives an empty label instead of reading through a null pointer, so a gem
    // line still formats.
    return item != nullptr ? CDataCenter::getInstance()->getChineseCenter()->gemType(item->childType) : std::string();
}

std::string fontElement(const char* colour, const std::string& text)
{
    // Builds one font element of the rich-text markup that onQuickUp hands to the message box;
    // colour is a hex string such as #FF0000.
    return FormatString("<font face = \"Font_24\" color = \"%s\">%s</font>", colour, text.c_str());
}

} // namespace

CGemUpGrade* CGemUpGrade::create()
{
    return createLayoutNode<CGemUpGrade>();
}

CGemUpGrade::~CGemUpGrade()
{
    // Releases the layout members that onAssignCCBMemberVariable retained when the layout was
    // bound.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_gemNode);
    releaseLayoutMember(m_gemName);
    releaseLayoutMember(m_spendMoney);
    releaseLayoutMember(m_gemLuckly);
    releaseLayoutMember(m_timer);
    releaseLayoutMember(m_goldUpBut);
    releaseLayoutMember(m_btn_quickUp);
}

// ---- life cycle ----

void CGemUpGrade::importData(void* data)
{
    if (data != nullptr) {
        // The value is copied, so the caller's storage need not outlive the call; a null pointer
        // keeps the previous id, which is 0 before any import.
        m_gemId = *static_cast<const int64_t*>(data);
    }
}

void CGemUpGrade::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch has the engine call registerWithTouchDispatcher, which adds this layer as a
    // swallowing targeted delegate.
    setTouchEnabled(true);
    registerPageEvents(kEvents, this);
    _initComponent();
}

void CGemUpGrade::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageEvents(kEvents, this);
    // The reply delegate exists only once _sendMsg has run; clearing the flag lets a later entry
    // register it again.
    if (m_bRegistered) {
        CNetworkCenter::getInstance()->unregisterDataDelegate(kUseReply, this);
        m_bRegistered = false;
    }
    CMessageBox::detachDelegate(this);
}

void CGemUpGrade::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGemUpGrade::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Every touch is accepted and so swallowed, and nothing under the popup reacts; a touch that
    // starts outside the background also closes the popup.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CGemUpGrade::_close()
{
    leaveScene(this);
}

void CGemUpGrade::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CGemUpGrade::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_SILVER_CHANGED) {
        // Only the price line depends on silver, and _spendContent dereferences m_gem, which stays
        // null until a gem row has been read.
        if (m_gem != nullptr) {
            _spendContent();
        }
    } else if (type == NOTIFY_ENTER_GAME) {
        // A fresh game entry can change the store, so the whole view is read and drawn again.
        _initComponent();
    }
}

// ---- view ----

const PropsInfo* CGemUpGrade::_entry() const
{
    // Looks the entry up by m_propsId at each call instead of keeping a pointer; null when the
    // store lacks it.
    return props()->getByID(m_propsId);
}

bool CGemUpGrade::_readGem()
{
    // Resets the lookup id to the gem's own id, replacing any id that a two-entry reply set.
    m_propsId = m_gemId;
    const PropsInfo* entry = _entry();
    m_item = entry != nullptr ? itemRow(entry->propsid()) : nullptr;
    // The gem row is keyed by the same prop id as the item row; an item without a gem row leaves
    // m_gem null but still returns true.
    m_gem = m_item != nullptr ? gemUpGradeGemRow(entry->propsid()) : nullptr;
    return m_item != nullptr;
}

void CGemUpGrade::_initComponent()
{
    if (!_readGem()) {
        return;
    }
    _gemIcon();
    // An item without a gem row still gets its icon, but name, price and luck all read m_gem, so
    // drawing stops here.
    if (m_gem == nullptr) {
        CCLog("CGemUpGrade: prop %lld (item %d) has no gem row", m_gemId, m_item->id);
        return;
    }
    _gemName();
    _spendContent();
    _gemLuck();
}

void CGemUpGrade::_gemIcon()
{
    if (m_gemNode == nullptr) {
        return;
    }
    // An icon from an earlier draw is found by tag and only has its frame changed, so redraws
    // never stack icons.
    if (auto* icon = dynamic_cast<CItemView*>(m_gemNode->getChildByTag(kIconTag))) {
        icon->setFrame(m_item->picture.c_str());
        return;
    }
    auto* icon = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW, nullptr, nullptr));
    if (icon == nullptr) {
        return;
    }
    icon->setFrame(m_item->picture.c_str());
    icon->setBorder(1);
    icon->setNameView(false);
    icon->setLevelView(false);
    icon->setTag(kIconTag);
    const CCSize size = m_gemNode->getContentSize();
    icon->setPosition(CCPoint(size.width / 2, size.height / 2));
    // The layout's placeholder child is hidden once the real icon is in place.
    setVisibleIf(m_gemNode->getChildByTag(kPlaceholderTag), false);
    m_gemNode->addChild(icon);
}

void CGemUpGrade::_gemName()
{
    if (m_gemName == nullptr) {
        return;
    }
    m_gemName->setColor(GetGemmentColor(m_item->childType));
    m_gemName->setString(FormatString("%d级%s宝石", m_gem->level, gemLabel(m_item).c_str()).c_str());
}

int CGemUpGrade::_haveGems() const
{
    int have = props()->getGemCountById(m_gem->gemstoneExpend);
    // If the row consumes gems of its own id, the shown gem is among those counted and cannot pay
    // for itself: holding 3 gives 2.
    if (m_gem->gemstoneExpend == m_gem->id) {
        --have;
    }
    return have;
}

void CGemUpGrade::_spendContent()
{
    // An id outside the level chain cannot be priced quickly.
    if (m_btn_quickUp != nullptr && (m_gem->level >= kQuickLevelLimit || levelGemId(m_gem->id, m_gem->level) == 0)) {
        // Nothing in this method enables the button, so when neither condition holds it keeps its
        // current state.
        m_btn_quickUp->setEnabled(false);
    }
    const int64_t cost = m_gem->goldExpend;
    const int64_t coins = CDataCenter::getInstance()->getPlayerDataCenter()->getSilver();
    const int have = _haveGems();
    bool payable = false;
    // A row that consumes nothing keeps the top-level text and stays unpayable, which disables the
    // ordinary upgrade button.
    std::string text = kTopText;
    if (m_gem->gemstoneExpend != 0) {
        const ITEM_INFOR* consumed = itemRow(m_gem->gemstoneExpend);
        const GEMSTONE* consumedRow = gemUpGradeGemRow(m_gem->gemstoneExpend);
        const int level = consumedRow != nullptr ? consumedRow->level : 0;
        const std::string label = gemLabel(consumed);
        text = FormatString("%d级%s宝石 x%d (可消耗%d级%s宝石 %d个)\n金币 %lld (当前拥有%lld)", level, label.c_str(), 1,
                            level, label.c_str(), have, static_cast<long long>(cost), static_cast<long long>(coins));
        // Payable needs coins covering the cost, a nonzero balance and at least one spendable gem.
        // Cost 500 with 400 coins shows red and disables the button, and a zero balance is
        // unpayable even at cost 0.
        payable = !(cost > coins || coins == 0 || have < 1);
    }
    if (m_spendMoney != nullptr) {
        m_spendMoney->setColor(payable ? ccGREEN : ccRED);
        m_spendMoney->setString(text.c_str());
    }
    if (m_goldUpBut != nullptr) {
        m_goldUpBut->setEnabled(payable);
    }
}

CCProgressTimer* CGemUpGrade::getBar()
{
    // Null until showForgeBar has added a child with kBarTag, or when that child is not a progress
    // timer.
    return dynamic_cast<CCProgressTimer*>(getChildByTag(kBarTag));
}

void CGemUpGrade::_gemLuck()
{
    const PropsInfo* entry = _entry();
    const int lucky = entry != nullptr ? entry->lucky() : 0;
    if (m_gemLuckly != nullptr) {
        m_gemLuckly->setString(FormatString("%d/%d", lucky, m_gem->luckyValue).c_str());
    }
    // A row without a full mark shows an empty bar rather than a division by zero.
    const double percentage = m_gem->luckyValue != 0 ? lucky * 100.0 / m_gem->luckyValue : 0.0;
    // Example: luck 30 against a mark of 120 shows 30/120 and a 25 percent bar.
    showForgeBar(this, m_timer, kBarTag, percentage);
}

// ---- upgrades ----

int CGemUpGrade::levelGemId(int gemId, int level)
{
    const std::string digits = std::to_string(gemId);
    // Negative ids, ids under five digits and negative levels give 0, which callers treat as
    // outside the chain.
    if (gemId < 0 || digits.size() < 5 || level < 0) {
        return 0;
    }
    // Example: id 123456 at level 2 joins 1234, 2 and 6 into 123426. The level can take more than
    // one digit, so level 12 gives 1234126.
    const std::string joined = digits.substr(0, 4) + std::to_string(level) + digits.back();
    const long long id = std::stoll(joined);
    return id <= INT_MAX ? static_cast<int>(id) : 0;
}

void CGemUpGrade::_gemSpend(int level, GEM_SPEND& spend)
{
    // Priced against the chain member at each level; a missing row costs no coins, but its gems
    // still count.
    const GEMSTONE* row = gemUpGradeGemRow(levelGemId(m_gem->id, level));
    const int64_t coin = row != nullptr ? row->goldExpend : 0;
    int need = m_gem->luckyValue;
    const PropsInfo* entry = _entry();
    if (level == m_gem->level && entry != nullptr) {
        // Each level needs the shown row's luckyValue in gems, less the luck already held at the
        // starting level only. Example: from level 1 with mark 10, luck 4 and coin rows 100, 200,
        // 300, the levels cost 6 gems and 600 coins, then 10 and 2000, then 10 and 3000, for 26
        // gems and 5600 coins.
        need -= entry->lucky();
    }
    spend.gems += need;
    spend.coins += coin * need;
    // Recurses up to kTopQuickLevel inclusive; a start above it counts just that one level.
    if (level < kTopQuickLevel) {
        _gemSpend(level + 1, spend);
    }
}

void CGemUpGrade::_quickSpendForUp(long long& coins, int& gems)
{
    GEM_SPEND spend;
    if (m_gem != nullptr) {
        _gemSpend(m_gem->level, spend);
    }
    coins = spend.coins;
    gems = spend.gems;
}

void CGemUpGrade::onGemUp(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_gem == nullptr) {
        return;
    }
    // At kQuickLevelLimit or above, an ordinary upgrade asks first, and the stored dialog id lets
    // onClickMessageBox send only for this box.
    if (m_gem->level >= kQuickLevelLimit) {
        CMessageBox* box = CMessageBox::createMessageBox(kSameLevelText, 3, this, false);
        if (box != nullptr) {
            box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
            m_upgradeDialogId = CDialog::getDialogId();
        }
        return;
    }
    _sendMsg();
}

void CGemUpGrade::onQuickUp(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (m_gem == nullptr) {
        return;
    }
    const int64_t coins = CDataCenter::getInstance()->getPlayerDataCenter()->getSilver();
    const int have = _haveGems();
    long long needCoins = 0;
    int needGems = 0;
    // Levels at or above kQuickLevelLimit are not priced and keep both needs at 0, yet still reach
    // the checks below.
    if (m_gem->level < kQuickLevelLimit) {
        _quickSpendForUp(needCoins, needGems);
    }
    std::string label;
    int consumedLevel = 0;
    if (m_gem->gemstoneExpend != 0) {
        label = gemLabel(itemRow(m_gem->gemstoneExpend));
        const GEMSTONE* consumedRow = gemUpGradeGemRow(m_gem->gemstoneExpend);
        consumedLevel = consumedRow != nullptr ? consumedRow->level : 0;
    }
    // A zero balance or no spendable gem counts as short even when the need is 0.
    if (needCoins > coins || coins == 0 || needGems > have || have == 0) {
        const bool gemsShort = needGems > have || have == 0;
        const bool coinsShort = needCoins > coins || coins == 0;
        std::string markup = "<p>" + fontElement("#FFFFFF", "您当前拥有");
        // Each holding is coloured red when short and green otherwise, and the closing phrase
        // names gems, coins or both.
        markup += fontElement(gemsShort ? "#FF0000" : "#00F900",
                              FormatString("%d级%s宝石%d个", consumedLevel, label.c_str(), have));
        markup += fontElement("#FFFFFF", ",");
        markup +=
            fontElement(coinsShort ? "#FF0000" : "#00F900", FormatString("%lld金币", static_cast<long long>(coins)));
        const char* tail = gemsShort && coinsShort ? ",宝石,金币不足!" : (gemsShort ? ",宝石不足!" : ",金币不足!");
        markup += fontElement("#FEFFFF", tail) + "</p>";
        // This box only informs, and its id is not recorded the way the confirmation boxes' ids
        // are.
        CMessageBox* box = CMessageBox::createMessageBox(markup, 1, this, true);
        if (box != nullptr) {
            box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
        }
        return;
    }
    CMessageBox* box =
        CMessageBox::createMessageBox(FormatString("一键升级宝石需要消耗 %d级%s宝石%d个，%lld金币，是否确定？",
                                                   consumedLevel, label.c_str(), needGems, needCoins),
                                      3, this, false);
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
        m_quickDialogId = CDialog::getDialogId();
    }
}

void CGemUpGrade::onClickMessageBox(unsigned long dialogId, int button)
{
    if (button != CMessageBox::BUTTON_OK) {
        return;
    }
    // Only OK counts, and a nonzero stored id is required. The quick flag is set just before
    // _sendMsg, which reads and clears it.
    if (m_quickDialogId != 0 && dialogId == m_quickDialogId) {
        m_bQuick = true;
        _sendMsg();
    } else if (m_upgradeDialogId != 0 && dialogId == m_upgradeDialogId) {
        _sendMsg();
    }
}

void CGemUpGrade::_sendMsg()
{
    if (!m_bRegistered) {
        // The reply delegate is registered lazily on the first send, and onExit removes it.
        CNetworkCenter::getInstance()->registerDataDelegate(kUseReply, this);
        m_bRegistered = true;
    }
    OPPropsUse request;
    request.set_id(m_gemId);
    request.set_count(1);
    if (m_bQuick) {
        request.set_type(kQuickType);
        // Only the confirmed attempt is quick: a later ordinary upgrade spends no more than it shows.
        m_bQuick = false;
    }
    CNetworkCenter::getInstance()->send(kUseRequest, &request, true, false);
}

// ---- reply ----

void CGemUpGrade::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kUseReply) {
        return;
    }
    OPPropsUseRet reply;
    // Other commands and damaged bodies leave the view untouched.
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        return;
    }
    const int entries = reply.propsinfo_size();
    // With two entries both are stored and later entry reads use the first one's id, while m_gemId
    // stays the same.
    if (entries == 2) {
        for (int i = 0; i < entries; ++i) {
            props()->updateByID(reply.propsinfo(i).id(), reply.propsinfo(i));
            if (i == 0) {
                m_propsId = reply.propsinfo(0).id();
            }
        }
    } else if (entries == 3) {
        for (int i = 0; i < entries; ++i) {
            props()->updateByID(reply.propsinfo(i).id(), reply.propsinfo(i));
        }
        // With three entries the third becomes the gem shown; its rows are read again and the icon
        // and name redrawn, or drawing stops if they are missing.
        m_gemId = reply.propsinfo(2).id();
        if (!_readGem() || m_gem == nullptr) {
            return;
        }
        _gemIcon();
        _gemName();
    }
    if (m_gem == nullptr || _entry() == nullptr) {
        return;
    }
    // The quick button is disabled once the shown gem reaches kQuickLevelLimit.
    if (m_gem->level >= kQuickLevelLimit && m_btn_quickUp != nullptr) {
        m_btn_quickUp->setEnabled(false);
    }
    _spendContent();
    _gemLuck();
}

// ---- layout ----

SEL_MenuHandler CGemUpGrade::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGemUpGrade::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at this page resolve; a name that is not listed gives null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onGemUp", cccontrol_selector(CGemUpGrade::onGemUp)},
        {"onQuickUp", cccontrol_selector(CGemUpGrade::onQuickUp)},
        {"onClose", cccontrol_selector(CGemUpGrade::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CGemUpGrade::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CGemUpGrade::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGemUpGrade";
    // The chain stops at the first member whose layout name matches, and returns false for any
    // name not listed.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "gemNode", pMemberVariableName, pNode, m_gemNode) ||
           bindLayoutMember(page, "gemName", pMemberVariableName, pNode, m_gemName) ||
           bindLayoutMember(page, "spendMoney", pMemberVariableName, pNode, m_spendMoney) ||
           bindLayoutMember(page, "gemLuckly", pMemberVariableName, pNode, m_gemLuckly) ||
           bindLayoutMember(page, "timer", pMemberVariableName, pNode, m_timer) ||
           bindLayoutMember(page, "goldUpBut", pMemberVariableName, pNode, m_goldUpBut) ||
           bindLayoutMember(page, "btn_quickUp", pMemberVariableName, pNode, m_btn_quickUp);
}

void CGemUpGrade::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Gives this page's buttons kButtonPriority, one below the layer's kTouchPriority. The
    // dispatcher serves lower values first, so the buttons get touches before the layer swallows
    // them.
    setButtonPrioritiesBelow(this, 1, kButtonPriority);
}
