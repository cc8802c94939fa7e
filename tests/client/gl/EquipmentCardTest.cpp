// The read-only equipment card on the running application and the sample tables: its sheet as
// a table of base rows, damaged columns and a missing row, and the card itself through the page
// factory and the real touch dispatcher.
#include "DriverLines.h"
#include "GameSession.h"

#include "Equipment/CEquipmentShow.h"
#include "Equipment/CItemView.h"

#include "EquipAttrView.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"

#include "CCBFactory.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"

#include <cstdint>
#include <filesystem>

using namespace engine;
using namespace engine::extension;

namespace {

// Builds one row of the card's markup: a left-aligned cell of the given height that spans the full
// width, with the text wrapped in a font tag of that face and colour. The doubled percent sign
// makes FormatString write a literal 100%. The text is appended after formatting, so any percent
// sign inside it is never read as a directive.
std::string row(int height, const char* face, const std::string& colour, const std::string& text)
{
    return FormatString("<tr><td align=\"left\" height=\"%d\" width=\"100%%\"><font face=\"%s\" color=\"%s\">", height,
                        face, colour.c_str()) +
           text + "</font></td></tr>";
}

// Colour strings come from the game's own GetEquipmentColor, so the expectations follow its
// quality table. The cases below pair quality 5 with the orange summary, 4 with the purple one and
// 1 with the white one.
std::string qualityColour(int quality)
{
    return ColorToHtmlString(GetEquipmentColor(quality));
}

// Looks the base id up in the loaded equipment table. A missing row records a non-fatal failure
// and returns one shared, default-constructed row, so the test goes on and fails on the markup
// instead of dereferencing null.
const EQUIPMENT& baseRow(int id)
{
    const EQUIPMENT* row = CResourceControl::getInstance()->getResEquipment()->getEquitment(id);
    EXPECT_NE(row, nullptr) << id;
    static const EQUIPMENT none;
    return row != nullptr ? *row : none;
}

// Builds one choice per godly id, each with 0 as its second field. The number of entries is the
// count the choice row reports: three ids give "(神器属性3选一)".
std::vector<REWARD_INFOR_D> pairs(std::initializer_list<int> godlyIds)
{
    std::vector<REWARD_INFOR_D> out;
    for (int id : godlyIds) {
        out.push_back({id, 0});
    }
    return out;
}

// Runs on the launched client. afterLaunch loads the resource tables before any test body runs;
// baseRow, the page factory and EquipAttrView all read those tables.
class EquipmentCard : public clienttest::RunningClientTest {
protected:
    void afterLaunch() override { CResourceControl::getInstance()->loadResource(); }

    // The card of a base id as the openers show it.
    CEquipmentShow* open(int baseId, std::vector<REWARD_INFOR_D> choices)
    {
        // The base id travels as the factory's user-data pointer, widened through intptr_t so it
        // fits a pointer. The godly flag is set only when choices are given. The card is then
        // pushed as an in-scene popup, and one frame runs so it is entered before the checks.
        auto* card = dynamic_cast<CEquipmentShow*>(CCCBFactory::getInstance()->createCCB(
            CCB_ID_EQUIPMENT_SHOW, reinterpret_cast<void*>(static_cast<intptr_t>(baseId)), nullptr));
        if (card == nullptr) {
            ADD_FAILURE() << "no card";
            return nullptr;
        }
        card->setEquipShowIsGod(!choices.empty(), choices);
        CScenseManager::getInstance()->pushUI(card, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE);
        frame();
        return card;
    }
};

} // namespace

TEST_F(EquipmentCard, SheetsOfBaseRows)
{
    const std::string white = "#FFFFFF";
    const std::string red = "#ff0000";
    const std::string orange = qualityColour(5);
    // Two of these empty red rows, 45 high, close every plain sheet. In the godly sheets they
    // enclose the choice and attribute rows.
    const std::string spacer = row(45, "Font_28", red, "");
    // Four ranges from "2_10|…": 2 to 10, or the lowest alone for a suit piece.
    const auto ranges = [](const std::string& colour, bool suit) {
        std::string out;
        for (const char* label : {"智力", "敏捷", "体质", "力量"}) {
            out += row(50, "Font_28", colour, suit ? FormatString("%s: 2", label) : FormatString("%s: 2 - 10", label));
        }
        return out;
    };
    // Godly id 1 is attribute 3 (体质) worth 10 at star 1: 0.1 %.
    const std::string godlyPair = row(45, "Font_28", red, "1星神器") + row(45, "Font_28", red, " 体质 +0.1%");

    // whole marks cases whose expected text is the entire markup. For the godly cases the expected
    // text is only the stretch from the four ranges to the closing spacer, and it is looked for as
    // a substring.
    struct Case {
        const char* what;
        int baseId;
        bool isGod;
        std::vector<REWARD_INFOR_D> choices;
        std::string expected; // the whole markup, or its part between the ranges and the suit rows
        bool whole;
    };
    const Case cases[] = {
        {"weapon 101/102: the max id's label, min to max, white",
         40,
         false,
         {},
         "<table width=\"100%\">" + row(50, "Font_28", white, "攻击力: 120 - 180") +
             row(50, "Font_26", orange, "(橙色装备,拥有4个副属性)") + ranges(orange, false) + spacer + spacer +
             "</table>",
         true},
        {"armour 107/107: the min value",
         41,
         false,
         {},
         "<table width=\"100%\">" + row(50, "Font_28", white, "护甲 +80") +
             row(50, "Font_26", qualityColour(4), "(紫色装备,随机3个副属性)") + ranges(qualityColour(4), false) +
             spacer + spacer + "</table>",
         true},
        {"white: random 0, still four ranges",
         30,
         false,
         {},
         "<table width=\"100%\">" + row(50, "Font_28", white, "智力 +40") +
             row(50, "Font_26", qualityColour(1), "(白色装备,随机0个副属性)") + ranges(qualityColour(1), false) +
             spacer + spacer + "</table>",
         true},
        {"one pair: no choice row", 1, true, pairs({1}), ranges(orange, false) + spacer + godlyPair + spacer, false},
        {"three pairs", 1, true, pairs({1, 1, 1}),
         ranges(orange, false) + spacer + row(45, "Font_26", red, "(神器属性3选一)") + godlyPair + godlyPair +
             godlyPair + spacer,
         false},
        {"two pairs, flag cleared: only the choice row", 1, false, pairs({1, 1}),
         ranges(orange, false) + spacer + row(45, "Font_26", red, "(神器属性2选一)") + spacer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // malformed starts true, so the EXPECT_FALSE below proves that equipmentCardHtml wrote
        // false rather than leaving the caller's value alone.
        bool malformed = true;
        const std::string html = equipmentCardHtml(baseRow(c.baseId), c.isGod, c.choices, &malformed);
        EXPECT_FALSE(malformed);
        if (c.whole) {
            EXPECT_EQ(html, c.expected);
        } else {
            EXPECT_NE(html.find(c.expected), std::string::npos) << html;
        }
    }

    // A suit piece: lowest values only; the suit rows come after the artifact rows, before the
    // last spacer.
    const std::string suit = equipmentCardHtml(baseRow(42), true, pairs({1}), nullptr);
    // A suit piece shows only the lowest value of each range ("智力: 2"). Its godly pair must follow
    // the ranges and the first spacer directly.
    const std::string colour = qualityColour(5);
    const size_t artifact = suit.find(ranges(colour, true) + spacer + godlyPair);
    ASSERT_NE(artifact, std::string::npos) << suit;
    std::string suitRows;
    // The expected suit rows are built with EquipAttrView for base 42. If they came back empty,
    // the find below would shrink to godly rows plus spacer and pass for the wrong reason, so
    // emptiness is rejected first.
    EquipAttrView().suitAttrView(42, 0, suitRows, true);
    ASSERT_FALSE(suitRows.empty());
    EXPECT_NE(suit.find(godlyPair + suitRows + spacer + "</table>"), std::string::npos) << suit;
}

TEST_F(EquipmentCard, DamagedColumnsDropTheirRows)
{
    EQUIPMENT good = baseRow(40);
    const std::string summary = row(50, "Font_26", qualityColour(5), "(橙色装备,拥有4个副属性)");
    struct Case {
        const char* minMain;
        const char* maxMain;
        const char* attrValue;
        bool mainShown;
        bool rangesShown;
    };
    // Each column has the form "id_value". A main column with no underscore, nothing after the
    // underscore, or a non-numeric id drops the main-attribute row. An attrValue that is not two
    // numbers joined by an underscore drops all four range rows. The quality summary row stays in
    // every case.
    const Case cases[] = {
        {"101_120", "102_180", "2_10", true, true},
        {"", "102_180", "2_10", false, true},
        {"101", "102_180", "2_10", false, true},
        {"101_", "102_180", "2_10", false, true},
        {"101_120", "x_180", "2_10", false, true},
        {"101_120", "102_180", "_", true, false},
        {"101_120", "102_180", "2", true, false},
        {"101_120", "102_180", "", true, false},
        // Past int: clamped, not wrapped.
        {"101_99999999999", "102_180", "2_10", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minMain) + " " + c.maxMain + " " + c.attrValue);
        // Each case starts from a copy of base 40's row, so only the three columns under test
        // differ from a good row.
        EQUIPMENT damaged = good;
        damaged.minMainAttr = c.minMain;
        damaged.maxMainAttr = c.maxMain;
        damaged.attrValue = c.attrValue;
        // Here malformed starts false, so a true result must come from the builder. It is expected
        // whenever either the main row or the ranges were dropped.
        bool malformed = false;
        const std::string html = equipmentCardHtml(damaged, false, {}, &malformed);
        EXPECT_EQ(malformed, !(c.mainShown && c.rangesShown));
        EXPECT_EQ(html.find("攻击力") != std::string::npos, c.mainShown) << html;
        EXPECT_EQ(html.find("智力") != std::string::npos, c.rangesShown) << html;
        EXPECT_NE(html.find(summary), std::string::npos);
    }
    // A value past the int range is clamped rather than wrapped. "101_99999999999" as the minimum
    // prints 2147483647 beside the maximum's 180, and in the table above it keeps malformed false.
    EQUIPMENT huge = good;
    huge.minMainAttr = "101_99999999999";
    EXPECT_NE(equipmentCardHtml(huge, false, {}).find("攻击力: 2147483647 - 180"), std::string::npos);

    // A whole card of a damaged row shows, and so does one without a row: no sheet at all.
    CEquipmentShow* missing = open(999, {});
    // Base 999 has no row, yet the factory still returns a card. The card has no sheet in its
    // scroll container, no icon and empty markup. It is then removed and one more frame runs.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getScrollView()->getContainer()->getChildByTag(CEquipmentShow::kSheetTag), nullptr);
    EXPECT_EQ(missing->getEquipViewNode()->getChildByTag(CEquipmentShow::kIconTag), nullptr);
    EXPECT_TRUE(missing->getMarkup().empty());
    missing->removeFromParent();
    frame();
}

TEST_F(EquipmentCard, CardThroughTheFactoryAndTheDispatcher)
{
    // Base 42 with two godly choices. open sets the godly flag from the non-empty list, and the
    // card keeps the base id and both choices.
    std::vector<REWARD_INFOR_D> choices = pairs({1, 1});
    CEquipmentShow* card = open(42, choices);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getBaseId(), 42);
    EXPECT_TRUE(card->getEquipIsGod());
    EXPECT_EQ(card->getChoices().size(), 2u);

    // Icon, labels and sheet.
    CCNode* holder = card->getEquipViewNode();
    ASSERT_NE(holder, nullptr);
    auto* icon = dynamic_cast<CItemView*>(holder->getChildByTag(CEquipmentShow::kIconTag));
    ASSERT_NE(icon, nullptr);
    // Once the icon sits in the holder, the placeholder is hidden. The icon's border takes the
    // card's button priority. Base 42 draws both the godly glow and the suit glow.
    EXPECT_FALSE(holder->getChildByTag(CEquipmentShow::kPlaceholderTag)->isVisible());
    EXPECT_EQ(textOf(icon->getNameLabel()), "Lv.35");
    EXPECT_EQ(icon->getBorder()->getTouchPriority(), CEquipmentShow::kButtonPriority);
    EXPECT_NE(icon->getGodlyNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    EXPECT_NE(icon->getSuitNode()->getChildByTag(CItemView::kGlowTag), nullptr);
    auto* part = dynamic_cast<CCLabelTTF*>(holder->getChildByTag(CEquipmentShow::kPartLabelTag));
    EXPECT_EQ(textOf(part), "项链");
    auto* name = dynamic_cast<CCLabelTTF*>(card->getChildByTag(CEquipmentShow::kNameLabelTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(textOf(name), "Lv.35 龙鳞项链");
    // The name's colour is compared channel by channel against the quality-5 colour.
    const ccColor3B orange = GetEquipmentColor(5);
    EXPECT_TRUE(name->getColor().r == orange.r && name->getColor().g == orange.g && name->getColor().b == orange.b);
    EXPECT_EQ(textOf(card->getEquipTypeLabel()), "轻甲");
    // The card's markup is exactly what equipmentCardHtml builds for the same row, flag and
    // choices.
    EXPECT_EQ(card->getMarkup(), equipmentCardHtml(baseRow(42), true, choices));
    CCScrollView* scroll = card->getScrollView();
    ASSERT_NE(scroll, nullptr);
    CCNode* sheet = scroll->getContainer()->getChildByTag(CEquipmentShow::kSheetTag);
    ASSERT_NE(sheet, nullptr);
    // The sheet is taller than 380. A y offset of 380 minus its height shows its top edge first: a
    // 500-high sheet gives an offset of -120.
    EXPECT_GT(sheet->getContentSize().height, 380.0f);
    // The top of the sheet shows first.
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 380.0f - sheet->getContentSize().height);
    EXPECT_EQ(scroll->getTouchPriority(), CEquipmentShow::kButtonPriority);

    // A second sheet replaces the first.
    card->showSheet(card->getMarkup());
    // After a second showSheet, this counts the container's children tagged as the sheet. A count
    // of one means the earlier sheet was taken away rather than left underneath the new one.
    int sheets = 0;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(scroll->getContainer()->getChildren(), child)
    {
        sheets += static_cast<CCNode*>(child)->getTag() == CEquipmentShow::kSheetTag;
    }
    EXPECT_EQ(sheets, 1);

    // Touch: the card swallows at -233, its buttons at -234; every control in reach.
    EXPECT_EQ(handlerOf(card), std::make_pair(CEquipmentShow::kTouchPriority, true));
    // The dispatcher asks lower priority values first. The button at -234 therefore gets its touch
    // before the card's swallowing handler at -233 takes the rest.
    EXPECT_EQ(buttonPriorities(card), std::vector<int>{CEquipmentShow::kButtonPriority});
    // The screenshot is written under roots.base(). At least two reach lines must print, and each
    // one must end in " ok".
    const std::string shot = drive("shot card.png; reach");
    const std::vector<std::string> reach = clienttest::linesWith(shot, "reach ");
    EXPECT_GE(reach.size(), 2u) << shot;
    for (const std::string& line : reach) {
        EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
    }
    EXPECT_TRUE(std::filesystem::exists(roots.base() + "card.png"));

    // Inside the panel nothing happens; outside it closes.
    tapAt(centreOf(card->getBackground()));
    // A tap on the panel's background leaves the card in the scene. A tap at (10, 10), outside the
    // panel, removes it.
    ASSERT_NE(inScene<CEquipmentShow>(), nullptr);
    tapAt(CCPoint(10, 10));
    EXPECT_EQ(inScene<CEquipmentShow>(), nullptr);

    // The close button.
    card = open(40, {});
    // A second card, base 40 with no choices, is not godly but still draws its icon. The driver's
    // tap on onClose removes it.
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->getEquipIsGod());
    EXPECT_NE(card->getEquipViewNode()->getChildByTag(CEquipmentShow::kIconTag), nullptr);
    drive("tap CEquipmentShow.onClose; wait 0.1");
    EXPECT_EQ(inScene<CEquipmentShow>(), nullptr);
}
