/*
 * Builds and shows a read-only equipment card. onEnter looks up the base row for the id stored by
 * importData and hands it to _contentView. _contentView fills the icon, part, name and type
 * labels, then renders the HTML sheet from equipmentCardHtml into the scroll view. The sheet is
 * read from "A_B" table cells by readInt and readPair, and rows whose cells fail to parse are
 * dropped and logged. setEquipShowIsGod has to run before onEnter, because the artifact flag and
 * choices are read there. The card claims every touch at its own priority and leaves the scene
 * when a touch lands outside its background.
 */
#include "Equipment/CEquipmentShow.h"

#include "EquipAttrView.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/EquipmentPopupTouch.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

using namespace engine;
using namespace engine::extension;

namespace {

constexpr float kEquipmentShowLabelWidth = 320.0f;
constexpr float kEquipmentShowLabelHeight = 20.0f;
const char* const kEquipmentShowWhite = "#FFFFFF";
const char* const kEquipmentShowRed = "#ff0000";
// Attribute ids that each get one range row in the sheet, all showing the same lowest and highest
// values from attrValue.
const int kRangeAttributes[] = {1, 2, 3, 4};

// One integer of a table cell, as strtol reads it, clamped to int; false when no digit leads.
bool readInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(begin, &end, 10);
    // strtol skips leading spaces and stops at the first non-digit, so "12x" gives 12, while "x12"
    // or an empty cell moves no characters and reports false.
    if (end == begin) {
        return false;
    }
    // On overflow strtol returns LONG_MIN or LONG_MAX; where long is wider than int, the clamp
    // then turns "99999999999" into INT_MAX.
    value = static_cast<int>(read < INT_MIN ? INT_MIN : (read > INT_MAX ? INT_MAX : read));
    return true;
}

// "A_B" of a table cell: split at the first "_" only, so that what follows B is ignored.
bool readPair(const std::string& cell, int& first, int& second)
{
    // Example "3_150_7": cut is 1, first reads "3", and second reads "150_7", where strtol stops
    // at the second "_" and gives 150. A cell without "_" reports false and leaves both outputs
    // untouched.
    const std::string::size_type cut = cell.find('_');
    if (cut == std::string::npos) {
        return false;
    }
    return readInt(cell.substr(0, cut), first) && readInt(cell.substr(cut + 1), second);
}

// Reads the main attribute from minMainAttr and maxMainAttr. ok is false when either cell fails to
// parse, and the caller then leaves the row out. The label always comes from the id in
// maxMainAttr.
std::string mainText(const EQUIPMENT& row, const ChineseTextView& texts, bool& ok)
{
    int minId = 0;
    int minValue = 0;
    int maxId = 0;
    int maxValue = 0;
    ok = readPair(row.minMainAttr, minId, minValue) && readPair(row.maxMainAttr, maxId, maxValue);
    if (!ok) {
        return std::string();
    }
    const std::string label = texts.equipAttribute(maxId);
    // With minMainAttr "101_10" and maxMainAttr "101_30" the text is "<label>: 10 - 30"; any other
    // id pair shows only the lower value, as "<label> +10".
    if (minId == 101 || maxId == 102) {
        return FormatString("%s: %d - %d", label.c_str(), minValue, maxValue);
    }
    return FormatString("%s +%d", label.c_str(), minValue);
}

// Quality 0 reports no secondaries, 5 reports four, and any other value reports quality - 1 random
// ones, so quality 3 gives 2.
std::string summaryText(int quality, const ChineseTextView& texts)
{
    const std::string name = texts.equipQuality(quality);
    if (quality == 0) {
        return FormatString("(%s色装备,无副属性)", name.c_str());
    }
    if (quality == 5) {
        return FormatString("(%s色装备,拥有%d个副属性)", name.c_str(), 4);
    }
    return FormatString("(%s色装备,随机%d个副属性)", name.c_str(), quality - 1);
}

} // namespace

// Assembles the sheet as the rows of one HTML table, in this order: main attribute, quality
// summary, range rows, a blank spacer, the artifact header and choices, the suit rows from
// EquipAttrView, and a closing spacer.
std::string equipmentCardHtml(const EQUIPMENT& row, bool isGod, const std::vector<REWARD_INFOR_D>& choices,
                              bool* malformed)
{
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    const std::string quality = ColorToHtmlString(GetEquipmentColor(row.quality));
    bool mainOk = true;
    const std::string main = mainText(row, texts, mainOk);
    int lowest = 0;
    int highest = 0;
    const bool rangeOk = readPair(row.attrValue, lowest, highest);
    // Set whenever either pair fails, even though the summary and the later rows still appear.
    if (malformed != nullptr) {
        *malformed = !mainOk || !rangeOk;
    }

    std::string html = "<table width=\"100%\">";
    if (mainOk) {
        appendSheetRow(html, 50, "Font_28", kEquipmentShowWhite, main);
    }
    appendSheetRow(html, 50, "Font_26", quality, summaryText(row.quality, texts));
    if (rangeOk) {
        // When isSuit is nonzero only the lowest value is shown, so attrValue "20_40" gives
        // "<label>: 20" instead of "<label>: 20 - 40".
        for (int id : kRangeAttributes) {
            const std::string label = texts.equipAttribute(id);
            appendSheetRow(html, 50, "Font_28", quality,
                           row.isSuit != 0 ? FormatString("%s: %d", label.c_str(), lowest)
                                           : FormatString("%s: %d - %d", label.c_str(), lowest, highest));
        }
    }
    appendSheetRow(html, 45, "Font_28", kEquipmentShowRed, "");
    // The "pick one of N" header appears only when more than one choice is offered, whether or not
    // isGod is set.
    if (choices.size() > 1) {
        appendSheetRow(html, 45, "Font_26", kEquipmentShowRed,
                       FormatString("(神器属性%d选一)", static_cast<int>(choices.size())));
    }
    if (isGod) {
        const CResGodly* godly = CResourceControl::getInstance()->getResGodly();
        for (const REWARD_INFOR_D& pair : choices) {
            // Each choice id is resolved to its level-1 attribute id and value; the value is
            // divided by 100 for display, so 250 prints as +2.5%.
            const int attrId = godly->getGodlyAttrId(pair.id, 1);
            const int value = godly->getGodlyInfoByGodlyid(attrId, 1);
            appendSheetRow(html, 45, "Font_28", kEquipmentShowRed, "1星神器");
            appendSheetRow(
                html, 45, "Font_28", kEquipmentShowRed,
                FormatString(" %s +%0.1f%%", texts.equipAttribute(attrId).c_str(), static_cast<float>(value) / 100.0));
        }
    }
    EquipAttrView suits;
    // suitAttrView appends its rows into html in place, before the table is closed.
    suits.suitAttrView(row.id, 0, html, true);
    appendSheetRow(html, 45, "Font_28", kEquipmentShowRed, "");
    html += "</table>";
    return html;
}

// Two-phase construction: a failed init deletes the object and returns null. On success the object
// goes to the autorelease pool, so the caller must retain it or add it to the scene to keep it.
CEquipmentShow* CEquipmentShow::create()
{
    auto* card = new CEquipmentShow();
    if (!card->init()) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

CEquipmentShow::~CEquipmentShow()
{
    // Layout members are retained when they are bound, so each one is released here.
    releaseLayoutMember(m_pBackGround);
    releaseLayoutMember(m_layerView);
    releaseLayoutMember(m_ScrollView);
    releaseLayoutMember(m_equipViewNode);
    releaseLayoutMember(m_equipType);
}

// ---- life cycle ----

void CEquipmentShow::importData(void* data)
{
    // The opener encodes the base id in the pointer value itself, so (void*)(intptr_t)3001 gives
    // 3001; nothing is dereferenced.
    m_baseId = static_cast<int>(reinterpret_cast<intptr_t>(data));
}

void CEquipmentShow::setEquipShowIsGod(bool isGod, std::vector<REWARD_INFOR_D>& choices)
{
    m_bIsGod = isGod;
    // The choices are copied, so the caller's vector may change afterwards.
    m_choices = choices;
}

void CEquipmentShow::onEnter()
{
    CCLayer::onEnter();
    // Enabling touch while running leads to registerWithTouchDispatcher below.
    setTouchEnabled(true);
    // The row is looked up on each entry, so a card that re-enters the scene is rebuilt from the
    // current tables.
    const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(m_baseId);
    if (row == nullptr) {
        CCLog("CEquipmentShow: no equipment row %d; the card stays empty", m_baseId);
        return;
    }
    _contentView(*row);
}

void CEquipmentShow::onExit()
{
    CCLayer::onExit();
    // Removes the targeted delegate added in registerWithTouchDispatcher, so a card that is off
    // screen no longer swallows touches.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CEquipmentShow::registerWithTouchDispatcher()
{
    // Priority -233 with swallowing: touches reach the card before any handler with a higher
    // value, while the scroll view and buttons at -234 still get them first.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CEquipmentShow::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    if (touchBeginsOutside(m_pBackGround, pTouch)) {
        _close();
    }
    // Returning true claims every touch, inside or outside the panel, so nothing under the card
    // reacts while it is open.
    return true;
}

void CEquipmentShow::_close()
{
    leaveScene(this);
}

void CEquipmentShow::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    _close();
}

// Tapping the icon does nothing on this read-only card.
void CEquipmentShow::onClickItemViewCallBack(CItemView* /*cell*/) {}

void CEquipmentShow::onClickMessageBox(unsigned long /*dialogId*/, int /*button*/) {}

// ---- content ----

void CEquipmentShow::_contentView(const EQUIPMENT& row)
{
    _equipView(row);
    const ccColor3B colour = GetEquipmentColor(row.quality);
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    if (m_equipViewNode != nullptr) {
        // The part label lives inside the icon node, and the name label sits directly on the card.
        // dynamic_cast skips either one if the layout lacks it or it is another node type.
        if (auto* part = dynamic_cast<CCLabelTTF*>(m_equipViewNode->getChildByTag(kPartLabelTag))) {
            part->setString(texts.equipName(row.part).c_str());
            part->setColor(colour);
        }
    }
    if (auto* name = dynamic_cast<CCLabelTTF*>(getChildByTag(kNameLabelTag))) {
        name->setString(FormatString("Lv.%d %s", row.level, row.name.c_str()).c_str());
        name->setColor(colour);
    }
    if (m_equipType != nullptr) {
        m_equipType->setString(texts.equipType(row.type).c_str());
    }
    bool malformed = false;
    // Kept in m_markup so tests can read what was rendered.
    m_markup = equipmentCardHtml(row, m_bIsGod, m_choices, &malformed);
    if (malformed) {
        CCLog("CEquipmentShow: equipment row %d has a main or secondary column without two numbers; those rows are "
              "left out",
              row.id);
    }
    showSheet(m_markup);
}

void CEquipmentShow::_equipView(const EQUIPMENT& row)
{
    if (m_equipViewNode == nullptr) {
        return;
    }
    // With no icon node, or when the factory returns something other than a CItemView, the card
    // simply has no icon.
    auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    if (cell == nullptr) {
        return;
    }
    cell->setFrame(row.icon.c_str());
    cell->setBorder(row.quality);
    if (m_bIsGod) {
        cell->setGodlyAction();
    }
    if (row.isSuit != 0) {
        // The isSuit value goes to the suit effect; zero stops it instead.
        cell->setSuitAction(row.isSuit);
    } else {
        cell->setSuitActionStop();
    }
    cell->setName(FormatString("Lv.%d", row.level).c_str());
    cell->setStrengthLevel(0);
    cell->setDelegate(this);
    cell->setTouchPriority(kButtonPriority);
    cell->setTag(kIconTag);
    const CCSize area = m_equipViewNode->getContentSize();
    cell->setPosition(CCPoint(area.width / 2, area.height / 2));
    // The placeholder is hidden once a real icon is ready.
    setVisibleIf(m_equipViewNode->getChildByTag(kPlaceholderTag), false);
    // Entering again replaces the icon.
    m_equipViewNode->removeChildByTag(kIconTag);
    m_equipViewNode->addChild(cell);
}

void CEquipmentShow::showSheet(const std::string& markup)
{
    if (m_ScrollView == nullptr) {
        return;
    }
    // CCScrollView::addChild places children in its container, so the previous sheet is removed
    // from there.
    m_ScrollView->getContainer()->removeChildByTag(kSheetTag);
    CCNode* sheet = CCNode::create();
    CCHTMLLabel* label = CCHTMLLabel::createWithString(
        markup.c_str(), CCSize(kEquipmentShowLabelWidth, kEquipmentShowLabelHeight), "default");
    if (label != nullptr) {
        sheet->setContentSize(label->getContentSize());
        sheet->addChild(label);
    }
    sheet->setAnchorPoint(CCPoint(0.0f, 1.0f));
    sheet->setTag(kSheetTag);
    CCNode* frame = getChildByTag(kSheetFrameTag);
    const float visible = frame != nullptr ? frame->getContentSize().height : m_ScrollView->getViewSize().height;
    m_ScrollView->setDirection(kCCScrollViewDirectionVertical);
    m_ScrollView->setContentSize(sheet->getContentSize());
    // Setting the offset to the visible height minus the sheet height puts the sheet's top at the
    // view's top. For example, with a visible height of 400 and a sheet 700 tall the offset is
    // -300, so the first row shows and the rest scrolls up.
    m_ScrollView->setContentOffset(CCPoint(0.0f, visible - sheet->getContentSize().height), false);
    // -234 is lower than the card's -233, so drags reach the scroll view before the outside-touch
    // check runs.
    m_ScrollView->setTouchPriority(kButtonPriority);
    m_ScrollView->addChild(sheet);
}

// ---- layout ----

SEL_MenuHandler CEquipmentShow::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CEquipmentShow::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only onClose is resolved, and only for this card; any other name yields null.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CEquipmentShow::onClose)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

SEL_CallFuncN CEquipmentShow::onResolveCCBCCCallFuncSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CEquipmentShow::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CEquipmentShow";
    // Tries each layout name in turn and stops at the first that binds; an unknown name or another
    // target returns false.
    return bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround) ||
           bindLayoutMember(page, "layerView", pMemberVariableName, pNode, m_layerView) ||
           bindLayoutMember(page, "scrollView", pMemberVariableName, pNode, m_ScrollView) ||
           bindLayoutMember(page, "equipViewNode", pMemberVariableName, pNode, m_equipViewNode) ||
           bindLayoutMember(page, "equipType", pMemberVariableName, pNode, m_equipType);
}

bool CEquipmentShow::onAssignCCBCustomProperty(CCObject* /*pTarget*/, const char* /*pMemberVariableName*/,
                                               CCBValue* /*pCCBValue*/)
{
    return false;
}

// Uses the same priority as the scroll view, so buttons fire before the card's own touch handler.
void CEquipmentShow::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // Children and grandchildren: the close button may sit inside the panel.
    setButtonPrioritiesBelow(this, 2, kButtonPriority);
}
