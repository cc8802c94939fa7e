/*
 * Shows one forged piece for washing, which rerolls its secondary attributes. On entry it collects
 * the gem bonus on each of the four base attributes and builds the attribute markup. In that
 * markup each secondary value is shown without its gem share, with a note naming the gem. The page
 * also places the piece's icon and shows the silver cost against the silver the player holds.
 * Washing sends a request. The reply rebuilds the markup from the new attributes, reusing the
 * artifact rows cached at entry, and passes the new values to the equipment data and the opener's
 * callback. Silver change events refresh the cost line, and closing tells the opener once.
 */
#include "Equipment/CEquipRefinePopUp.h"

#include "Equipment/CItemView.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "Equipment/ForgePieceView.h"
#include "LayoutMember.h"
#include "PageSubscriptions.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "pb/ParseBody.h"

#include "Equip.pb.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cstdint>

using namespace engine;
using namespace engine::extension;

namespace {

// The wash reply, registered in onEnter and withdrawn in onExit.
const int kRefineReplies[] = {CEquipRefinePopUp::kWashReply};
// Silver changes refresh the cost line through _refineSpend.
const NOTIFY_TYPE kRefineEvents[] = {NOTIFY_SILVER_CHANGED};

// The attribute grade that _contentView treats as a secondary attribute row.
constexpr int kEquipRefinePopUpSecondaryGrade = 2;
// The height written into each markup row's cell.
constexpr int kRowHeight = 32;
const char* const kGemNoteColour = "#FFFF00";

// The ids 1 to 4 map to the gem slots info[0] to info[3] through id - 1, so any other id would
// fall outside the slots.
bool baseAttribute(int id)
{
    return id >= 1 && id <= 4;
}

} // namespace

CEquipRefinePopUp* CEquipRefinePopUp::create()
{
    return createLayoutNode<CEquipRefinePopUp>();
}

// Releases the five pointers bound by the layout. The icon cell is a child node and is not
// released here.
CEquipRefinePopUp::~CEquipRefinePopUp()
{
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_pccbConsumeCoin);
    releaseLayoutMember(m_refine_but);
    releaseLayoutMember(m_attrNode);
    releaseLayoutMember(m_equipType);
}

void CEquipRefinePopUp::importData(void* data)
{
    // A null data keeps the id the page already holds.
    if (data != nullptr) {
        m_equipId = *static_cast<const long long*>(data);
    }
}

// ---- life cycle ----

void CEquipRefinePopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Gems must be collected before the content is built, because _secAttrRow subtracts each gem's
    // value from the shown number.
    _secAttrGem();
    _contentView();
    _initEquipView();
    registerPageReplies(kRefineReplies, this);
    registerPageEvents(kRefineEvents, this);
}

void CEquipRefinePopUp::onExit()
{
    CCLayer::onExit();
    // Removes the targeted touch delegate that registerWithTouchDispatcher added, so no further
    // touches reach this page after it leaves.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    withdrawPageReplies(kRefineReplies, this);
    withdrawPageEvents(kRefineEvents, this);
}

void CEquipRefinePopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipRefinePopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    // Every touch is claimed, so nothing under the popup reacts.
    return true;
}

void CEquipRefinePopUp::_close()
{
    // Once: the opener counts the closes.
    if (getParent() == nullptr) {
        return;
    }
    if (m_pCallback != nullptr) {
        // The callback runs before the page leaves the scene, while the popup is still attached.
        m_pCallback->onTextView();
    }
    leaveScene(this);
}

void CEquipRefinePopUp::notifyEvent(NOTIFY_TYPE type, void* /*data*/)
{
    if (type == NOTIFY_SILVER_CHANGED) {
        _refineSpend();
    }
}

// ---- content ----

void CEquipRefinePopUp::_secAttrGem()
{
    // Reset first, so slots from an earlier load do not carry over to this piece.
    m_gemAttr = GEM_ATTR();
    const EquipInfo* piece = forgePiece(m_equipId);
    if (piece == nullptr) {
        return;
    }
    CResourceControl* tables = CResourceControl::getInstance();
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    for (const GemInfo& socket : piece->geminfos()) {
        const ITEM_INFOR* item = tables->getResItem()->getItem(socket.gemitemid());
        // The gem row is looked up only when the item exists, because its childType is read below.
        const GEMSTONE* row = item != nullptr ? tables->getResGemstone()->getGemStoneInfo(socket.gemitemid()) : nullptr;
        if (row == nullptr || !baseAttribute(row->property)) {
            continue;
        }
        // A later gem on the same attribute replaces an earlier one.
        GEM_ATTR_INFO& slot = m_gemAttr.info[row->property - 1];
        slot.level = row->level;
        slot.name = texts.gemType(item->childType);
        slot.value = row->value;
    }
}

std::string CEquipRefinePopUp::_secAttrRow(int attrId, int value) const
{
    // Ids other than the four base attributes carry no gem share.
    int shown = value;
    std::string note;
    if (baseAttribute(attrId)) {
        const GEM_ATTR_INFO& gem = m_gemAttr.info[attrId - 1];
        // For example, a value of 50 with a level 3 gem worth 20 shows +30 with a note for 20.
        // With no gem in that slot, level is 0 and no note is added.
        shown = value - gem.value;
        if (gem.level != 0) {
            note = FormatString(" [%d级%s宝石 +%d]", gem.level, gem.name.c_str(), gem.value);
        }
    }
    const std::string label = CDataCenter::getInstance()->getChineseCenter()->equipAttribute(attrId);
    // Only values above zero get a plus. Zero shows as 0 and a negative value keeps its minus
    // sign.
    const std::string text = FormatString("%s %s%d", label.c_str(), shown > 0 ? "+" : "", shown);
    // The doubled percent sign prints a single percent in the markup.
    return FormatString("<tr><td align=\"left\" height=\"%d\" width=\"100%%\">"
                        "<font face=\"Font_24\" color=\"%s\">%s</font>"
                        "<font face=\"Font_22\" color=\"%s\">%s</font></td></tr>",
                        kRowHeight, m_qualityColour.c_str(), text.c_str(), kGemNoteColour, note.c_str());
}

void CEquipRefinePopUp::_contentView()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (piece == nullptr || row == nullptr) {
        return;
    }
    const ccColor3B colour = GetEquipmentColor(row->quality);
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    if (m_attrNode != nullptr) {
        if (auto* name = dynamic_cast<CCLabelTTF*>(m_attrNode->getChildByTag(kNameTag))) {
            name->setString(FormatString("Lv.%d %s", row->level, row->name.c_str()).c_str());
            name->setColor(colour);
        }
        if (auto* score = dynamic_cast<CCLabelTTF*>(m_attrNode->getChildByTag(kScoreTag))) {
            score->setString(FormatString("装备评分 %d", piece->score()).c_str());
        }
        auto* main = dynamic_cast<CCLabelTTF*>(m_attrNode->getChildByTag(kMainAttrTag));
        const std::string text = forgeMainAttrText(*piece, 0, 0, false);
        if (main != nullptr && !text.empty()) {
            main->setString(text.c_str());
        }
    }
    if (m_equipType != nullptr) {
        m_equipType->setString(texts.equipType(row->type).c_str());
    }
    // Set before the rows are built, because _secAttrRow reads it. The wash reply later reuses the
    // colour from this call.
    m_qualityColour = ColorToHtmlString(colour);
    std::string html = "<table width=\"100%\">";
    for (const EquipAttr& attr : piece->attrinfos()) {
        // Only grade 2 attributes are listed; the main attribute goes in its own label.
        if (attr.attrgrade() == kEquipRefinePopUpSecondaryGrade) {
            html += _secAttrRow(attr.attrdata().attrid(), attr.attrdata().attrvalue());
        }
    }
    // Cached so that the wash reply can append the same artifact rows without reading the piece
    // again.
    m_artifactRows = forgeArtifactRows(*piece);
    html += m_artifactRows;
    html += "</table>";
    _attr_hrmlView(html);
}

void CEquipRefinePopUp::_attr_hrmlView(const std::string& html)
{
    // Kept even when no attribute node is bound.
    m_listMarkup = html;
    if (m_attrNode != nullptr) {
        showForgeAttrList(m_attrNode->getChildByTag(kListTag), html);
    }
}

void CEquipRefinePopUp::_initEquipView()
{
    const EquipInfo* piece = forgePiece(m_equipId);
    const EQUIPMENT* row = forgeRow(piece);
    if (piece != nullptr && row != nullptr) {
        // The icon is placed only when both the piece and its table row are found, but the cost
        // line below is refreshed either way.
        if (CItemView* cell = forgePieceCell(*piece, *row)) {
            cell->setTouchPriority(kButtonPriority);
            placeForgeCell(getChildByTag(kIconHolderTag), cell, kCellTag);
        }
    }
    _refineSpend();
}

CItemView* CEquipRefinePopUp::getCell()
{
    CCNode* holder = getChildByTag(kIconHolderTag);
    // Null when the holder is missing or holds no item cell under kCellTag.
    return holder != nullptr ? dynamic_cast<CItemView*>(holder->getChildByTag(kCellTag)) : nullptr;
}

void CEquipRefinePopUp::_refineSpend()
{
    const EQUIPMENT* row = forgeRow(forgePiece(m_equipId));
    if (row == nullptr) {
        return;
    }
    const int cost = row->washCoinCost;
    const long long have = CDataCenter::getInstance()->getPlayerDataCenter()->getSilver();
    // For example, a cost of 500 with 300 silver in hand turns the line red and stops the button
    // from reacting. Having no silver at all does the same, even when the cost is 0.
    if (static_cast<long long>(cost) > have || have == 0) {
        if (m_pccbConsumeCoin != nullptr) {
            m_pccbConsumeCoin->setColor(ccRED);
        }
        // The button keeps its look; it only stops reacting.
        if (m_refine_but != nullptr) {
            m_refine_but->setTouchEnabled(false);
        }
    }
    if (m_pccbConsumeCoin != nullptr) {
        // Written every time, so a silver change updates the amount held even when the shortfall
        // branch did not run.
        m_pccbConsumeCoin->setString(FormatString("%d（当前拥有%lld)", cost, have).c_str());
    }
}

// ---- actions and the reply ----

void CEquipRefinePopUp::onWash(CCObject* /*sender*/, unsigned int /*event*/)
{
    WashEquip request;
    request.set_equipid(m_equipId);
    // The page keeps its current rows until the wash reply arrives in doWithNetworkData.
    CNetworkCenter::getInstance()->send(kWashRequest, &request, true, false);
}

void CEquipRefinePopUp::onClickHelp(CCObject* /*sender*/, unsigned int /*event*/)
{
    // The topic travels as the pointer value itself.
    CScenseManager::getInstance()->pushUI(CCB_ID_HELP, ZORDER_INSCENSE_HELP, SCENSE_NODE_TAG_NONE,
                                          reinterpret_cast<void*>(static_cast<uintptr_t>(kHelpTopic)), nullptr);
}

void CEquipRefinePopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

void CEquipRefinePopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kWashReply) {
        return;
    }
    WashEquipRet reply;
    // A body that does not parse is dropped, leaving the markup and the data unchanged.
    if (!parseBody(reply, body).ok()) {
        return;
    }
    std::map<int, int> attrs;
    for (const Attr& attr : reply.attrdata()) {
        attrs.emplace(attr.attrid(), attr.attrvalue()); // a repeated id keeps its first value
    }
    std::string html = "<table width=\"100%\">";
    // The map orders the rows by attribute id, not by the server's order, unlike the rows built on
    // entry.
    for (const auto& attr : attrs) {
        html += _secAttrRow(attr.first, attr.second);
    }
    html += m_artifactRows;
    html += "</table>";
    _attr_hrmlView(html);
    // The equipment data is updated before the callback, so the opener reads the new values.
    CDataCenter::getInstance()->getEquipDataCenter()->change_sec_attr(m_equipId, attrs);
    if (m_pCallback != nullptr) {
        m_pCallback->onRefineById(m_equipId, attrs);
    }
}

// ---- layout ----

SEL_MenuHandler CEquipRefinePopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipRefinePopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only handlers aimed at this popup are resolved.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onWash", cccontrol_selector(CEquipRefinePopUp::onWash)},
        {"onClickHelp", cccontrol_selector(CEquipRefinePopUp::onClickHelp)},
        {"onClose", cccontrol_selector(CEquipRefinePopUp::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipRefinePopUp::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipRefinePopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipRefinePopUp";
    // Stops at the first name that matches. An unknown name returns false.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "consumeCoin", pMemberVariableName, pNode, m_pccbConsumeCoin) ||
           bindLayoutMember(page, "refine_but", pMemberVariableName, pNode, m_refine_but) ||
           bindLayoutMember(page, "attrNode", pMemberVariableName, pNode, m_attrNode) ||
           bindLayoutMember(page, "equipType", pMemberVariableName, pNode, m_equipType);
}

bool CEquipRefinePopUp::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                                  CCBValue* /*pCCBValue*/)
{
    return false;
}

void CEquipRefinePopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Sets this page's buttons from the layout relative to kButtonPriority, so they take touches
    // before the popup's own handler.
    setButtonPrioritiesBelow(this, 1, kButtonPriority);
}
