#include "Equipment/CEquipmentCameoIncrustationPopUp.h"

#include "CCBFactory.h"
#include "EquipAttrView.h"
#include "Equipment/CItemView.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "RichControls/CCHTMLLabel.h"
#include "GUI/CCScrollView/CCScrollView.h"

using namespace engine;
using namespace engine::extension;

namespace {

constexpr int kSheetTag = 1;
constexpr float kLabelWidth = 260.0f;
constexpr float kLabelHeight = 20.0f;
constexpr float kGemRowSide = 84.0f;
constexpr float kGemRowScale = 0.5f;
constexpr float kGemCellStep = 84.0f * 1.4f;
constexpr float kGemRowDrop = 15.0f;
constexpr int kSheetTouchPriority = -235;

const char* const kYellow = "#EDFB1E";
const char* const kWhite = "#FFFFFF";
const char* const kRed = "#ff0000";

// The last main attribute decides the text; the damage pair shows under the label of whichever
// of its two came last.
std::string mainText(const EquipInfo& piece, const ChineseTextView& texts)
{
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
    if (socket.gemitemid() <= 0) {
        return nullptr;
    }
    CResourceControl* tables = CResourceControl::getInstance();
    const ITEM_INFOR* item = tables->getResItem()->getItem(socket.gemitemid());
    if (item == nullptr || tables->getResGemstone()->getGemStoneInfo(socket.gemitemid()) == nullptr) {
        return nullptr;
    }
    return item;
}

} // namespace

void appendSheetRow(std::string& html, int height, const char* face, const std::string& colour, const std::string& text)
{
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
    const std::string quality = ColorToHtmlString(GetEquipmentColor(row != nullptr ? row->quality : 0));

    std::string html = "<table width=\"100%\">";
    appendSheetRow(html, 30, "Font_28", kYellow, FormatString("装备评分 %d", piece.score()));
    appendSheetRow(html, 50, "Font_28", kWhite, mainText(piece, texts));
    for (const EquipAttr& attr : piece.attrinfos()) {
        if (attr.attrgrade() == 2) {
            appendSheetRow(html, 45, "Font_28", quality,
                           FormatString("%s +%d", texts.equipAttribute(attr.attrdata().attrid()).c_str(),
                                        attr.attrdata().attrvalue()));
        }
    }
    if (piece.godlyattrid() > 0) {
        appendSheetRow(html, 45, "Font_28", kRed, FormatString("%d星神器", piece.starlevel()));
        const int bonus = CResourceControl::getInstance()->getResGodly()->getGodlyInfoByGodlyid(piece.godlyattrid(),
                                                                                                piece.starlevel());
        appendSheetRow(html, 45, "Font_28", kRed,
                       FormatString("%s +%0.1f%%", texts.equipAttribute(piece.godlyattrid()).c_str(),
                                    static_cast<float>(bonus) / 100.0));
    }
    EquipAttrView suits;
    if (viewedPlayerId != data->getPlayerDataCenter()->getPlayerId()) {
        suits.playerInfo(viewedWorn);
    }
    suits.suitAttrView(piece.baseid(), piece.status(), html, false);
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
    view->getContainer()->removeChildByTag(kSheetTag);

    CCNode* sheet = CCNode::create();
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), CCSize(kLabelWidth, kLabelHeight), "default");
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
        cell->setLevelView(false);
        cell->setNameView(false);
        cell->setAnchorPoint(CCPoint(0.0f, 1.0f));
        cell->setPositionX(static_cast<float>(i) * kGemCellStep);
        gems->addChild(cell);
    }
    gems->setPositionY(kGemRowSide - kGemRowDrop);
    sheet->addChild(gems);
    sheet->setContentSize(CCSize(text.width, text.height + kGemRowSide));

    view->setDirection(kCCScrollViewDirectionVertical);
    view->setContentSize(sheet->getContentSize());
    view->setContentOffset(CCPoint(0.0f, viewHeight - sheet->getContentSize().height), false);
    view->setTouchPriority(kSheetTouchPriority);
    view->addChild(sheet);
}
