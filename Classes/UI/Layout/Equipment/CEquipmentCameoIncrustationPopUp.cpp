/*
 * Shows one piece of equipment: its icon, name, part and type, and an HTML sheet with the score,
 * main and secondary attributes, artifact lines, suit lines and gem lines, plus a row of gem icons
 * in a scroll view. The piece comes from the equipment store by id on each use when m_bViewMine is
 * set, or else from the copy importData made. The action buttons shown depend on the piece's
 * status, artifact id and quality. They send unwear requests or open the chooser and the forging
 * popups. The popup keeps a retained reference to each of these, becomes their callback, redraws
 * on their reports and relays the reports to its own callback. On exit it cuts off the chooser and
 * forging popups and closes its message boxes.
 */
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"

#include "CCBFactory.h"
#include "EquipAttrView.h"
#include "Equipment/CItemView.h"
#include "Frame/Dialog.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/ForgePieceView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace engine::extension;

namespace {

constexpr int kSheetTag = 1;
constexpr float kLabelWidth = 260.0f;
constexpr float kLabelHeight = 20.0f;
constexpr float kGemRowSide = 84.0f;
constexpr float kGemRowScale = 0.5f;
// Gem icons are spaced 117.6 apart: socket 2 sits at x = 235.2.
constexpr float kGemCellStep = 84.0f * 1.4f;
// The gem row sits at 84 - 15 = 69, under the text that is lifted by 84.
constexpr float kGemRowDrop = 15.0f;
constexpr int kSheetTouchPriority = -235;

const char* const kYellow = "#EDFB1E";
const char* const kWhite = "#FFFFFF";
const char* const kRed = "#ff0000";

// The last main attribute decides the text; the damage pair shows under the label of whichever
// of its two came last.
std::string mainText(const EquipInfo& piece, const ChineseTextView& texts)
{
    // An empty string when the piece has no grade-1 attribute.
    std::string text;
    int minimum = 0;
    int maximum = 0;
    for (const EquipAttr& attr : piece.attrinfos()) {
        if (attr.attrgrade() != 1) {
            continue;
        }
        const int id = attr.attrdata().attrid();
        const int value = attr.attrdata().attrvalue();
        const std::string label = texts.equipAttribute(id);
        if (id == 101 || id == 102) {
            (id == 101 ? minimum : maximum) = value;
            text = FormatString("%s: %d - %d", label.c_str(), minimum, maximum);
        } else {
            text = FormatString("%s +%d", label.c_str(), value);
        }
    }
    return text;
}

// A socket's gem item, or null for a closed or empty socket and for a gem the tables lack.
const ITEM_INFOR* socketGem(const GemInfo& socket)
{
    // Ids of 0 or below have no gem.
    if (socket.gemitemid() <= 0) {
        return nullptr;
    }
    CResourceControl* tables = CResourceControl::getInstance();
    const ITEM_INFOR* item = tables->getResItem()->getItem(socket.gemitemid());
    // The gem must be known to both the item table and the gemstone table.
    if (item == nullptr || tables->getResGemstone()->getGemStoneInfo(socket.gemitemid()) == nullptr) {
        return nullptr;
    }
    return item;
}

} // namespace

void appendSheetRow(std::string& html, int height, const char* face, const std::string& colour, const std::string& text)
{
    // The %% prints a literal percent sign in the width attribute. The face and colour go into the
    // markup as given.
    html += FormatString("<tr><td align=\"left\" height=\"%d\" width=\"100%%\"><font face=\"%s\" color=\"%s\">", height,
                         face, colour.c_str());
    html += text;
    html += "</font></td></tr>";
}

std::string equipmentSheetHtml(const EquipInfo& piece, long long viewedPlayerId, std::map<int, EquipInfo>& viewedWorn)
{
    CDataCenter* data = CDataCenter::getInstance();
    const ChineseTextView& texts = *data->getChineseCenter();
    const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(piece.baseid());
    // A base id missing from the table uses the colour of quality 0.
    const std::string quality = ColorToHtmlString(GetEquipmentColor(row != nullptr ? row->quality : 0));

    std::string html = "<table width=\"100%\">";
    appendSheetRow(html, 30, "Font_28", kYellow, FormatString("装备评分 %d", piece.score()));
    appendSheetRow(html, 50, "Font_28", kWhite, mainText(piece, texts));
    for (const EquipAttr& attr : piece.attrinfos()) {
        // Only grade-2 attributes are listed here, each in the piece's quality colour.
        if (attr.attrgrade() == 2) {
            appendSheetRow(html, 45, "Font_28", quality,
                           FormatString("%s +%d", texts.equipAttribute(attr.attrdata().attrid()).c_str(),
                                        attr.attrdata().attrvalue()));
        }
    }
    // The artifact lines appear only when godlyattrid is above 0. The bonus is stored in
    // hundredths of a percent: 250 prints as "+2.5%".
    if (piece.godlyattrid() > 0) {
        appendSheetRow(html, 45, "Font_28", kRed, FormatString("%d星神器", piece.starlevel()));
        const int bonus = CResourceControl::getInstance()->getResGodly()->getGodlyInfoByGodlyid(piece.godlyattrid(),
                                                                                                piece.starlevel());
        appendSheetRow(html, 45, "Font_28", kRed,
                       FormatString("%s +%0.1f%%", texts.equipAttribute(piece.godlyattrid()).c_str(),
                                    static_cast<float>(bonus) / 100.0));
    }
    EquipAttrView suits;
    // The worn set passed in is given to the suit view only when the piece belongs to another
    // player.
    if (viewedPlayerId != data->getPlayerDataCenter()->getPlayerId()) {
        suits.playerInfo(viewedWorn);
    }
    suits.suitAttrView(piece.baseid(), piece.status(), html, false);
    // Each gem line is tagged with its 1-based socket number. Sockets without a known gem add no
    // line.
    for (int i = 0; i < piece.geminfos_size(); ++i) {
        const ITEM_INFOR* gem = socketGem(piece.geminfos(i));
        if (gem == nullptr) {
            continue;
        }
        GEM_INFO_VIEW view;
        data->getPropsDataCenter()->gemInfoView(view, gem->id, i + 1);
        appendSheetRow(html, 45, "Font_24", kYellow,
                       FormatString("%d级%s宝石  %s +%d", view.level, texts.gemType(gem->childType).c_str(),
                                    view.attrName.c_str(), view.value));
    }
    html += "</table>";
    return html;
}

void equipmentSheetView(CCScrollView* view, const std::string& markup, const EquipInfo& piece, float viewHeight)
{
    if (view == nullptr) {
        return;
    }
    // Taking out the old sheet by tag lets repeated calls replace the sheet instead of stacking
    // them.
    view->getContainer()->removeChildByTag(kSheetTag);

    CCNode* sheet = CCNode::create();
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), CCSize(kLabelWidth, kLabelHeight), "default");
    // With no label the text size is zero, and the sheet holds only the gem row.
    const CCSize text = label != nullptr ? label->getContentSize() : CCSize(0.0f, 0.0f);
    sheet->setContentSize(text);
    sheet->setAnchorPoint(CCPoint(0.0f, 1.0f));
    sheet->setTag(kSheetTag);
    if (label != nullptr) {
        // Room below the text for the gem icons.
        label->setPositionY(kGemRowSide);
        sheet->addChild(label);
    }

    CCNode* gems = CCNode::create();
    gems->setContentSize(CCSize(kGemRowSide, kGemRowSide));
    gems->setScale(kGemRowScale);
    for (int i = 0; i < piece.geminfos_size(); ++i) {
        const GemInfo& socket = piece.geminfos(i);
        const ITEM_INFOR* gem = socketGem(socket);
        // Negative ids and gems the tables lack get no icon. Id 0 gets an empty bordered cell.
        // Skipped sockets still use their index for x, which leaves gaps in the row.
        if (socket.gemitemid() < 0 || (socket.gemitemid() > 0 && gem == nullptr)) {
            continue;
        }
        auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
        if (cell == nullptr) {
            continue;
        }
        if (gem != nullptr) {
            cell->setFrame(gem->picture.c_str());
        }
        cell->setBorder(1);
        // Shown, not for tapping: a socket's gem has nothing to open.
        if (cell->getBorder() != nullptr) {
            cell->getBorder()->setTouchEnabled(false);
        }
        cell->setLevelView(false);
        cell->setNameView(false);
        cell->setAnchorPoint(CCPoint(0.0f, 1.0f));
        cell->setPositionX(static_cast<float>(i) * kGemCellStep);
        gems->addChild(cell);
    }
    gems->setPositionY(kGemRowSide - kGemRowDrop);
    sheet->addChild(gems);
    // The total height is the text plus one gem row. For example, text 400 high gives a sheet 484
    // high.
    sheet->setContentSize(CCSize(text.width, text.height + kGemRowSide));

    view->setDirection(kCCScrollViewDirectionVertical);
    view->setContentSize(sheet->getContentSize());
    // This puts the top of the sheet at the top of the view. A view 300 high showing a sheet 484
    // high gets offset -184.
    view->setContentOffset(CCPoint(0.0f, viewHeight - sheet->getContentSize().height), false);
    view->setTouchPriority(kSheetTouchPriority);
    view->addChild(sheet);
}

// ---- the popup ----

namespace {

// The unwear replies this popup handles while it is on the scene.
const int kDetailReplies[] = {CEquipmentCameoIncrustationPopUp::kUnwearReply,
                              CEquipmentCameoIncrustationPopUp::kPetUnwearReply};
const NOTIFY_TYPE kDetailEvents[] = {NOTIFY_ENTER_GAME};

constexpr int kStatusBag = 0;
constexpr int kStatusWorn = 1;
constexpr int kStatusPet = 2;
constexpr int kOrangeQuality = 5;
constexpr int kGemQuality = 3;

EquipData* equipmentCameoIncrustationPopUpEquipStore()
{
    return CDataCenter::getInstance()->getEquipDataCenter();
}

const EQUIPMENT* baseRowOf(const EquipInfo* piece)
{
    return piece != nullptr ? CResourceControl::getInstance()->getResEquipment()->getEquitment(piece->baseid())
                            : nullptr;
}

void setButtonShown(CCNode* group, int tag, bool shown)
{
    if (group != nullptr) {
        setVisibleIf(group->getChildByTag(tag), shown);
    }
}

} // namespace

CEquipmentCameoIncrustationPopUp* CEquipmentCameoIncrustationPopUp::create()
{
    // The viewed player starts as the signed-in player, so the sheet is treated as the player's
    // own until setViewPlayerInfo says otherwise.
    auto* popup = new CEquipmentCameoIncrustationPopUp();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->m_playerId = CDataCenter::getInstance()->getPlayerDataCenter()->getPlayerId();
    popup->autorelease();
    return popup;
}

CEquipmentCameoIncrustationPopUp::~CEquipmentCameoIncrustationPopUp()
{
    // The same cleanup as onExit, for a popup destroyed without leaving the scene first.
    _forgetChooser();
    _forgetForges();
    _closeBoxes();
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_layerView);
    releaseLayoutMember(m_ScrollView);
    releaseLayoutMember(m_equipViewNode);
    releaseLayoutMember(m_equipType);
    releaseLayoutMember(m_equipBut);
}

void CEquipmentCameoIncrustationPopUp::importData(void* data)
{
    if (data == nullptr) {
        return;
    }
    const auto* piece = static_cast<const EquipInfo*>(data);
    m_equipId = piece->equipid();
    // The copy is what piece() shows when the popup is not viewing the player's own equipment.
    m_copy = *piece;
}

void CEquipmentCameoIncrustationPopUp::setViewPlayerInfo(long long playerId, std::map<int, EquipInfo>& worn)
{
    m_playerId = playerId;
    // The worn map is copied; the sheet uses it only for another player's piece.
    m_viewedWorn = worn;
}

const EquipInfo* CEquipmentCameoIncrustationPopUp::piece() const
{
    // Own pieces are looked up on every call, so the result can turn null once the store drops the
    // piece.
    return m_bViewMine ? equipmentCameoIncrustationPopUpEquipStore()->getByID(m_equipId) : &m_copy;
}

// ---- life cycle ----

void CEquipmentCameoIncrustationPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Replies and the re-login event are subscribed only while the popup is on the scene; onExit
    // withdraws them.
    registerPageReplies(kDetailReplies, this);
    registerPageEvents(kDetailEvents, this);
    // The buttons and content are built on each enter, from the piece as it is at that moment.
    _initComponent();
    _contentView();
}

void CEquipmentCameoIncrustationPopUp::onExit()
{
    CCLayer::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kDetailReplies, this);
    withdrawPageEvents(kDetailEvents, this);
    // Popups and boxes opened from here would otherwise call back into a popup that has left.
    _forgetChooser();
    _forgetForges();
    _closeBoxes();
}

void CEquipmentCameoIncrustationPopUp::_keepBox(CMessageBox* box)
{
    // Boxes already answered are gone from the scene: let them go.
    std::vector<CMessageBox*> open;
    // A box no longer in the scene has been answered, so its retain is given up here.
    for (CMessageBox* kept : m_boxes) {
        if (kept->getParent() != nullptr) {
            open.push_back(kept);
        } else {
            kept->release();
        }
    }
    m_boxes.swap(open);
    // Retained so the pointer stays valid until the box is answered or _closeBoxes runs.
    box->retain();
    m_boxes.push_back(box);
}

void CEquipmentCameoIncrustationPopUp::_closeBoxes()
{
    // A box still open would answer this popup after it is gone. A box inside its own answer
    // holds itself until the answer returns.
    std::vector<CMessageBox*> boxes;
    // m_boxes is emptied before any box is removed, so nothing reached during removal sees the old
    // list.
    boxes.swap(m_boxes);
    for (CMessageBox* box : boxes) {
        box->removeFromParentAndCleanup(true);
        box->release();
    }
}

void CEquipmentCameoIncrustationPopUp::_forgetChooser()
{
    if (m_pChooser == nullptr) {
        return;
    }
    // A chooser still open would report to this popup after it is gone.
    m_pChooser->setCallback(nullptr);
    m_pChooser->release();
    m_pChooser = nullptr;
}

void CEquipmentCameoIncrustationPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentCameoIncrustationPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    return true;
}

void CEquipmentCameoIncrustationPopUp::_close()
{
    leaveScene(this);
}

void CEquipmentCameoIncrustationPopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    // Only the player's own pieces come from the store, so only they need refreshing after a
    // re-login.
    if (type != NOTIFY_ENTER_GAME || !m_bViewMine) {
        return;
    }
    // After a re-login the store holds what the server sent again: a piece no longer there
    // has nothing left to show.
    if (piece() == nullptr) {
        _close();
        return;
    }
    _initComponent();
    _contentView();
}

// ---- content ----

void CEquipmentCameoIncrustationPopUp::_initComponent()
{
    const EquipInfo* shown = piece();
    const EQUIPMENT* row = baseRowOf(shown);
    // Without the player's own buttons, the whole action area is hidden and nothing else is set.
    if (!m_bMyButtons) {
        setVisibleIf(getChildByTag(kActionAreaTag), false);
        return;
    }
    if (shown == nullptr) {
        return;
    }
    const int status = shown->status();
    // In the bag, artifacts and suit pieces get no sell button: godlyattrid 3 hides it.
    if (status == kStatusBag) {
        const bool special = shown->godlyattrid() > 0 || (row != nullptr && row->isSuit > 0);
        setButtonShown(m_equipBut, kSellButton, !special);
    } else if (status == kStatusWorn || status == kStatusPet) {
        setButtonShown(m_equipBut, kTakeOffButton, true);
        setButtonShown(m_equipBut, kChangeButton, true);
    }
    // Devour and inherit are offered for any artifact, whatever its status.
    if (shown->godlyattrid() > 0) {
        setButtonShown(m_equipBut, kDevourButton, true);
        setButtonShown(m_equipBut, kInheritButton, true);
    }
    // The gem button appears from quality 3 upward.
    if (row != nullptr && row->quality >= kGemQuality) {
        setButtonShown(m_equipBut, kGemButton, true);
    }
}

void CEquipmentCameoIncrustationPopUp::_contentView()
{
    const EquipInfo* shown = piece();
    const EQUIPMENT* row = baseRowOf(shown);
    // With no base row the view stays as it was; the base id is logged when there is a piece.
    if (row == nullptr) {
        if (shown != nullptr) {
            CCLog("CEquipmentCameoIncrustationPopUp: no equipment row %d", shown->baseid());
        }
        return;
    }
    _equipView(*shown, *row);
    const ccColor3B colour = GetEquipmentColor(row->quality);
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    if (m_equipViewNode != nullptr) {
        if (auto* part = dynamic_cast<CCLabelTTF*>(m_equipViewNode->getChildByTag(kPartLabelTag))) {
            part->setString(texts.equipName(row->part).c_str());
            part->setColor(colour);
        }
    }
    if (auto* name = dynamic_cast<CCLabelTTF*>(getChildByTag(kNameLabelTag))) {
        name->setString(FormatString("Lv.%d %s", row->level, row->name.c_str()).c_str());
        name->setColor(colour);
    }
    if (m_equipType != nullptr) {
        m_equipType->setString(texts.equipType(row->type).c_str());
    }
    _textViewHtml(*shown);
}

void CEquipmentCameoIncrustationPopUp::_equipView(const EquipInfo& shown, const EQUIPMENT& row)
{
    if (m_equipViewNode == nullptr) {
        return;
    }
    // The old icon goes first, so a redraw never shows two.
    m_equipViewNode->removeChildByTag(kIconTag);
    CItemView* cell = forgePieceCell(shown, row);
    if (cell == nullptr) {
        return;
    }
    cell->setDelegate(this);
    cell->setTouchPriority(kButtonPriority);
    cell->setTag(kIconTag);
    const CCSize area = m_equipViewNode->getContentSize();
    cell->setPosition(CCPoint(area.width / 2, area.height / 2));
    // The placeholder is hidden only once an icon is there to replace it.
    setVisibleIf(m_equipViewNode->getChildByTag(kPlaceholderTag), false);
    m_equipViewNode->addChild(cell);
}

void CEquipmentCameoIncrustationPopUp::_textViewHtml(const EquipInfo& shown)
{
    if (m_ScrollView == nullptr) {
        return;
    }
    const std::string markup = equipmentSheetHtml(shown, m_playerId, m_viewedWorn);
    CCNode* frame = getChildByTag(kSheetFrameTag);
    // The sheet is aligned to the frame's height when the layout has one, or else to the scroll
    // view's own view height.
    const float height = frame != nullptr ? frame->getContentSize().height : m_ScrollView->getViewSize().height;
    equipmentSheetView(m_ScrollView, markup, shown, height);
}

// ---- actions ----

void CEquipmentCameoIncrustationPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipmentCameoIncrustationPopUp::onSell(CCObject* /*sender*/, unsigned int /*event*/)
{
    const EquipInfo* shown = piece();
    if (shown == nullptr) {
        return;
    }
    const EQUIPMENT* row = baseRowOf(shown);
    // Quality 5 and above asks first. The answer arrives in onClickMessageBox.
    if (row != nullptr && row->quality >= kOrangeQuality) {
        CMessageBox* box = CMessageBox::createMessageBox(
            kOrangeSellText, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, this, false);
        if (box != nullptr) {
            // Read right after the box is created, so its answer can be told apart from the gem
            // notice's.
            m_sellDialogId = CDialog::getDialogId();
            _keepBox(box);
            box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
        }
        return;
    }
    // Below that quality, a piece with gems gets the notice instead of being sold.
    if (!_isHasGemToSend(*shown)) {
        _sendSell();
    }
}

void CEquipmentCameoIncrustationPopUp::onClickMessageBox(unsigned long dialogId, int button)
{
    // Cancel and other dialogs are ignored. The gem notice has its own id, so its OK sells
    // nothing.
    if (dialogId != m_sellDialogId || button != CMessageBox::BUTTON_OK) {
        return;
    }
    const EquipInfo* shown = piece();
    // Read again, because the piece may have left the store while the box was open.
    if (shown != nullptr && !_isHasGemToSend(*shown)) {
        _sendSell();
    }
}

bool CEquipmentCameoIncrustationPopUp::_isHasGemToSend(const EquipInfo& shown)
{
    // Returns true once the notice is up, which stops the sale.
    if (!hasInlaidGem(shown)) {
        return false;
    }
    CMessageBox* box = CMessageBox::createMessageBox(kGemSellText, CMessageBox::BUTTON_OK, this, false);
    if (box != nullptr) {
        m_gemDialogId = CDialog::getDialogId();
        _keepBox(box);
        box->setContentAlignment(kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    }
    return true;
}

void CEquipmentCameoIncrustationPopUp::_sendSell()
{
    if (m_pCallback != nullptr) {
        // The listener does the selling; the popup closes whether or not a listener is set.
        m_pCallback->onSellById(m_equipId);
    }
    _close();
}

void CEquipmentCameoIncrustationPopUp::onUnsnatch(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (piece() == nullptr) {
        return;
    }
    // A piece worn by a pet is taken off through the pet request, and any other piece through the
    // player's request.
    if (m_petId != 0) {
        PetUnwearEquip request;
        request.set_petid(m_petId);
        request.set_equipid(m_equipId);
        // The reply, handled in doWithNetworkData, updates the store and closes the popup.
        CNetworkCenter::getInstance()->send(kPetUnwearRequest, &request, true, false);
        return;
    }
    UnWearEquip request;
    request.set_equipid(m_equipId);
    CNetworkCenter::getInstance()->send(kUnwearRequest, &request, true, false);
}

void CEquipmentCameoIncrustationPopUp::onChange(CCObject* /*sender*/, unsigned int /*event*/)
{
    const EQUIPMENT* row = baseRowOf(piece());
    if (row == nullptr) {
        return;
    }
    // The store is told which part the chooser should list before the chooser is pushed.
    equipmentCameoIncrustationPopUpEquipStore()->setBackListPart(row->part);
    EQUIP_SELECT_INFO record;
    record.equipId = m_equipId;
    record.petId = m_petId;
    auto* chooser = dynamic_cast<CEquipmentSelectPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_SELECT_POP_UP, &record, nullptr));
    if (chooser == nullptr) {
        return;
    }
    chooser->setCallback(this);
    // Any earlier chooser is cut off and released before the new one is retained in its place.
    _forgetChooser();
    chooser->retain();
    m_pChooser = chooser;
}

void CEquipmentCameoIncrustationPopUp::_forgetForges()
{
    // A washing popup still open would have told the listener "closed" on leaving.
    if (m_pRefine != nullptr && m_pRefine->getParent() != nullptr && m_pCallback != nullptr) {
        m_pCallback->onTextView(false);
    }
    keepOpenedPopup<CEquipmentEnhancePopUp>(m_pEnhance, nullptr);
    keepOpenedPopup<CEquipRefinePopUp>(m_pRefine, nullptr);
    keepOpenedPopup<CGemInlay>(m_pGemInlay, nullptr);
    keepOpenedPopup<CEquipmentGobbleUpPopUp>(m_pGobbleUp, nullptr);
    keepOpenedPopup<CEquipmentInheritPopUp>(m_pInherit, nullptr);
}

void CEquipmentCameoIncrustationPopUp::onStrenge(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Forging is offered only for the player's own pieces.
    if (!m_bViewMine || piece() == nullptr) {
        return;
    }
    auto* popup = dynamic_cast<CEquipmentEnhancePopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_ENHANCE_POP_UP, &m_equipId, nullptr));
    if (popup != nullptr) {
        popup->setCallback(this);
        keepOpenedPopup(m_pEnhance, popup);
    }
}

void CEquipmentCameoIncrustationPopUp::onXiLian(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (!m_bViewMine || piece() == nullptr) {
        return;
    }
    auto* popup = dynamic_cast<CEquipRefinePopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIP_REFINE_POP_UP, &m_equipId, nullptr));
    if (popup != nullptr) {
        popup->setCallback(this);
        keepOpenedPopup(m_pRefine, popup);
    }
    if (m_pCallback != nullptr) {
        // The listener hears true as the wash opens. false comes back through onTextView or
        // _forgetForges.
        m_pCallback->onTextView(true);
    }
}

void CEquipmentCameoIncrustationPopUp::ondiamond(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (!m_bViewMine || piece() == nullptr) {
        return;
    }
    long long equipId = m_equipId;
    auto* popup =
        dynamic_cast<CGemInlay*>(CScenseManager::getInstance()->pushUIById(CCB_ID_GEM_INLAY, &equipId, nullptr));
    if (popup != nullptr) {
        popup->setCallback(this);
        keepOpenedPopup(m_pGemInlay, popup);
    }
}

// ---- what the forging popups report ----

void CEquipmentCameoIncrustationPopUp::onStrengById(long long equipId, int maxValue, int minValue)
{
    const EquipInfo* shown = piece();
    if (shown != nullptr) {
        // The icon's strength level and the sheet are taken from the store's piece before the
        // report is passed on.
        if (auto* cell = dynamic_cast<CItemView*>(m_equipViewNode != nullptr ? m_equipViewNode->getChildByTag(kIconTag)
                                                                             : nullptr)) {
            cell->setStrengthLevel(shown->strength());
        }
        _textViewHtml(*shown);
    }
    if (m_pCallback != nullptr) {
        m_pCallback->onStrengById(equipId, maxValue, minValue);
    }
}

void CEquipmentCameoIncrustationPopUp::onRefineById(long long equipId, std::map<int, int>& attrs)
{
    if (const EquipInfo* shown = piece()) {
        _textViewHtml(*shown);
    }
    if (m_pCallback != nullptr) {
        m_pCallback->onRefineById(equipId, attrs);
    }
}

void CEquipmentCameoIncrustationPopUp::onTextView()
{
    if (m_pCallback != nullptr) {
        m_pCallback->onTextView(false);
    }
}

void CEquipmentCameoIncrustationPopUp::onGemInlayValue(int pos, int gemItemId)
{
    if (auto* cell =
            dynamic_cast<CItemView*>(m_equipViewNode != nullptr ? m_equipViewNode->getChildByTag(kIconTag) : nullptr)) {
        // The socket on the icon changes at once; the sheet is rebuilt from the store's piece.
        cell->setGemByPos(pos, gemItemId);
    }
    if (const EquipInfo* shown = piece()) {
        _textViewHtml(*shown);
    }
    if (m_pCallback != nullptr) {
        m_pCallback->onGemInfo(m_equipId, pos, gemItemId);
    }
}

void CEquipmentCameoIncrustationPopUp::onUpdata(EquipInfo piece)
{
    if (const EquipInfo* shown =
            m_bViewMine ? equipmentCameoIncrustationPopUpEquipStore()->getByID(piece.equipid()) : nullptr) {
        _textViewHtml(*shown);
    }
}

void CEquipmentCameoIncrustationPopUp::onUpdataInherit(long long equipId, bool godly)
{
    const EquipInfo* shown = m_bViewMine ? equipmentCameoIncrustationPopUpEquipStore()->getByID(equipId) : nullptr;
    // The icon is dropped and the placeholder shown. The icon is built again below if the piece is
    // still in the store.
    if (m_equipViewNode != nullptr && m_equipViewNode->getChildByTag(kIconTag) != nullptr) {
        m_equipViewNode->removeChildByTag(kIconTag);
        setVisibleIf(m_equipViewNode->getChildByTag(kPlaceholderTag), true);
    }
    // A piece that is no longer an artifact loses devour and inherit.
    if (!godly) {
        setButtonShown(m_equipBut, kDevourButton, false);
        setButtonShown(m_equipBut, kInheritButton, false);
    }
    if (const EQUIPMENT* row = baseRowOf(shown)) {
        _equipView(*shown, *row);
        _textViewHtml(*shown);
    }
    if (m_pCallback != nullptr) {
        // shown is null when the piece is not in the store or the popup is not viewing its own.
        m_pCallback->onInhertLayer(godly, shown);
    }
}

void CEquipmentCameoIncrustationPopUp::onArtifactSwallow(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (!m_bViewMine || piece() == nullptr) {
        return;
    }
    auto* popup = dynamic_cast<CEquipmentGobbleUpPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_GOBBLE_UP_POP_UP, &m_equipId, nullptr));
    if (popup != nullptr) {
        popup->setCallback(this);
        keepOpenedPopup(m_pGobbleUp, popup);
    }
}

void CEquipmentCameoIncrustationPopUp::onArtifactInherit(CCObject* /*sender*/, unsigned int /*event*/)
{
    if (!m_bViewMine || piece() == nullptr) {
        return;
    }
    auto* popup = dynamic_cast<CEquipmentInheritPopUp*>(
        CScenseManager::getInstance()->pushUIById(CCB_ID_EQUIPMENT_INHERIT_POP_UP, &m_equipId, nullptr));
    if (popup != nullptr) {
        popup->setCallback(this);
        keepOpenedPopup(m_pInherit, popup);
    }
}

void CEquipmentCameoIncrustationPopUp::onClickItemViewCallBack(CItemView* /*cell*/) {}

// ---- replies and the chooser ----

void CEquipmentCameoIncrustationPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    // Stays 0 when the body does not parse or the command is neither reply. In that case the store
    // is left alone.
    long long removed = 0;
    if (commandId == kUnwearReply) {
        UnWearEquipRet reply;
        removed = parseBody(reply, body).ok() ? reply.equipid() : 0;
    } else if (commandId == kPetUnwearReply) {
        PetUnwearEquipRet reply;
        removed = parseBody(reply, body).ok() ? reply.equipid() : 0;
    }
    if (removed != 0) {
        // Back to the bag, worn by nobody.
        equipmentCameoIncrustationPopUpEquipStore()->updataSource(0, 0, removed, kStatusBag, 0);
        if (m_pCallback != nullptr) {
            // Reported as not worn.
            m_pCallback->onCloseLayer(false, removed);
        }
    }
    // Closes on either reply, even when it did not parse.
    _close();
}

void CEquipmentCameoIncrustationPopUp::onCloseLayer(bool wear, long long equipId)
{
    if (m_pCallback != nullptr) {
        // The chooser's result is passed on, and then this popup closes.
        m_pCallback->onCloseLayer(wear, equipId);
    }
    _close();
}

// ---- layout ----

SEL_MenuHandler CEquipmentCameoIncrustationPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                                 const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentCameoIncrustationPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                                     const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    // The layout's "onSellClick" runs onSell; every other name matches its handler.
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onClose)},
        {"onSellClick", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onSell)},
        {"onUnsnatch", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onUnsnatch)},
        {"onChange", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onChange)},
        {"onStrenge", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onStrenge)},
        {"onXiLian", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onXiLian)},
        {"ondiamond", cccontrol_selector(CEquipmentCameoIncrustationPopUp::ondiamond)},
        {"onArtifactSwallow", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onArtifactSwallow)},
        {"onArtifactInherit", cccontrol_selector(CEquipmentCameoIncrustationPopUp::onArtifactInherit)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentCameoIncrustationPopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/,
                                                                               const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentCameoIncrustationPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                                 CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentCameoIncrustationPopUp";
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "layerView", pMemberVariableName, pNode, m_layerView) ||
           bindLayoutMember(page, "scrollView", pMemberVariableName, pNode, m_ScrollView) ||
           bindLayoutMember(page, "equipViewNode", pMemberVariableName, pNode, m_equipViewNode) ||
           bindLayoutMember(page, "equipType", pMemberVariableName, pNode, m_equipType) ||
           bindLayoutMember(page, "equipBut", pMemberVariableName, pNode, m_equipBut);
}

bool CEquipmentCameoIncrustationPopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/,
                                                                 const char* /*pMemberVariableName*/,
                                                                 CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipmentCameoIncrustationPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Runs after loading, when the buttons exist to be given kButtonPriority.
    setButtonPrioritiesBelow(this, 2, kButtonPriority);
}
