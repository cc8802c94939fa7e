/*
 * Shows one player's profile, fetched from the server each time the popup enters the scene.
 * importData stores the player id before onEnter, which subscribes to the friend event and the
 * reply and then sends the request. doWithNetworkData copies the reply into m_record and
 * m_equipment, picks the friend buttons, and _showRecord draws labels, attributes and worn piece
 * icons from those two members. Piece taps open the detail popup from m_equipment, and the add and
 * delete buttons go through CFriendCOPCenter, whose NOTIFY_FRIEND_COP events then update the
 * buttons. onNodeLoaded hides all three buttons, so for the viewer's own profile they stay hidden.
 */
#include "Friends/ArenaViewEquipmentPopUp.h"

#include "Equipment/AttributePanel.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/ForgePieceView.h"
#include "Friends/FriendCOPCenter.h"
#include "LayoutMember.h"
#include "Main/BattleIntent.h"
#include "Main/CMainScene.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResJobDes.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <initializer_list>

using namespace engine;
using namespace engine::extension;

namespace {

// The one reply and the one event this page subscribes to in onEnter and drops in onExit.
const int kReplies[] = {CArenaViewEquipmentPopUp::kReply};
const NOTIFY_TYPE kEvents[] = {NOTIFY_FRIEND_COP};

// Values of PlayerInfo.relationship that pick the add or the delete button; any other value shows
// neither of them.
constexpr int kRelationStranger = 0;
constexpr int kRelationFriend = 1;
// Only pieces with this status get an icon in a slot and go into the worn set handed to the detail
// popup.
constexpr int kWornStatus = 1;
// The buttons are looked for this many levels down, as the layout nests them.
constexpr int kButtonDepth = 3;

} // namespace

CArenaViewEquipmentPopUp* CArenaViewEquipmentPopUp::create()
{
    // Goes through createLayoutNode, which the header befriends so it can reach the private
    // constructor.
    return createLayoutNode<CArenaViewEquipmentPopUp>();
}

CArenaViewEquipmentPopUp::~CArenaViewEquipmentPopUp()
{
    // Each member bound in onAssignCCBMemberVariable is released here; m_pVipLabel is not among
    // them.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_playerIcon);
    releaseLayoutMember(m_tPlayerName);
    releaseLayoutMember(m_tPlayerJob);
    releaseLayoutMember(m_tPlayerHp);
    releaseLayoutMember(m_tPlayerFright);
    releaseLayoutMember(m_attrNode);
    releaseLayoutMember(m_playerEquip);
    releaseLayoutMember(m_pccbPosVip);
    releaseLayoutMember(m_pccbBtnChat);
    releaseLayoutMember(m_pccbBtnAddFriend);
    releaseLayoutMember(m_pccbBtnDelFriend);
}

void CArenaViewEquipmentPopUp::importData(void* data)
{
    // A null pointer leaves the id unchanged, so onEnter then requests the previous id, or 0 if
    // none was ever set.
    if (data != nullptr) {
        m_playerId = *static_cast<const int64_t*>(data);
    }
}

// ---- life cycle ----

void CArenaViewEquipmentPopUp::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch makes the engine call registerWithTouchDispatcher, which adds this popup as a
    // swallowing targeted delegate.
    setTouchEnabled(true);
    registerPageEvents(kEvents, this);
    registerPageReplies(kReplies, this);
    // The VIP label is made once and kept across re-entries; it copies the anchor and position of
    // the posVIP placeholder and joins that placeholder's parent, so the layout must already be
    // loaded. Without the font it stays null and _showRecord skips the VIP text.
    if (m_pVipLabel == nullptr && m_pccbPosVip != nullptr && m_pccbPosVip->getParent() != nullptr) {
        m_pVipLabel = CCLabelBMFont::create("", "wenzi.fnt");
        if (m_pVipLabel != nullptr) {
            m_pVipLabel->setAnchorPoint(m_pccbPosVip->getAnchorPoint());
            m_pVipLabel->setPosition(m_pccbPosVip->getPosition());
            m_pccbPosVip->getParent()->addChild(m_pVipLabel);
        } else {
            CCLog("CArenaViewEquipmentPopUp: no VIP font wenzi.fnt");
        }
    }
    // Sent on every entry, so a popup added to the scene again fetches the player again.
    OPPlayerGetInfo request;
    request.set_playerid(m_playerId);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

void CArenaViewEquipmentPopUp::onExit()
{
    // Both subscriptions and the message box delegate are withdrawn so no reply, event or box
    // click reaches a popup that has left the scene.
    CCLayer::onExit();
    withdrawPageEvents(kEvents, this);
    withdrawPageReplies(kReplies, this);
    CMessageBox::detachDelegate(this);
}

void CArenaViewEquipmentPopUp::registerWithTouchDispatcher()
{
    // Swallowing at kTouchPriority puts this ahead of handlers with higher priority values, so the
    // page below gets no touches; buttons and icons use kControlPriority, one lower, to be reached
    // before it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CArenaViewEquipmentPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Every touch stops here; one outside the background closes the popup.
    if (touchOutsidePanel(pTouch, m_pBackGround)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

// ---- the reply ----

void CArenaViewEquipmentPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    // Any other command routed here is ignored.
    if (commandId != kReply) {
        return;
    }
    // A damaged reply is shown as far as it was read.
    OPPlayerGetInfoRet reply;
    if (parseBody(reply, body).status == BodyParse::Damaged) {
        CCLog("CArenaViewEquipmentPopUp: bad reply %d", commandId);
    }
    // The previous record and pieces are replaced wholesale; each piece is keyed by its index in
    // the reply, and those indices become the icon tags that onClickItemViewCallBack looks up.
    m_record = reply.playerinfo();
    m_equipment.clear();
    for (int i = 0; i < reply.equipinfos_size(); ++i) {
        m_equipment[i] = reply.equipinfos(i);
    }
    // For the viewer's own id no button is touched, so all three stay hidden from onNodeLoaded;
    // for anyone else chat is always shown.
    if (m_record.playerid() != CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId()) {
        setVisibleIf(m_pccbBtnChat, true);
        setVisibleIf(m_pccbBtnAddFriend, m_record.relationship() == kRelationStranger);
        setVisibleIf(m_pccbBtnDelFriend, m_record.relationship() == kRelationFriend);
    }
    _showRecord();
}

std::string CArenaViewEquipmentPopUp::jobText(const PlayerInfo& player)
{
    // Keyed by type, so a repeated type keeps its last entry and the loop below walks types in
    // ascending order. Example: entries {2: 7, 1: 0, 3: 5} skip type 1's zero, set first = 7 and
    // second = 5, and give the text of job 7, a slash, then that of job 5. With a third non-zero
    // job, second ends as the last one.
    std::map<int, int> jobs;
    for (const JobType& entry : player.jobtype()) {
        jobs[entry.type()] = entry.job();
    }
    int first = 0;
    int second = 0;
    for (const auto& [type, job] : jobs) {
        (void)type;
        if (job == 0) {
            continue;
        }
        if (first == 0) {
            first = job;
        } else {
            second = job;
        }
    }
    // With no non-zero job the text is empty and the chinese centre is never consulted.
    if (first == 0) {
        return std::string();
    }
    const ChineseTextView* texts = CDataCenter::getInstance()->getChineseCenter();
    if (second == 0) {
        return texts->roleJob(first);
    }
    return FormatString("%s/%s", texts->roleJob(first).c_str(), texts->roleJob(second).c_str());
}

void CArenaViewEquipmentPopUp::_showRecord()
{
    // Player-written names go in as arguments of plain labels only.
    if (m_tPlayerName != nullptr) {
        // Level first, then the name: level 30 gives "Lv.30 " followed by the name.
        m_tPlayerName->setString(FormatString("Lv.%d %s", m_record.level(), m_record.name().c_str()).c_str());
    }
    if (m_pVipLabel != nullptr) {
        m_pVipLabel->setString(FormatString("%d", m_record.viplevel()).c_str());
    }
    if (m_playerIcon != nullptr) {
        // The portrait file is picked by sex * 100 + race: sex 1 and race 3 give hero_103.png. A
        // failed load is only logged and the icon is still shown.
        const std::string file = FormatString("hero_%d.png", m_record.sex() * 100 + m_record.race());
        if (!m_playerIcon->initWithFile(file.c_str())) {
            CCLog("CArenaViewEquipmentPopUp: no portrait %s", file.c_str());
        }
        m_playerIcon->setVisible(true);
    }
    if (m_tPlayerJob != nullptr) {
        m_tPlayerJob->setString(jobText(m_record).c_str());
    }
    if (m_tPlayerFright != nullptr) {
        m_tPlayerFright->setString(FormatString("战力：%d", m_record.fight()).c_str());
    }
    // Zeroed first so a second reply does not add onto the first one's values.
    m_attrView.attrRoleZero();
    for (const Attr& attr : m_record.baseatrr()) {
        m_attrView.attributeValue(attr.attrid(), attr.attrvalue(), false);
    }
    // Only worn pieces are placed, walked in reply order.
    for (const auto& [position, piece] : m_equipment) {
        if (piece.status() == kWornStatus) {
            _playerEquip(piece, position);
        }
    }
    // Drawn last, once the base attributes are in the view.
    _showAttributes();
}

void CArenaViewEquipmentPopUp::_showAttributes()
{
    // Without attrNode nothing is drawn, the HP label included, as it is only passed to
    // showAttributePanel.
    if (m_attrNode == nullptr) {
        return;
    }
    // The lambda finds a row's value label as the child of attrNode tagged with the row, then its
    // child tagged kValueTag; a missing row or a child that is not a TTF label gives null.
    m_attrs = m_attrView.getRoleAttr();
    showAttributePanel(
        m_attrs,
        [this](int row) -> CCLabelTTF* {
            CCNode* line = m_attrNode->getChildByTag(row);
            return line != nullptr ? dynamic_cast<CCLabelTTF*>(line->getChildByTag(kValueTag)) : nullptr;
        },
        m_tPlayerHp);
}

void CArenaViewEquipmentPopUp::_playerEquip(const EquipInfo& piece, int position)
{
    if (m_playerEquip == nullptr) {
        return;
    }
    // The slot is the child of playerEquip tagged with the piece's part from the equipment table,
    // and its child tagged kPlaceholderTag marks the spot; an unknown base id, slot or placeholder
    // logs the piece and drops it.
    const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(piece.baseid());
    CCNode* slot = row != nullptr ? m_playerEquip->getChildByTag(row->part) : nullptr;
    CCNode* placeholder = slot != nullptr ? slot->getChildByTag(kPlaceholderTag) : nullptr;
    if (placeholder == nullptr) {
        // No part to place it by: the piece is left out.
        CCLog("CArenaViewEquipmentPopUp: piece %lld (base %d) has no slot", static_cast<long long>(piece.equipid()),
              piece.baseid());
        return;
    }
    // row is non-null here, as a found placeholder implies a found row.
    CItemView* icon = forgePieceCell(piece, *row);
    if (icon == nullptr) {
        return;
    }
    icon->setDelegate(this);
    // The icon takes the placeholder's scale, is centred in the slot and replaces the hidden
    // placeholder; its tag is the reply index, and its priority lets taps reach it before the
    // popup's swallowing handler.
    icon->setScale(placeholder->getScale());
    icon->setId(piece.equipid());
    icon->setTag(position);
    icon->setTouchPriority(kControlPriority);
    const CCSize area = slot->getContentSize();
    icon->setPosition(CCPoint(area.width / 2, area.height / 2));
    placeholder->setVisible(false);
    slot->addChild(icon);
}

// ---- taps ----

void CArenaViewEquipmentPopUp::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr) {
        return;
    }
    // The tag is the reply index set in _playerEquip; one that is no longer in m_equipment is
    // ignored.
    const auto found = m_equipment.find(cell->getTag());
    if (found == m_equipment.end()) {
        return;
    }
    // The detail popup keeps its own copy of the piece.
    EquipInfo piece = found->second;
    auto* detail = dynamic_cast<CEquipmentCameoIncrustationPopUp*>(
        CCCBFactory::getInstance()->createCCB(CCB_ID_EQUIPMENT_CAMEO_INCRUSTATION_POP_UP, &piece));
    if (detail == nullptr) {
        return;
    }
    // The detail counts suits from the worn pieces by part.
    std::map<int, EquipInfo> worn;
    for (const auto& [position, each] : m_equipment) {
        (void)position;
        const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(each.baseid());
        if (each.status() == kWornStatus && row != nullptr) {
            // Keyed by part, so of two worn pieces of one part the later one in reply order is
            // kept.
            worn[row->part] = each;
        }
    }
    // Opened read-only: without its own buttons, not as the viewer's equipment, and with this
    // player's id and worn set.
    detail->setMyButtonView(false);
    detail->setViewMine(false);
    detail->setViewPlayerInfo(m_playerId, worn);
    CScenseManager::getInstance()->pushUI(detail, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
}

void CArenaViewEquipmentPopUp::notifyEvent(NOTIFY_TYPE type, void* data)
{
    // The cast is only dereferenced after the type test; events about any other player leave the
    // buttons alone.
    const auto* infor = static_cast<const FRIEND_COP_INFOR*>(data);
    if (type != NOTIFY_FRIEND_COP || infor == nullptr || infor->playerId != m_record.playerid()) {
        return;
    }
    // A delivered application keeps add visible but disabled; a deletion hides delete and shows
    // add again.
    if (infor->kind == CFriendCOPCenter::kKindApplied) {
        if (m_pccbBtnAddFriend != nullptr) {
            m_pccbBtnAddFriend->setEnabled(false);
        }
    } else if (infor->kind == CFriendCOPCenter::kKindDeleted) {
        setVisibleIf(m_pccbBtnDelFriend, false);
        setVisibleIf(m_pccbBtnAddFriend, true);
    }
}

void CArenaViewEquipmentPopUp::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only OK on the box opened by the delete button acts, and 0 stands for no box, so it never
    // matches. The buttons change later, when the centre's notification arrives.
    if (button == CMessageBox::BUTTON_OK && dialogId == m_delDialogId && m_delDialogId != 0) {
        CFriendCOPCenter::getInstance()->delFriend(m_record.playerid());
    }
}

void CArenaViewEquipmentPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CArenaViewEquipmentPopUp::onSendMsg(CCObject* /*sender*/, unsigned int /*event*/) {}

void CArenaViewEquipmentPopUp::_onClickAddFriend(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The button is not disabled here; that waits for the centre's notification, which comes only
    // on a successful reply.
    CFriendCOPCenter::getInstance()->applyForFriend(m_record.playerid());
}

void CArenaViewEquipmentPopUp::_onClickDelFriend(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The box reports back to this popup; its id is kept for onClickMessageBox. The id is reset
    // first so a failed creation leaves no old id that could still match.
    CMessageBox* box = CMessageBox::createMessageBox("好友将被删除，确定么？",
                                                     CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
    m_delDialogId = 0;
    if (box != nullptr) {
        m_delDialogId = box->getBoxDialogId();
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
}

void CArenaViewEquipmentPopUp::_onClickChat(CCObject* /*sender*/, unsigned int /*event*/)
{
    _Battle_Intent intent;
    // The intent carries type 4 and the player's id, level, sex, race and name to the battle page;
    // the popup closes even when no main scene is running.
    intent.type = 4;
    intent.playerId = m_playerId;
    intent.level = m_record.level();
    intent.sex = m_record.sex();
    intent.race = m_record.race();
    intent.name = m_record.name();
    if (CMainScene* scene = CMainScene::running()) {
        scene->startLayer(CCB_ID_BATTLE_PAGE, &intent);
    }
    removeFromParentAndCleanup(true);
}

// ---- layout ----

SEL_MenuHandler CArenaViewEquipmentPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                         const char* /*pSelectorName*/)
{
    // No menu item selectors are resolved here, only control selectors.
    return nullptr;
}

SEL_CCControlHandler CArenaViewEquipmentPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                             const char* pSelectorName)
{
    // Only this object's selectors resolve; the layout's add, delete and chat names map to the
    // underscore methods.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CArenaViewEquipmentPopUp::onClose)},
        {"onSendMsg", cccontrol_selector(CArenaViewEquipmentPopUp::onSendMsg)},
        {"onClickAddFriend", cccontrol_selector(CArenaViewEquipmentPopUp::_onClickAddFriend)},
        {"onClickDelFriend", cccontrol_selector(CArenaViewEquipmentPopUp::_onClickDelFriend)},
        {"onClickChat", cccontrol_selector(CArenaViewEquipmentPopUp::_onClickChat)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CArenaViewEquipmentPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                         CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CArenaViewEquipmentPopUp";
    const char* n = pMemberVariableName;
    // The chain stops at the first name that binds and gives false when none matches.
    return bindLayoutMember(page, "background", n, pNode, m_pBackGround) ||
           bindLayoutMember(page, "playerName", n, pNode, m_tPlayerName) ||
           bindLayoutMember(page, "playerJob", n, pNode, m_tPlayerJob) ||
           bindLayoutMember(page, "playerHp", n, pNode, m_tPlayerHp) ||
           bindLayoutMember(page, "posVIP", n, pNode, m_pccbPosVip) ||
           bindLayoutMember(page, "playerFright", n, pNode, m_tPlayerFright) ||
           bindLayoutMember(page, "attrNode", n, pNode, m_attrNode) ||
           bindLayoutMember(page, "playerEquip", n, pNode, m_playerEquip) ||
           bindLayoutMember(page, "playerIcon", n, pNode, m_playerIcon) ||
           bindLayoutMember(page, "btnChat", n, pNode, m_pccbBtnChat) ||
           bindLayoutMember(page, "btnAddFriend", n, pNode, m_pccbBtnAddFriend) ||
           bindLayoutMember(page, "btnDelFriend", n, pNode, m_pccbBtnDelFriend);
}

void CArenaViewEquipmentPopUp::_raiseButtons(CCNode* node, int depth)
{
    // depth is 1 at the popup and the walk stops past kButtonDepth, so deeper buttons keep their
    // own priority; a button's own children are not searched.
    if (node == nullptr || depth > kButtonDepth) {
        return;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kControlPriority);
        } else {
            _raiseButtons(static_cast<CCNode*>(child), depth + 1);
        }
    }
}

void CArenaViewEquipmentPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Raised so the buttons get touches before the popup's swallowing handler.
    _raiseButtons(this, 1);
    // All start hidden; doWithNetworkData shows those that fit another player.
    for (CCControlButton* button : {m_pccbBtnChat, m_pccbBtnAddFriend, m_pccbBtnDelFriend}) {
        setVisibleIf(button, false);
    }
}
