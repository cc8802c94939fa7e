/*
 * Helpers that the forging popups share. They look up a piece and its base row by id on each use,
 * build and centre the piece's icon cell, write its artifact rows and its main attribute text, and
 * refresh the tagged attribute label and progress bar in place. Each node helper finds its earlier
 * output by tag and then replaces it or updates it, so a repeated call does not stack children.
 */
#include "Equipment/ForgePieceView.h"

#include "CCBFactory.h"
#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CItemView.h"
#include "Equipment/WornPieceCell.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "RichControls/CCHTMLLabel.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Only attributes of this grade count as primary for the main attribute text.
constexpr int kPrimaryGrade = 1;
constexpr int kMinDamage = 101;
constexpr int kMaxDamage = 102;
constexpr int kListLabelTag = 1;
constexpr int kArtifactRowHeight = 31;
constexpr float kBarScaleX = 3.05f;
constexpr float kBarScaleY = 0.65f;
const char* const kArtifactColour = "#ff0000";

} // namespace

const EquipInfo* forgePiece(long long equipId)
{
    return CDataCenter::getInstance()->getEquipDataCenter()->getByID(equipId);
}

const EQUIPMENT* forgeRow(const EquipInfo* piece)
{
    // A null piece returns null at once, without touching the resource tables.
    return piece != nullptr ? CResourceControl::getInstance()->getResEquipment()->getEquitment(piece->baseid())
                            : nullptr;
}

CItemView* forgePieceCell(const EquipInfo& piece, const EQUIPMENT& row)
{
    // The cast yields null both when the factory builds nothing and when it builds some other kind
    // of node.
    auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    if (cell == nullptr) {
        return nullptr;
    }
    showWornPiece(cell, piece, row);
    return cell;
}

void placeForgeCell(CCNode* holder, CItemView* cell, int tag)
{
    if (holder == nullptr || cell == nullptr) {
        return;
    }
    // The old child is removed first, so a repeated call leaves only one cell under the tag.
    holder->removeChildByTag(tag);
    cell->setTag(tag);
    const CCSize area = holder->getContentSize();
    cell->setPosition(CCPoint(area.width / 2, area.height / 2));
    // The placeholders are hidden before the cell is added, so a cell tagged 1 or 2 is not hidden
    // along with them.
    setVisibleIf(holder->getChildByTag(1), false);
    setVisibleIf(holder->getChildByTag(2), false);
    holder->addChild(cell);
}

std::string forgeArtifactRows(const EquipInfo& piece)
{
    std::string html;
    // An id below 1 marks a piece with no artifact attribute.
    if (piece.godlyattrid() < 1) {
        return html;
    }
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    appendSheetRow(html, kArtifactRowHeight, "Font_24", kArtifactColour, FormatString("%d星神器", piece.starlevel()));
    const int bonus =
        CResourceControl::getInstance()->getResGodly()->getGodlyInfoByGodlyid(piece.godlyattrid(), piece.starlevel());
    appendSheetRow(html, kArtifactRowHeight, "Font_24", kArtifactColour,
                   FormatString("%s +%0.1f%%", texts.equipAttribute(piece.godlyattrid()).c_str(),
                                static_cast<float>(bonus) / 100.0));
    return html;
}

std::string forgeMainAttrText(const EquipInfo& piece, int minValue, int maxValue, bool useGiven)
{
    const ChineseTextView& texts = *CDataCenter::getInstance()->getChineseCenter();
    std::string text;
    int shownMin = 0;
    int shownMax = 0;
    // Each primary attribute overwrites text, so the last one wins, while both damage bounds carry
    // over between entries: 101 = 10 and then 102 = 20 give "label: 10 - 0" and then "label: 10 -
    // 20".
    for (const EquipAttr& attr : piece.attrinfos()) {
        if (attr.attrgrade() != kPrimaryGrade) {
            continue;
        }
        const int id = attr.attrdata().attrid();
        const int stored = attr.attrdata().attrvalue();
        const std::string label = texts.equipAttribute(id);
        if (id == kMinDamage) {
            shownMin = useGiven ? minValue : stored;
            text = FormatString("%s: %d - %d", label.c_str(), shownMin, shownMax);
        } else if (id == kMaxDamage) {
            shownMax = useGiven ? maxValue : stored;
            text = FormatString("%s: %d - %d", label.c_str(), shownMin, shownMax);
        } else {
            text = FormatString("%s +%d", label.c_str(), useGiven ? maxValue : stored);
        }
    }
    return text;
}

void showForgeAttrList(CCNode* container, const std::string& markup)
{
    if (container == nullptr) {
        return;
    }
    // Removing the old label by tag first keeps a single list label however often the list is
    // refreshed.
    container->removeChildByTag(kListLabelTag);
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), CCSize(320.0f, 25.0f), "default");
    if (label == nullptr) {
        return;
    }
    // The anchor is the top-left corner, so the label hangs down from its position.
    label->setAnchorPoint(CCPoint(0.0f, 1.0f));
    label->setTag(kListLabelTag);
    container->addChild(label);
}

CCProgressTimer* showForgeBar(CCNode* owner, CCSprite* picture, int tag, double percentage)
{
    if (owner == nullptr) {
        return nullptr;
    }
    // An existing bar only gets the new percentage; picture is not read in that case.
    if (auto* bar = dynamic_cast<CCProgressTimer*>(owner->getChildByTag(tag))) {
        bar->setPercentage(static_cast<float>(percentage));
        return bar;
    }
    CCProgressTimer* bar = picture != nullptr ? CCProgressTimer::create(picture) : nullptr;
    if (bar == nullptr) {
        return nullptr;
    }
    bar->setScaleX(kBarScaleX);
    bar->setScaleY(kBarScaleY);
    bar->setType(kCCProgressTimerTypeBar);
    // A change rate of (1, 0) with a midpoint of (0, 0) fills horizontally from the left: a
    // percentage of 40 shows the left 40 percent of the bar.
    bar->setBarChangeRate(CCPoint(1, 0));
    bar->setMidpoint(CCPoint(0, 0));
    bar->setAnchorPoint(CCPoint(0, 0.5f));
    bar->setPercentage(static_cast<float>(percentage));
    bar->setPosition(picture->getPosition());
    bar->setTag(tag);
    owner->addChild(bar);
    return bar;
}
