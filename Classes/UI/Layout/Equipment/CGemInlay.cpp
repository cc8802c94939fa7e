/*
 * Drives the gem socket popup for one piece of equipment. It reads the piece from the equipment
 * store, draws the piece's own cell and the four socket nodes, and turns taps into open-socket and
 * wear-gem requests. A tap on a socket button either opens the gem chooser or asks in a message
 * box to open the socket. A confirmed box sends the open request, while a pick from the chooser or
 * a tap on a gem cell sends the wear request. Replies update m_socketMap, write it back to the
 * store, redraw the socket and the piece cell's gem icons, and report the change to the callback;
 * m_chosenSocket, m_chosenGem and m_operation carry the choice from the tap to the reply.
 */
#include "Equipment/CGemInlay.h"

#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/ForgePieceView.h"
#include "Frame/Dialog.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "Equip.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// Both reply ids are registered on enter and withdrawn on exit, so replies reach doWithNetworkData
// only while the popup is in the scene; NOTIFY_ENTER_GAME likewise triggers a redraw.
const int kInlayReplies[] = {CGemInlay::kOpenReply, CGemInlay::kWearReply};
const NOTIFY_TYPE kInlayEvents[] = {NOTIFY_ENTER_GAME};

// Socket positions run from 1 to 4 and equal the tags of the socket nodes under gemstoneNode,
// which getSocket looks up.
constexpr int kFirstSocket = 1;
constexpr int kLastSocket = 4;
// Tag of the placeholder child of equipNode, hidden once the piece's cell is added.
constexpr int kPlaceholderTag = 1;
const char* const kHint = "<p><font face = \"Font_24\" color = \"#FFFFFF\">宝石袋可以从</font>"
                          "<font face = \"Font_24\" color = \"#FF0000\">团战</font>"
                          "<font face = \"Font_24\" color = \"#FFFFFF\">和</font>"
                          "<font face = \"Font_24\" color = \"#FF0000\">挑战BOSS</font>"
                          "<font face = \"Font_24\" color = \"#FFFFFF\">获得</font></p>";

void toast(const std::string& text)
{
    TSToast::showToast(text, 1.0f, ccc3(255, 255, 255));
}

CDataCenter* data()
{
    return CDataCenter::getInstance();
}

// The item ids of gems fit an int: the tables key them so.
int gemInt(int64_t gemItemId)
{
    return static_cast<int>(gemItemId);
}

} // namespace

CGemInlay* CGemInlay::create()
{
    return createLayoutNode<CGemInlay>();
}

CGemInlay::~CGemInlay()
{
    // Both helpers clear the member they release, so running them here after onExit has already
    // run releases nothing twice.
    _forgetChooser();
    _closeBoxes();
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_equipName);
    releaseLayoutMember(m_equipType);
    releaseLayoutMember(m_equipNode);
    releaseLayoutMember(m_gemstoneNode);
    releaseLayoutMember(m_gemSubTitle);
}

void CGemInlay::importData(void* data)
{
    // A null argument leaves m_equipId as it was, which is 0 on a fresh popup.
    if (data != nullptr) {
        m_equipId = *static_cast<const long long*>(data);
    }
}

// ---- life cycle ----

void CGemInlay::onEnter()
{
    CCLayer::onEnter();
    // _initComponent runs last, after the handlers are registered, so the layout members bound
    // during loading are drawn from the store's current record.
    setTouchEnabled(true);
    registerPageReplies(kInlayReplies, this);
    registerPageEvents(kInlayEvents, this);
    _initComponent();
}

void CGemInlay::onExit()
{
    CCLayer::onExit();
    // The targeted delegate added in registerWithTouchDispatcher is removed by hand; then the
    // reply and event registrations are withdrawn and the chooser and boxes are let go.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kInlayReplies, this);
    withdrawPageEvents(kInlayEvents, this);
    _forgetChooser();
    _closeBoxes();
}

void CGemInlay::registerWithTouchDispatcher()
{
    // The popup is registered as a swallowing handler at kTouchPriority. kButtonPriority is lower
    // (-237 against -236), so the popup's buttons and cells are served first and every other touch
    // stops here.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CGemInlay::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // Any touch that begins outside the background closes the popup. The touch is claimed either
    // way, so nothing under the popup receives it.
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CGemInlay::_close()
{
    leaveScene(this);
}

void CGemInlay::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CGemInlay::_forgetChooser()
{
    if (m_pChooser == nullptr) {
        return;
    }
    // A chooser still open would report to this popup after it is gone.
    m_pChooser->setCallback(nullptr);
    // The retain taken in onChoose is dropped and the pointer cleared, so a later call returns at
    // once.
    m_pChooser->release();
    m_pChooser = nullptr;
}

void CGemInlay::_closeBoxes()
{
    // A box answers its delegate by a raw pointer: the boxes leave with the popup.
    std::vector<CMessageBox*> boxes;
    // Swapping into a local empties m_boxes before any box is touched, so a later call (from the
    // destructor after onExit) finds nothing left to release.
    boxes.swap(m_boxes);
    for (CMessageBox* box : boxes) {
        box->removeFromParentAndCleanup(true);
        box->release();
    }
}

void CGemInlay::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // After re-entering the game the store may hold a newer record, so the piece and its sockets
    // are drawn again from it.
    if (type == NOTIFY_ENTER_GAME) {
        _initComponent();
    }
}

// ---- content ----

CCNode* CGemInlay::getSocket(int pos) const
{
    // Returns null until gemstoneNode is bound; otherwise returns the child tagged pos, or null
    // for a position with no socket node.
    return m_gemstoneNode != nullptr ? m_gemstoneNode->getChildByTag(pos) : nullptr;
}

void CGemInlay::_initComponent()
{
    // Both the store entry and its table row are needed; without either, nothing is redrawn.
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (piece == nullptr || row == nullptr) {
        return;
    }
    if (m_equipNode != nullptr) {
        // The previous cell is removed first, so a redraw never stacks two cells.
        m_equipNode->removeChildByTag(kPieceCellTag);
        if (CItemView* cell = forgePieceCell(*piece, *row)) {
            if (piece->godlyattrid() == 0) {
                cell->setGodlyActionStop();
            }
            // Shown only: touching it does nothing.
            cell->setTouchPriority(kButtonPriority);
            cell->setTag(kPieceCellTag);
            const CCSize area = m_equipNode->getContentSize();
            cell->setPosition(CCPoint(area.width / 2, area.height / 2));
            setVisibleIf(m_equipNode->getChildByTag(kPlaceholderTag), false);
            m_equipNode->addChild(cell);
        }
    }
    if (m_gemSubTitle != nullptr) {
        // The hint is replaced, not added again, for the same reason as the piece cell.
        m_gemSubTitle->removeChildByTag(kHintTag);
        if (CCHTMLLabel* hint = CCHTMLLabel::createWithString(kHint, CCSize(0.0f, 0.0f), "default")) {
            hint->setAnchorPoint(CCPoint(0.5f, 0.5f));
            hint->setTag(kHintTag);
            m_gemSubTitle->addChild(hint);
        }
    }
    const ChineseTextView& texts = *data()->getChineseCenter();
    if (m_equipName != nullptr) {
        m_equipName->setColor(GetEquipmentColor(row->quality));
        m_equipName->setString(FormatString("Lv.%d  %s", row->level, row->name.c_str()).c_str());
    }
    if (m_equipType != nullptr) {
        m_equipType->setString(
            FormatString("%s  %s", texts.equipType(row->type).c_str(), texts.equipName(row->part).c_str()).c_str());
    }

    // The map is rebuilt from scratch. It holds only open sockets, keyed by position, with 0 for
    // empty and the gem's item id otherwise.
    m_socketMap.clear();
    // A copy: drawing a socket never changes the store, but the record is the store's.
    const google::protobuf::RepeatedPtrField<GemInfo> sockets = piece->geminfos();
    for (const GemInfo& socket : sockets) {
        // Positions come from the server: only the four sockets there are.
        if (socket.pos() < kFirstSocket || socket.pos() > kLastSocket) {
            continue;
        }
        // A negative gem item id marks a closed socket: it stays out of the map but is still drawn
        // as closed. Example: entries (1, 0) and (2, -1) give the map {1: 0}, with socket 2 drawn
        // closed.
        if (socket.gemitemid() >= 0) {
            m_socketMap.emplace(socket.pos(), socket.gemitemid());
        }
        _holeView(socket.pos(), socket.gemitemid());
    }
}

void CGemInlay::_holeView(int pos, int64_t gemItemId)
{
    CCNode* socket = getSocket(pos);
    auto* button =
        socket != nullptr ? dynamic_cast<CCControlButton*>(socket->getChildByTag(kSocketButtonTag)) : nullptr;
    if (button == nullptr) {
        return;
    }
    // The button's user data carries the socket state for onChoose. It holds 0 for open and empty,
    // the gem item id when filled, and kClosedState when closed; kClosedState replaces the raw
    // negative id just below.
    button->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(gemItemId)));
    if (gemItemId < 0) {
        button->setUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(kClosedState)));
        return;
    }
    if (gemItemId > 0) {
        _initGemView(socket, gemItemId);
        return;
    }
    // Open and empty. A redraw after a re-login may find a gem's cell still there.
    socket->removeChildByTag(kGemCellTag);
    button->setVisible(true);
    if (auto* mark = dynamic_cast<CCSprite*>(socket->getChildByTag(kOpenMarkTag))) {
        if (CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(kOpenMark)) {
            mark->setDisplayFrame(frame);
        }
        mark->setBlendFunc(ccBlendFunc{770, 772});
        mark->setVisible(true);
    }
    setVisibleIf(socket->getChildByTag(kGemNameTag), false);
    setVisibleIf(socket->getChildByTag(kGemAttrTag), false);
}

void CGemInlay::_initGemView(CCNode* socket, int64_t gemItemId)
{
    // Without a table row for the gem, the socket keeps its current look.
    const ITEM_INFOR* item = CResourceControl::getInstance()->getResItem()->getItem(gemInt(gemItemId));
    if (item == nullptr) {
        return;
    }
    // The gem cell takes the place of the socket button and the open mark; tapping it reaches
    // onClickItemViewCallBack through the delegate.
    socket->removeChildByTag(kGemCellTag);
    if (auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW))) {
        cell->setFrame(item->picture.c_str());
        cell->setBorder(1);
        cell->setLevelView(false);
        cell->setNameView(false);
        cell->setTag(kGemCellTag);
        cell->setDelegate(this);
        cell->setTouchPriority(kButtonPriority);
        const CCSize area = socket->getContentSize();
        cell->setPosition(CCPoint(area.width / 2, area.height / 2));
        setVisibleIf(socket->getChildByTag(kSocketButtonTag), false);
        setVisibleIf(socket->getChildByTag(kOpenMarkTag), false);
        socket->addChild(cell);
    }
    auto* name = dynamic_cast<CCLabelTTF*>(socket->getChildByTag(kGemNameTag));
    auto* attr = dynamic_cast<CCLabelTTF*>(socket->getChildByTag(kGemAttrTag));
    if (name == nullptr || attr == nullptr) {
        return;
    }
    GEM_INFO_VIEW view;
    // The view values come from the props data center for this gem at the socket's position, which
    // is the socket node's tag.
    data()->getPropsDataCenter()->gemInfoView(view, gemInt(gemItemId), socket->getTag());
    name->setString(
        FormatString("%d级%s宝石", view.level, data()->getChineseCenter()->gemType(item->childType).c_str()).c_str());
    attr->setString(FormatString("%s +%d", view.attrName.c_str(), view.value).c_str());
    name->setVisible(true);
    attr->setVisible(true);
}

void CGemInlay::_updataGemView(CCNode* socket, int pos, int64_t gemItemId)
{
    if (socket == nullptr) {
        return;
    }
    // Runs after a gem comes out: the gem cell goes and the socket button returns. Positions not
    // in m_socketMap (closed sockets) stop here.
    socket->removeChildByTag(kGemCellTag);
    setVisibleIf(socket->getChildByTag(kSocketButtonTag), true);
    if (m_socketMap.count(pos) == 0) {
        return;
    }
    auto* name = dynamic_cast<CCLabelTTF*>(socket->getChildByTag(kGemNameTag));
    auto* attr = dynamic_cast<CCLabelTTF*>(socket->getChildByTag(kGemAttrTag));
    if (name != nullptr && attr != nullptr) {
        name->setString("点击打孔");
        attr->setVisible(false);
    }
    // The piece cell's icon, the socket's own look and the callback are then brought in line with
    // the gem item id passed in, which is 0 from both callers.
    _pieceCellGem(pos, gemInt(gemItemId));
    _holeView(pos, gemItemId);
    _tell(pos, 0);
}

void CGemInlay::_pieceCellGem(int pos, int gemItemId)
{
    if (m_equipNode == nullptr) {
        return;
    }
    if (auto* cell = dynamic_cast<CItemView*>(m_equipNode->getChildByTag(kPieceCellTag))) {
        cell->setGemByPos(pos, gemItemId);
    }
}

void CGemInlay::_tell(int pos, int gemItemId)
{
    if (m_pCallback != nullptr) {
        m_pCallback->onGemInlayValue(pos, gemItemId);
    }
}

// ---- sockets ----

void CGemInlay::onChoose(CCObject* sender, unsigned int /*event*/)
{
    auto* button = dynamic_cast<CCNode*>(sender);
    if (button == nullptr || button->getParent() == nullptr) {
        return;
    }
    // Reads back the state _holeView stored. The socket's position is the parent node's tag, kept
    // in m_chosenSocket for the reply or the confirmation.
    const auto state = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(button->getUserData()));
    m_chosenSocket = button->getParent()->getTag();
    // Below kClosedState, only 0 (an open, empty socket) goes on. It saves the gem list and pushes
    // the chooser with the socket map; the chooser's pick arrives in onGemInsertValue.
    if (state < kClosedState) {
        if (state != 0) {
            return;
        }
        data()->getPropsDataCenter()->saveGemList();
        auto* chooser =
            dynamic_cast<CGemFilter*>(CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_FILTER, &m_socketMap));
        if (chooser != nullptr) {
            chooser->setCallback(this);
            // Any earlier chooser is let go before the new one is retained, so only the latest
            // chooser can reach this popup.
            _forgetChooser();
            chooser->retain();
            m_pChooser = chooser;
        }
        return;
    }
    const EQUIPMENT* row = forgeRow(forgePiece(m_equipId));
    // The first socket costs the row's punchCost in coins; without a row the prompt shows 0.
    if (m_chosenSocket == kFirstSocket) {
        _openPrompt(FormatString("开孔将消耗 金币 x %d", row != nullptr ? row->punchCost : 0),
                    CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, true);
        return;
    }
    // Sockets open in order. If the previous socket is not in the map, a plain note names the next
    // socket to open, the map's size plus 1. Example: with map {1: 0}, a tap on socket 3 gives a
    // note naming socket 2.
    if (m_socketMap.count(m_chosenSocket - 1) == 0) {
        _openPrompt(FormatString("请先开第%d个孔", static_cast<int>(m_socketMap.size()) + 1), CMessageBox::BUTTON_OK,
                    false);
        return;
    }
    // Socket n takes a hammer of kHammerType with subtype n - 1; the prompt shows how many are
    // owned, or 0 without an entry.
    const PropsInfo* hammer = data()->getPropsDataCenter()->getByType(kHammerType, m_chosenSocket - 1);
    const int owned = hammer != nullptr ? hammer->count() : 0;
    std::string text;
    if (m_chosenSocket == 2) {
        text = FormatString("开孔将消耗 铜锤子 x 1 (拥有%d个)", owned);
    } else if (m_chosenSocket == 3) {
        text = FormatString("开孔将消耗 银锤子 x 1 (拥有%d个)", owned);
    } else if (m_chosenSocket == 4) {
        text = FormatString("开孔将消耗 金锤子 x 1 (拥有%d个)", owned);
    }
    _openPrompt(text, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, true);
}

void CGemInlay::_openPrompt(const std::string& text, int flags, bool kept)
{
    // The box reports its buttons to this popup through onClickMessageBox.
    CMessageBox* box = CMessageBox::createMessageBox(text, flags, this, false);
    if (box == nullptr) {
        return;
    }
    // Only the opening questions are answered; the order note is only read.
    if (kept) {
        // The dialog id read right after the box is made is the one onClickMessageBox accepts. A
        // note made with kept false leaves the previous id in place.
        m_openDialogId = CDialog::getDialogId();
    }
    box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    // Boxes already taken off their parent are released here, so m_boxes holds only boxes still
    // shown, each retained once.
    std::vector<CMessageBox*> open;
    for (CMessageBox* each : m_boxes) {
        if (each->getParent() != nullptr) {
            open.push_back(each);
        } else {
            each->release();
        }
    }
    m_boxes.swap(open);
    box->retain();
    m_boxes.push_back(box);
}

void CGemInlay::onClickMessageBox(unsigned long dialogId, int button)
{
    // Only OK on the latest opening question goes on; cancel, other buttons and notes end here.
    if (dialogId != m_openDialogId || button != CMessageBox::BUTTON_OK) {
        return;
    }
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (piece == nullptr) {
        return;
    }
    // Coins are checked against the current silver before the request. Socket 1 costs punchCost,
    // or 0 without a row.
    if (m_chosenSocket == kFirstSocket) {
        const long long cost = row != nullptr ? row->punchCost : 0;
        if (data()->getPlayerDataCenter()->getSilver() < cost) {
            toast("金币不足");
            return;
        }
    } else if (data()->getPropsDataCenter()->getByType(kHammerType, m_chosenSocket - 1) == nullptr) {
        // Owning the hammer's entry is enough: its count is the server's to check.
        toast("道具不足");
        return;
    }
    // The request carries only the piece id; its reply, kOpenReply, opens m_chosenSocket.
    OpeningGem request;
    request.set_equipid(piece->equipid());
    CNetworkCenter::getInstance()->send(kOpenRequest, &request, true, false);
}

// ---- gems ----

void CGemInlay::onGemInsertValue(long long gemId)
{
    const PropsInfo* props = data()->getPropsDataCenter()->getByID(gemId);
    CResItem* items = CResourceControl::getInstance()->getResItem();
    // gemId is the id of a props entry; its propsid is the item id used to find the gem's table
    // row.
    const ITEM_INFOR* item = props != nullptr ? items->getItem(props->propsid()) : nullptr;
    if (item == nullptr) {
        return;
    }
    // At most one gem of each childType is allowed: a match with any filled socket shows a note
    // and sends nothing. Example: if socket 1 holds a gem of childType 2, picking another gem of
    // childType 2 stops here.
    for (const auto& socket : m_socketMap) {
        if (socket.second <= 0) {
            continue;
        }
        const ITEM_INFOR* inlaid = items->getItem(gemInt(socket.second));
        if (inlaid == nullptr) {
            break;
        }
        if (inlaid->childType == item->childType) {
            toast(FormatString("已装备过%s宝石", data()->getChineseCenter()->gemType(item->childType).c_str()));
            return;
        }
    }
    // The target socket is still m_chosenSocket, from the tap in onChoose that opened the chooser.
    m_chosenGem = gemId;
    m_operation = kEmbed;
    _sendGemUP();
}

void CGemInlay::onClickItemViewCallBack(CItemView* cell)
{
    if (cell == nullptr || cell->getParent() == nullptr) {
        return;
    }
    // The cell's parent is the socket node, so its tag is the socket position; gem 0 with
    // kRemoveOne takes that socket's gem out.
    m_chosenSocket = cell->getParent()->getTag();
    m_chosenGem = 0;
    m_operation = kRemoveOne;
    _sendGemUP();
}

void CGemInlay::onGemDown(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The request is sent only when at least one socket holds a gem; the chosen socket and gem
    // sent with it are whatever they last were.
    for (const auto& socket : m_socketMap) {
        if (socket.second > 0) {
            m_operation = kRemoveAll;
            _sendGemUP();
            return;
        }
    }
    toast("当前未装备宝石");
}

void CGemInlay::_sendGemUP()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    if (piece == nullptr) {
        return;
    }
    // Every field comes from members the caller set, and the reply is read against m_operation as
    // it stands when the reply arrives.
    WearGem request;
    request.set_type(m_operation);
    request.set_equipid(piece->equipid());
    request.set_pos(m_chosenSocket);
    request.set_gemitemid(m_chosenGem);
    CNetworkCenter::getInstance()->send(kWearRequest, &request, true, false);
}

void CGemInlay::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

// ---- replies ----

void CGemInlay::doWithNetworkData(int commandId, const std::string& body)
{
    EquipData* store = data()->getEquipDataCenter();
    if (commandId == kOpenReply) {
        // The body is not read: the reply itself says the socket opened.
        m_socketMap.emplace(m_chosenSocket, 0);
        // The map with the new socket is written back to the store, then the piece cell, the
        // socket and the callback follow. emplace leaves a position that is already present
        // unchanged.
        store->change_gemInfo(m_equipId, m_socketMap);
        _pieceCellGem(m_chosenSocket, 0);
        _holeView(m_chosenSocket, 0);
        _tell(m_chosenSocket, 0);
        return;
    }
    if (commandId != kWearReply) {
        return;
    }
    WearGemRet reply;
    if (!parseBody(reply, body).ok()) {
        return;
    }
    // The piece's record from the reply replaces the store's entry before the map is adjusted.
    store->updateByID(m_equipId, reply.equipinfo());
    if (m_operation == kRemoveAll) {
        // Every position from 4 down to 1 is emptied if open, written back and redrawn;
        // _updataGemView returns early for positions not in the map.
        for (int pos = kLastSocket; pos >= kFirstSocket; --pos) {
            auto it = m_socketMap.find(pos);
            if (it != m_socketMap.end()) {
                it->second = 0;
            }
            store->change_gemInfo(m_equipId, m_socketMap);
            _updataGemView(getSocket(pos), pos, 0);
        }
    } else if (m_operation == kRemoveOne) {
        m_chosenGem = 0;
        auto it = m_socketMap.find(m_chosenSocket);
        if (it != m_socketMap.end()) {
            it->second = 0;
        }
        store->change_gemInfo(m_equipId, m_socketMap);
        _updataGemView(getSocket(m_chosenSocket), m_chosenSocket, 0);
    } else if (m_operation == kEmbed) {
        // The props entry picked earlier gives the item id that now fills the socket. A socket
        // missing from the map is not added to it but is still drawn.
        const PropsInfo* props = data()->getPropsDataCenter()->getByID(m_chosenGem);
        if (props == nullptr) {
            return;
        }
        const int gemItemId = props->propsid();
        auto it = m_socketMap.find(m_chosenSocket);
        if (it != m_socketMap.end()) {
            it->second = gemItemId;
        }
        _pieceCellGem(m_chosenSocket, gemItemId);
        _holeView(m_chosenSocket, gemItemId);
        _tell(m_chosenSocket, gemItemId);
        m_chosenGem = 0;
    }
}

// ---- layout ----

SEL_MenuHandler CGemInlay::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CGemInlay::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors requested for this popup are resolved, by name, from the table below.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onChoose", cccontrol_selector(CGemInlay::onChoose)},
        {"onClose", cccontrol_selector(CGemInlay::onClose)},
        {"onGemDown", cccontrol_selector(CGemInlay::onGemDown)},
        {"onClickHelp", cccontrol_selector(CGemInlay::onClickHelp)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CGemInlay::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CGemInlay::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CGemInlay";
    // The first binder whose name matches takes the node; false means the name belongs to none of
    // the six members.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "equipName", pMemberVariableName, pNode, m_equipName) ||
           bindLayoutMember(page, "equipType", pMemberVariableName, pNode, m_equipType) ||
           bindLayoutMember(page, "equipNode", pMemberVariableName, pNode, m_equipNode) ||
           bindLayoutMember(page, "gemstoneNode", pMemberVariableName, pNode, m_gemstoneNode) ||
           bindLayoutMember(page, "subtitle", pMemberVariableName, pNode, m_gemSubTitle);
}

bool CGemInlay::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                          CCBValue* /*pCCBValue*/)
{
    return false;
}

void CGemInlay::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs once loading is done, when the layout's buttons exist to be given kButtonPriority.
    setButtonPrioritiesBelow(this, 3, kButtonPriority);
}
