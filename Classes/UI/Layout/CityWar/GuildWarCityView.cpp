/*
 * Runs the popup for a single city. setInfor looks up the city's table row, fills the title, the
 * level condition and up to three reward cells, then asks the server for the city's state. Replies
 * reach doWithNetworkData only between onEnter, which registers them, and onExit, which withdraws
 * them. They drive the winner label and the sign-up button through _fillNameAndStatus. A sign-up
 * passes through a confirmation box whose id is remembered, so that only that box's answer can
 * send the request. A successful sign-up records the city in the guild data and tells the
 * delegate. Each reward cell is tagged with its index plus one, and the click handler turns that
 * tag back into a reward entry to show item or equipment details.
 */
#include "CityWar/GuildWarCityView.h"

#include "CCBFactory.h"
#include "Equipment/CEquipmentShow.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "Shop/CShopViewInDetail.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "Alliance.pb.h"
#include "CityWar.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>
#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// The replies this page registers for on entry and withdraws on exit. No other command is
// registered here.
const int kReplies[] = {CGuildWarCityView::kStateReply, CGuildWarCityView::kSignUpReply,
                        CGuildWarCityView::kResultsReply};
// A battle page becoming ready closes this popup; see notifyEvent.
const NOTIFY_TYPE kEvents[] = {NOTIFY_BATTLE_PAGE_READY};

// A constant text: no player-written word goes into it.
const char* const kRuleMarkup = "<p>"
                                "<font face=\"Font_22\" color=\"#FFFFFF\">申报后</font>"
                                "<font face=\"Font_22\" color=\"#FF0000\">不能更改</font>"
                                "<font face=\"Font_22\" color=\"#FFFFFF\">阵容设置,</font>"
                                "<font face=\"Font_22\" color=\"#FF0000\">不能更改</font>"
                                "<font face=\"Font_22\" color=\"#FFFFFF\">或</font>"
                                "<font face=\"Font_22\" color=\"#FF0000\">取消</font>"
                                "<font face=\"Font_22\" color=\"#FFFFFF\">报城池!</font>"
                                "</p>";

// Reward types as the city table codes them. Type 1 counts only with the diamond or coin id; type
// 3 is an item and type 4 is equipment. Any other pair gets the default look.
const int kRewardAttribute = 1;
const int kRewardItem = 3;
const int kRewardEquipment = 4;
const int kDiamondId = 1001;
const int kCoinId = 1002;
// Border used for everything except equipment, which brings its own quality.
const int kDefaultQuality = 3;
// The detail kind that CShopViewInDetail::showDetail receives for an item reward.
const int kItemDetailKind = 3;

// Returns null when the city table has no row for CITYID, and both callers check for that.
const CITY_INFOR* guildWarCityViewCityRow(int cityId)
{
    return CResourceControl::getInstance()->getResGuildWarCity()->getCityInfor(cityId);
}

// What a reward cell shows.
struct RewardLook {
    std::string picture;
    std::string name;
    int count = 0;
    // Only equipment replaces the default quality.
    int quality = kDefaultQuality;
    // A nonzero value plays the suit animation with this value; zero stops it.
    int suit = 0;
    bool godly = false;
    // When set, the cell hides its count.
    bool equipment = false;
};

// Chooses by reward type. Diamonds and coins take their picture from cityWarRewardPicture and a
// fixed name. Items and equipment read their resource rows, and a missing row leaves the default
// look: no picture, no name, count 0, quality 3. Example: type 4 pointing at a level 30 piece
// named X gives the name "Lv.30 X", that piece's quality, no count shown, and the equipment flag
// set.
RewardLook rewardLook(const REWARD_INFOR& reward)
{
    RewardLook look;
    // Type 1 with any other id matches none of the branches and keeps the default look.
    if (reward.type == kRewardAttribute && (reward.id == kDiamondId || reward.id == kCoinId)) {
        look.picture = cityWarRewardPicture(reward);
        look.name = reward.id == kDiamondId ? "钻石" : "金币";
        look.count = reward.count;
    } else if (reward.type == kRewardItem) {
        if (const ITEM_INFOR* item = CResourceControl::getInstance()->getResItem()->getItem(reward.id)) {
            look.picture = item->picture;
            look.name = item->name;
            look.count = reward.count;
        }
    } else if (reward.type == kRewardEquipment) {
        if (const EQUIPMENT* piece = CResourceControl::getInstance()->getResEquipment()->getEquitment(reward.id)) {
            look.picture = piece->icon;
            look.name = FormatString("Lv.%d %s", piece->level, piece->name.c_str());
            look.count = reward.count;
            look.quality = piece->quality;
            look.suit = piece->isSuit;
            look.godly = !piece->godlyAttr.empty();
            look.equipment = true;
        }
    }
    return look;
}

} // namespace

// Diamonds map to 2.png and coins to 1.png. An item id with no row also yields the empty string.
std::string cityWarRewardPicture(const REWARD_INFOR& reward)
{
    if (reward.type == kRewardAttribute && reward.id == kDiamondId) {
        return "2.png";
    }
    if (reward.type == kRewardAttribute && reward.id == kCoinId) {
        return "1.png";
    }
    if (reward.type == kRewardItem) {
        if (const ITEM_INFOR* item = CResourceControl::getInstance()->getResItem()->getItem(reward.id)) {
            return item->picture;
        }
    }
    return std::string();
}

CGuildWarCityView* CGuildWarCityView::create()
{
    return createLayoutNode<CGuildWarCityView>();
}

// Releases every bound member, including the three reward holders. The rule label from
// _buildRuleText is only a child of m_pApplySesc and is not held here.
CGuildWarCityView::~CGuildWarCityView()
{
    releaseLayoutMember(m_pccbTextTitle);
    releaseLayoutMember(m_pccbTextName);
    releaseLayoutMember(m_pccbTextCondition);
    releaseLayoutMember(m_pccbBtnSmallClose);
    releaseLayoutMember(m_pccbBtnApplyForJoin);
    releaseLayoutMember(m_pccbBtnLookTeam);
    releaseLayoutMember(m_pccbBtnWatchLast);
    for (CCNode*& holder : m_pccbContent) {
        releaseLayoutMember(holder);
    }
    releaseLayoutMember(m_pccbPos);
    releaseLayoutMember(m_pApplySesc);
    releaseLayoutMember(m_pccbBackground);
}

void CGuildWarCityView::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch here installs the swallowing handler each time the page enters.
    setTouchEnabled(true);
    registerPageReplies(kReplies, this);
    registerPageEvents(kEvents, this);
    // Guarded by m_bRuleBuilt, so entering the page again does not add a second rule label.
    _buildRuleText();
}

void CGuildWarCityView::onExit()
{
    CCLayer::onExit();
    withdrawPageReplies(kReplies, this);
    withdrawPageEvents(kEvents, this);
    // The sign-up box holds this page as its delegate, so the page detaches before it can be
    // freed.
    CMessageBox::detachDelegate(this);
}

void CGuildWarCityView::registerWithTouchDispatcher()
{
    // Registered as swallowing, and ccTouchBegan always returns true, so every touch this handler
    // receives stops here.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGuildWarCityView::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // A touch outside the background closes the popup; a touch inside is swallowed.
    if (touchOutsidePanel(pTouch, m_pccbBackground)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

void CGuildWarCityView::_buildRuleText()
{
    // Without the holder, m_bRuleBuilt stays false and the next entry tries again.
    if (m_bRuleBuilt || m_pApplySesc == nullptr) {
        return;
    }
    // The label is sized to its holder and pinned by its top-left corner to the holder's top edge.
    CCHTMLLabel* label = CCHTMLLabel::createWithString(kRuleMarkup, m_pApplySesc->getContentSize(), "default");
    if (label == nullptr) {
        return;
    }
    label->setAnchorPoint(CCPoint(0.0f, 1.0f));
    label->setPosition(CCPoint(0.0f, m_pApplySesc->getContentSize().height));
    m_pApplySesc->addChild(label);
    m_bRuleBuilt = true;
}

void CGuildWarCityView::setInfor(int cityId, const CHostRef<CGuildWarCityViewDelegate>& delegate)
{
    // Hidden before the lookup: a city without a row keeps no sign-up button that would send
    // city 0.
    setVisibleIf(m_pccbBtnApplyForJoin, false);
    const CITY_INFOR* city = guildWarCityViewCityRow(cityId);
    // An unknown city leaves the id, the delegate and the labels as they were, and sends no state
    // request.
    if (city == nullptr) {
        return;
    }
    m_cityId = cityId;
    m_delegate = delegate;
    m_levelLimit = city->levelLimit;
    setLabelString(m_pccbTextTitle, city->name);
    setLabelString(m_pccbTextCondition, FormatString("公会等级%d级", city->levelLimit));
    _showAward(*city);
    // Below the level limit the button is disabled at once. The state reply later sets it again,
    // still gated by the same level check.
    if (m_pccbBtnApplyForJoin != nullptr && !_levelReached()) {
        m_pccbBtnApplyForJoin->setEnabled(false);
    }
    // The reply, kStateReply, decides the button's title and visibility.
    _requestState();
}

bool CGuildWarCityView::_levelReached() const
{
    // Example: a level 4 guild against a limit of 5 fails; a level 5 guild passes.
    return ownGuild().level() >= m_levelLimit;
}

void CGuildWarCityView::_requestState()
{
    OPCityGetInfo request;
    request.set_cityid(m_cityId);
    // Sent from setInfor and again from closeGuildMemeberMsg.
    CNetworkCenter::getInstance()->send(kStateRequest, &request, true, true);
}

void CGuildWarCityView::_showAward(const CITY_INFOR& city)
{
    const int count = static_cast<int>(city.rewardInfo.size());
    // Shows at most three cells. Extra rewards are dropped, and a city with fewer rewards leaves
    // the remaining holders empty.
    for (int i = 0; i < kRewardCells && i < count; ++i) {
        CCNode* holder = m_pccbContent[i];
        if (holder == nullptr) {
            continue;
        }
        auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
        if (cell == nullptr) {
            continue;
        }
        const RewardLook look = rewardLook(city.rewardInfo[i]);
        // The tag is the index plus one, so an untagged node (tag 0) maps to -1 and is rejected.
        // onClickItemViewCallBack and rewardCell both subtract the one.
        cell->setTag(i + 1);
        cell->setDelegate(this);
        cell->setFrame(look.picture.c_str());
        cell->setBorder(look.quality);
        if (look.godly) {
            cell->setGodlyAction();
        }
        if (look.suit != 0) {
            cell->setSuitAction(look.suit);
        } else {
            cell->setSuitActionStop();
        }
        cell->setName(look.name.c_str());
        cell->setLevelView(false);
        cell->setCountView(!look.equipment);
        cell->setItemCount(look.count);
        cell->setTouchPriority(kControlPriority);
        const CCSize size = cell->getContentSize();
        // Placed at half its own size, so its centre sits that far from the holder's origin.
        cell->setPosition(CCPoint(size.width / 2.0f, size.height / 2.0f));
        holder->addChild(cell);
    }
}

void CGuildWarCityView::onClickItemViewCallBack(CItemView* cell)
{
    // The reward is read again from the city table rather than kept from _showAward.
    const CITY_INFOR* city = cell != nullptr ? guildWarCityViewCityRow(m_cityId) : nullptr;
    if (city == nullptr) {
        return;
    }
    // Example: the second cell has tag 2 and maps to index 1. A tag outside the city's reward list
    // does nothing.
    const int index = cell->getTag() - 1;
    if (index < 0 || index >= static_cast<int>(city->rewardInfo.size())) {
        return;
    }
    const REWARD_INFOR& reward = city->rewardInfo[static_cast<size_t>(index)];
    // Items open the shop detail popup and equipment opens the equipment card. Diamonds, coins and
    // other types do nothing.
    if (reward.type == kRewardItem) {
        if (auto* detail = dynamic_cast<CShopViewInDetail*>(pushGuildPopup(CCB_ID_SHOP_VIEW_IN_DETAIL, nullptr))) {
            detail->setTitle("公会争霸");
            detail->showDetail(kItemDetailKind, reward.id);
        }
        return;
    }
    if (reward.type != kRewardEquipment) {
        return;
    }
    const EQUIPMENT* piece = CResourceControl::getInstance()->getResEquipment()->getEquitment(reward.id);
    if (piece == nullptr) {
        return;
    }
    // The base id travels as the pointer's value.
    auto* card = dynamic_cast<CEquipmentShow*>(CCCBFactory::getInstance()->createCCB(
        CCB_ID_EQUIPMENT_SHOW, reinterpret_cast<void*>(static_cast<intptr_t>(piece->id)), nullptr));
    if (card == nullptr) {
        return;
    }
    std::vector<REWARD_INFOR_D> godly = piece->godlyAttr;
    card->setEquipShowIsGod(!godly.empty(), godly);
    CScenseManager::getInstance()->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CGuildWarCityView::_fillNameAndStatus(const std::string& name, int status)
{
    // The winner's name is player-written: the label's text as it stands.
    setLabelString(m_pccbTextName, name.empty() ? std::string("无") : name);
    if (m_pccbBtnApplyForJoin == nullptr) {
        return;
    }
    const char* title = nullptr;
    bool enabled = false;
    // Only Open can enable the button, and only for a guild at the level limit. An unknown status
    // hides the button. Example: status 3 shows the signed-up title with the button disabled.
    switch (static_cast<CityWarStatus>(status)) {
    case CityWarStatus::Truce:
        title = "停战";
        break;
    case CityWarStatus::Open:
        title = "申请争夺";
        enabled = _levelReached();
        break;
    case CityWarStatus::SignedUp:
        title = "已申请";
        break;
    case CityWarStatus::Fighting:
        title = "夺城中";
        break;
    default:
        break;
    }
    if (title == nullptr) {
        m_pccbBtnApplyForJoin->setVisible(false);
        return;
    }
    m_pccbBtnApplyForJoin->setVisible(true);
    m_pccbBtnApplyForJoin->setTitleForState(CCString::create(title), CONTROL_STATE_NORMAL);
    m_pccbBtnApplyForJoin->setEnabled(enabled);
}

const char* CGuildWarCityView::signUpQuestion(bool teamFull)
{
    return teamFull ? "申请后不能更改阵容，不能改变城池，是否确定申请？"
                    : "队伍人数未满，申请后不能更改阵容，不能改变城池，是否确定申请？";
}

void CGuildWarCityView::_onClickApplyForJoin(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The question depends on m_bTeamFull from the last state reply. It starts true, so before any
    // reply the full-team question is asked.
    CMessageBox* box = CMessageBox::createMessageBox(signUpQuestion(m_bTeamFull), 3, this, false);
    // A box that fails to open stores 0, which onClickMessageBox ignores.
    m_signUpDialogId = box != nullptr ? box->getBoxDialogId() : 0;
    if (box != nullptr) {
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CGuildWarCityView::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only the sign-up box's own answer acts, once.
    if (dialogId == 0 || dialogId != m_signUpDialogId) {
        return;
    }
    // Cleared before acting, so a second answer from the same box does nothing.
    m_signUpDialogId = 0;
    // Button 1 sends the sign-up. Its reply redraws the button and, on success, records the city.
    if (button == 1) {
        OPCityWarSignUp request;
        request.set_cityid(m_cityId);
        CNetworkCenter::getInstance()->send(kSignUpRequest, &request, true, false);
        return;
    }
    // Button 2 with an incomplete team opens the line-up, which reports its close back through
    // m_lineUpHost.
    if (button == 2 && !m_bTeamFull) {
        pushGuildPopupFor(CCB_ID_GUILD_WAR_MEMBER_SET_POPUP, m_lineUpHost);
    }
}

void CGuildWarCityView::closeGuildMemeberMsg()
{
    // Refreshes m_bTeamFull and the button after the line-up closes.
    _requestState();
}

void CGuildWarCityView::_onClickLookTeam(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The city id travels as the pointer's value.
    pushGuildPopup(CCB_ID_GUILD_WAR_APPLY_POP_UP, reinterpret_cast<void*>(static_cast<intptr_t>(m_cityId)));
}

void CGuildWarCityView::_onClickWatchLast(CCObject* /*sender*/, unsigned int /*event*/)
{
    OPCityWarView request;
    request.set_cityid(m_cityId);
    // The reply, kResultsReply, opens the results popup.
    CNetworkCenter::getInstance()->send(kResultsRequest, &request, true, false);
}

void CGuildWarCityView::_onClickClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CGuildWarCityView::doWithNetworkData(int commandId, const std::string& body)
{
    switch (commandId) {
    case kStateReply: {
        OPCityGetInfoRet reply;
        // A damaged body is only logged. The reply is still read, so its fields hold whatever
        // parseBody left in them, defaults included.
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            CCLog("CGuildWarCityView: bad reply %d", commandId);
        }
        // Any nonzero value counts as full.
        m_bTeamFull = reply.isteamfull() != 0;
        _fillNameAndStatus(reply.lastwinername(), reply.status());
        break;
    }
    case kSignUpReply: {
        OPCityWarSignUpRet reply;
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            CCLog("CGuildWarCityView: bad reply %d", commandId);
        }
        _fillNameAndStatus(reply.lastwinername(), reply.status());
        // Only a SignedUp status records the city and tells the delegate; any other status only
        // redraws.
        if (reply.status() == static_cast<int>(CityWarStatus::SignedUp)) {
            CDataCenter::getInstance()->getGuildData()->setApplyForCityId(m_cityId);
            // A delegate that is gone yields null, and the call is skipped.
            if (CGuildWarCityViewDelegate* delegate = m_delegate.get()) {
                delegate->applyForCityInGuildWar();
            }
        }
        break;
    }
    case kResultsReply: {
        OPCityWarViewRet reply;
        if (parseBody(reply, body).status == BodyParse::Damaged) {
            CCLog("CGuildWarCityView: bad reply %d", commandId);
        }
        // The results popup copies the reply while it is pushed.
        CScenseManager::getInstance()->pushUIById(CCB_ID_GUILD_WAR_RESULT_POP_UP, &reply);
        break;
    }
    default:
        break;
    }
}

void CGuildWarCityView::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_BATTLE_PAGE_READY) {
        removeFromParentAndCleanup(true);
    }
}

CCNode* CGuildWarCityView::getRewardHolder(int index) const
{
    // An index outside 0..2 returns null instead of reading past the array.
    return index >= 0 && index < kRewardCells ? m_pccbContent[index] : nullptr;
}

CItemView* CGuildWarCityView::rewardCell(int index) const
{
    CCNode* holder = getRewardHolder(index);
    // Finds the cell by the tag _showAward gave it, its index plus one.
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(index + 1)) : nullptr;
}

SEL_MenuHandler CGuildWarCityView::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // No menu items are bound, so every name resolves to null.
    return nullptr;
}

SEL_CCControlHandler CGuildWarCityView::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only this page's own selectors are resolved; any other target gets null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClickClose", cccontrol_selector(CGuildWarCityView::_onClickClose)},
        {"onClickApplyForJoin", cccontrol_selector(CGuildWarCityView::_onClickApplyForJoin)},
        {"onClickLookTeam", cccontrol_selector(CGuildWarCityView::_onClickLookTeam)},
        {"onClickWatchLast", cccontrol_selector(CGuildWarCityView::_onClickWatchLast)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CGuildWarCityView::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // The || chain stops at the first bindLayoutMember that returns true, so each name binds at
    // most one member.
    const char* page = "CGuildWarCityView";
    const char* n = pMemberVariableName;
    return bindLayoutMember(page, "txtTitle", n, pNode, m_pccbTextTitle) ||
           bindLayoutMember(page, "txtGuildName", n, pNode, m_pccbTextName) ||
           bindLayoutMember(page, "txtCondition", n, pNode, m_pccbTextCondition) ||
           bindLayoutMember(page, "btnSmallClose", n, pNode, m_pccbBtnSmallClose) ||
           bindLayoutMember(page, "btnApplyForJoin", n, pNode, m_pccbBtnApplyForJoin) ||
           bindLayoutMember(page, "btnLookTeam", n, pNode, m_pccbBtnLookTeam) ||
           bindLayoutMember(page, "btnWatchLast", n, pNode, m_pccbBtnWatchLast) ||
           bindLayoutMember(page, "content1", n, pNode, m_pccbContent[0]) ||
           bindLayoutMember(page, "content2", n, pNode, m_pccbContent[1]) ||
           bindLayoutMember(page, "content3", n, pNode, m_pccbContent[2]) ||
           bindLayoutMember(page, "node_position", n, pNode, m_pccbPos) ||
           bindLayoutMember(page, "apply_desc", n, pNode, m_pApplySesc) ||
           bindLayoutMember(page, "background", n, pNode, m_pccbBackground);
}

void CGuildWarCityView::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Each bound button gets the same priority as the reward cells; a button the layout did not
    // bind is skipped.
    for (CCControlButton* button :
         {m_pccbBtnSmallClose, m_pccbBtnApplyForJoin, m_pccbBtnLookTeam, m_pccbBtnWatchLast}) {
        if (button != nullptr) {
            button->setTouchPriority(kControlPriority);
        }
    }
    // The winner label stays empty until the state reply fills it, and then shows the fallback
    // text for an empty name.
    setLabelString(m_pccbTextName, "");
}
