/*
 * Builds the main hero's attribute sheet as table markup and shows it in a scroll view.
 * sheetMarkup reads the attributes, level, jobs and worn artifacts from the data centers and
 * combines them with the battle-parameter, job and artifact tables into rows of coloured font
 * runs. onEnter calls it once, keeps the result in m_strMarkup and hands it to _showSheet.
 * _showSheet lays the markup out as a CCHTMLLabel and sizes the scroll content to it. A touch
 * outside the background, onClose and onOK each remove the popup; the network callbacks do
 * nothing.
 */
#include "Account/CPersonalInformationPopUp.h"

#include "EquipAttrView.h"
#include "LayoutMember.h"

#include "ChineseTextView.h"
#include "Common/CommonFunc.h"
#include "Common/ResBattleParmeter.h"
#include "Common/ResGodly.h"
#include "Common/ResJobDes.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "CCDirector.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "RichControls/CCHTMLLabel.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>
#include <vector>

using namespace engine;
using namespace engine::extension;

namespace {

// Used twice in _showSheet: the child tagged 2 of the child tagged 2 gives the visible area.
constexpr int kAreaTag = 2;
// The artifact attribute id whose table value adds to the critical multiplier.
constexpr int kCriticalParameter = 203;

// Attribute ids of the protocol's attr enumeration.
enum : int {
    kStrenght = 1,
    kDexerity = 2,
    kConstitution = 3,
    kEndurance = 4,
    kMinDmg = 101,
    kMaxDmg = 102,
    kHit = 103,
    kCritical = 104,
    kDodge = 105,
    kResilience = 106,
    kArmor = 107,
    kHp = 108,
    kParry = 109,
    kPenetrate = 110,
};

const char* const kF20 = "Font_20";
const char* const kF22 = "Font_22";

// Wraps text in a font tag without escaping it, so text from the player must be escaped by the
// caller, as the name is.
std::string run(const char* face, const std::string& colour, const std::string& text)
{
    return FormatString("<font face=\"%s\" color=\"%s\">", face, colour.c_str()) + text + "</font>";
}

// One full-width table row, 25 high, holding the given runs.
std::string row(const std::string& runs)
{
    return "<tr><td align=\"left\" height=\"25\" width=\"100%\">" + runs + "</td></tr>";
}

std::string spacer()
{
    return row("");
}

// A quotient capped at 1.0; a missing or non-positive divisor gives 0.
float share(int value, int divisor)
{
    if (divisor <= 0) {
        return 0.0f;
    }
    // The doubles avoid integer division: 300 of 600 gives 0.5, and 900 of 600 is capped at 1.0. A
    // negative value is not raised to 0.
    return static_cast<float>(std::min(1.0, static_cast<double>(value) / static_cast<double>(divisor)));
}

// A base attribute's row: its label and the two combat attributes shown beside it.
struct BaseAttribute {
    int id;
    const char* label;
    const char* firstName;
    int firstId;
    const char* secondName;
    int secondId;
};

// Ordered by id 1 to 4, so kBaseAttributes[mainAttr - 1] finds the main attribute's entry.
const BaseAttribute kBaseAttributes[] = {
    {kStrenght, "智力：", "命中", kHit, "护甲穿透", kPenetrate},
    {kDexerity, "敏捷：", "暴击", kCritical, "闪避", kDodge},
    {kConstitution, "体质：", "血量", kHp, "格挡", kParry},
    {kEndurance, "力量：", "韧性", kResilience, "护甲", kArmor},
};

} // namespace

CPersonalInformationPopUp* CPersonalInformationPopUp::create()
{
    return createLayoutNode<CPersonalInformationPopUp>();
}

CPersonalInformationPopUp::~CPersonalInformationPopUp()
{
    releaseLayoutMember(m_ScrollView);
    releaseLayoutMember(m_pBackGround);
}

// ---- the markup ----

std::string CPersonalInformationPopUp::jobText(const std::map<int, int>& jobs)
{
    int mainJob = 0;
    int secondJob = 0;
    bool first = true;
    // The map is walked in key order: the lowest key gives the main job, and the highest key's job
    // ends in secondJob. For {1: 5, 2: 7} the text is job 5's name, a slash, then job 7's name. An
    // empty map gives roleJob(0) alone.
    for (const auto& entry : jobs) {
        if (first) {
            mainJob = entry.second;
            first = false;
        }
        secondJob = entry.second;
    }
    ChineseTextView texts;
    if (secondJob != 0) {
        return FormatString("%s/%s", texts.roleJob(mainJob).c_str(), texts.roleJob(secondJob).c_str());
    }
    return texts.roleJob(mainJob);
}

std::string CPersonalInformationPopUp::sheetMarkup()
{
    CDataCenter* data = CDataCenter::getInstance();
    CPlayerData* me = data->getPlayerDataCenter();
    EquipData* equipment = data->getEquipDataCenter();
    CResourceControl* tables = CResourceControl::getInstance();
    ChineseTextView texts;

    // getAttr is dereferenced without a check; a missing id reads as 0 through value.
    const std::map<int, int>& attrs = *me->getAttr();
    auto value = [&attrs](int id) {
        auto found = attrs.find(id);
        return found != attrs.end() ? found->second : 0;
    };
    // L colours the labels and V the numbers.
    const std::string L = ColorToHtmlString(ccc3(73, 255, 244));
    const std::string V = ColorToHtmlString(ccc3(255, 255, 0));
    auto number = [&V](const std::string& text) { return run(kF20, V, text); };
    auto label = [&L](const std::string& text) { return run(kF20, L, text); };

    // Rates against an enemy of the player's level; a missing row shows no rate.
    const BATTLEPARMETER* rates = tables->getResBattlePar()->getBattleParInfo(me->getLevel());
    const BATTLEPARMETER none;
    const BATTLEPARMETER& b = rates != nullptr ? *rates : none;
    // For example, armor 300 against a defenseValue of 600 with notHurtRate 40 gives 0.5 * 40 /
    // 100 = 0.2.
    const float reduction = share(value(kArmor), b.defenseValue) * static_cast<float>(b.notHurtRate) / 100.0f;
    const float critical = share(value(kCritical), b.criticalValue) * static_cast<float>(b.criticalRate) / 100.0f;
    const float block = share(value(kParry), b.parryValue) * static_cast<float>(b.parryRate) / 100.0f;

    // Artifacts worn by the hero himself; ids without a record are skipped.
    float multiplierSum = 18000.0f;
    std::string artifacts;
    for (int i = 0; i < equipment->yeoman_size(); ++i) {
        const EquipInfo* piece = equipment->getByID(equipment->getByIndex_yeoman(i));
        // Skips ids with no record, pieces without an artifact attribute, and pieces with a
        // non-zero petid.
        if (piece == nullptr || piece->godlyattrid() < 1 || piece->petid() != 0) {
            continue;
        }
        // Table value for the attribute and star level; it is printed divided by 100, so 1250
        // shows as "12.5%".
        const auto v =
            static_cast<float>(tables->getResGodly()->getGodlyInfoByGodlyid(piece->godlyattrid(), piece->starlevel()));
        if (piece->godlyattrid() == kCriticalParameter) {
            multiplierSum += v;
        }
        artifacts += row(run(kF20, "#FF0000", FormatString("%s ", texts.equipAttribute(piece->godlyattrid()).c_str())) +
                         run(kF20, "#FF0000", FormatString("%0.1f%%", v / 100.0)));
    }
    const float multiplier = multiplierSum / 10000.0f;

    // Rows are appended in display order; the table is closed only at the end.
    std::string html = "<table width=\"100%\">" + spacer();
    // The name is the player's own: escaped. Job names are table content.
    html += row(run(kF22, L,
                    FormatString("LV.%d %s[%s]", me->getLevel(), ConvertHTMLStr(me->getName()).c_str(),
                                 jobText(*me->getJob()).c_str())));
    html += row(number(FormatString("种族：%s族", texts.roleRace(me->getRace()).c_str())));
    html += row(number(FormatString("战力：%d", me->getFight())));
    html += row(label("属性：总属性对 ") + number(FormatString("%d", me->getLevel())) + run(kF22, L, " 级敌人的效果"));
    html += spacer() + row(run(kF22, "#FFFFFF", "基础属性： "));

    // -1 means no job record was found, and then all base attribute rows are left out. Only the
    // first job, the one with the lowest key, decides.
    int mainAttr = -1;
    const std::map<int, int>& jobs = *me->getJob();
    if (!jobs.empty()) {
        if (const JobDes_Info* job = tables->getResJobDes()->getJobDesInfo(jobs.begin()->second)) {
            // A job record with mainAttr 0 counts as kStrenght.
            mainAttr = job->mainAttr == 0 ? kStrenght : job->mainAttr;
        }
    }
    // This range check also guards the array index below.
    if (mainAttr >= kStrenght && mainAttr <= kEndurance) {
        // The main attribute's row also lists the minimum and maximum damage bonuses; the other
        // rows show only their two combat attributes.
        auto baseRow = [&](const BaseAttribute& a, bool main) {
            std::string runs = label(a.label) + number(FormatString("%d", value(a.id)));
            if (main) {
                runs += label(" [ 最小伤害") + number(FormatString(" +%d", value(kMinDmg))) + label(" 最大伤害") +
                        number(FormatString(" +%d", value(kMaxDmg))) + label(std::string(" ") + a.firstName);
            } else {
                runs += label(std::string(" [ ") + a.firstName);
            }
            runs += number(FormatString(" +%d", value(a.firstId))) + label(std::string(" ") + a.secondName) +
                    number(FormatString(" +%d", value(a.secondId))) + label(" ]");
            return row(runs);
        };
        // The main attribute comes first, then the other three in table order.
        html += baseRow(kBaseAttributes[mainAttr - 1], true);
        for (const BaseAttribute& a : kBaseAttributes) {
            if (a.id != mainAttr) {
                html += baseRow(a, false);
            }
        }
    }
    html += row(label("生命值：") + number(FormatString("%d", value(kHp))));
    html += spacer() + row(run(kF22, "#FFFFFF", "战斗属性： "));
    html += row(label("最小伤害：") + number(FormatString("%d", value(kMinDmg))));
    html += row(label("最大伤害：") + number(FormatString("%d", value(kMaxDmg))));
    html += row(label("护甲：") + number(FormatString("%d", value(kArmor))) + label(" [ 减少") +
                number(FormatString(" %0.1f%%", reduction)) + label(" 受到的伤害 ]"));
    // The rate is printed with one decimal and the multiplier with two, e.g. " 1.80".
    html += row(label("暴击：") + number(FormatString("%d", value(kCritical))) + label(" [ 普通攻击") +
                number(FormatString(" %0.1f", critical)) + number("% 概率造成 ") +
                number(FormatString(" %0.2f", multiplier)) + number("倍 ") + label(" 的伤害 ]"));
    html += row(label("命中：") + number(FormatString("%d", value(kHit))) + label(" [ 提升攻击命中率 ]"));
    html += row(label("闪避：") + number(FormatString("%d", value(kDodge))) + label(" [ 提升被普通攻击躲闪率 ]"));
    html += row(label("韧性：") + number(FormatString("%d", value(kResilience))) + label(" [ 降低被暴击概率 ]"));
    html += row(label("格挡：") + number(FormatString("%d", value(kParry))) + label(" [ 普通攻击") +
                number(FormatString(" %0.1f", block)) + number("% 概率减少70%") + label(" 的伤害 ]"));
    // The artifact rows built in the loop above go under their own heading.
    html += spacer() + row(run(kF22, "#ffffff", "神器属性： ")) + artifacts;
    html += spacer();
    EquipAttrView suits;
    // Receives the markup built so far; the closing spacer and table tag follow after it.
    suits.suitAttrView(0, 1, html, false);
    html += spacer() + "</table>";
    return html;
}

// ---- life cycle ----

void CPersonalInformationPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // The sheet is taken once; entering again keeps the first markup and label.
    if (!m_bBuilt) {
        m_bBuilt = true;
        m_strMarkup = sheetMarkup();
        _showSheet(m_strMarkup);
    }
}

void CPersonalInformationPopUp::onExit()
{
    CCLayer::onExit();
    // Pairs with the registration that setTouchEnabled(true) makes on enter.
    CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void CPersonalInformationPopUp::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool CPersonalInformationPopUp::ccTouchBegan(CCTouch* pTouch, CCEvent* /*pEvent*/)
{
    // A touch outside the background closes the popup; every touch is claimed, so nothing beneath
    // reacts.
    if (m_pBackGround != nullptr && touchOutsidePanel(pTouch, m_pBackGround)) {
        removeFromParentAndCleanup(true);
    }
    return true;
}

void CPersonalInformationPopUp::_showSheet(const std::string& markup)
{
    if (m_ScrollView == nullptr) {
        return;
    }
    // Drops any earlier sheet by tag, so another call replaces it instead of stacking a second
    // label.
    m_ScrollView->getContainer()->removeChildByTag(kSheetTag);
    // Laid out 520 wide; the height read below is the label's content size after layout, not the
    // 20 given here.
    CCHTMLLabel* label = CCHTMLLabel::createWithString(markup.c_str(), CCSize(kSheetWidth, kSheetHeight), "default");
    if (label == nullptr) {
        CCLog("CPersonalInformationPopUp: the sheet could not be laid out");
        return;
    }
    label->setAnchorPoint(CCPoint(0.0f, 1.0f));
    label->setTag(kSheetTag);
    CCSize area = m_ScrollView->getViewSize();
    CCNode* outer = getChildByTag(kAreaTag);
    // The view size is the fallback; the nested tagged node's size wins when it exists.
    if (CCNode* inner = outer != nullptr ? outer->getChildByTag(kAreaTag) : nullptr) {
        area = inner->getContentSize();
    }
    // The scroll view sets its children's anchor to (0, 0): the sheet fills the content.
    const float height = label->getContentSize().height;
    m_ScrollView->setDirection(kCCScrollViewDirectionVertical);
    m_ScrollView->setContentSize(CCSize(area.width, height));
    // The offset shows the top of the sheet first: an area 400 high and a sheet 900 high give an
    // offset of -500.
    m_ScrollView->setContentOffset(CCPoint(0.0f, area.height - height), false);
    m_ScrollView->setTouchPriority(kControlPriority);
    m_ScrollView->addChild(label);
}

CCHTMLLabel* CPersonalInformationPopUp::getSheet() const
{
    // The dynamic_cast gives null if whatever holds the tag is not a label.
    return m_ScrollView != nullptr ? dynamic_cast<CCHTMLLabel*>(m_ScrollView->getContainer()->getChildByTag(kSheetTag))
                                   : nullptr;
}

// ---- closing ----

void CPersonalInformationPopUp::onClose(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

void CPersonalInformationPopUp::onOK(CCObject* /*sender*/, unsigned int /*event*/)
{
    removeFromParentAndCleanup(true);
}

// The popup takes everything it shows from the data centers and handles no network messages.
void CPersonalInformationPopUp::doWithNetworkData(int /*commandId*/, const std::string& /*body*/) {}

void CPersonalInformationPopUp::changedNetworkStatus(NETWORK_STATUS /*status*/) {}

// ---- layout ----

SEL_MenuHandler CPersonalInformationPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                          const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CPersonalInformationPopUp::onResolveCCBCCControlSelector(CCObject* pTarget,
                                                                              const char* pSelectorName)
{
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onClose", cccontrol_selector(CPersonalInformationPopUp::onClose)},
        {"onOK", cccontrol_selector(CPersonalInformationPopUp::onOK)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CPersonalInformationPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                          CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CPersonalInformationPopUp";
    return bindLayoutMember(page, "scrollView", pMemberVariableName, pNode, m_ScrollView) ||
           bindLayoutMember(page, "background", pMemberVariableName, pNode, m_pBackGround);
}

void CPersonalInformationPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    CCObject* child = nullptr;
    // Every direct child that is a CCControlButton goes to -230, ahead of the layer's swallowing
    // -229 handler.
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* button = dynamic_cast<CCControlButton*>(child)) {
            button->setTouchPriority(kControlPriority);
        }
    }
}
