/*
 * Turns one mail into rich text and its buttons into requests. The reward string is parsed into
 * entries of kind, id and count; mailMarkup words them for the mail's label and mailRewardLines
 * words them as coloured floating lines, both naming entries from kAttributes or the item and
 * equipment tables. onNodeLoaded builds the label over the layout's posContent placeholder, and
 * setInfor stores the mail and fills that label, so the text appears only when setInfor follows
 * the layout load. The see, prize and delete buttons each send one request that carries only the
 * mail id.
 */
#include "Mail/MailContent.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResCommonFunc.h"
#include "Common/ResEquipment.h"
#include "Common/ResItem.h"
#include "Common/ResourceControl.h"
#include "Network/NetworkCenter.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"

#include <limits>

using namespace engine;
using namespace engine::extension;

namespace {

// Any other kind reaches the default branches and is worded as empty.
enum RewardKind {
    kPlayerAttribute = 1,
    kItem = 3,
    kEquipment = 4,
};

// A player attribute by id: its name in the row ("name*count") and its unit in the floating line
// ("获得 " count unit).
struct AttributeTexts {
    int id;
    const char* row;
    const char* effect;
};

// Only these attribute ids are worded; any other attribute id gives an empty row text and an empty
// floating line.
const AttributeTexts kAttributes[] = {
    {1001, "钻石", "钻石"},      {1002, "金币", "金币"},         {1004, "经验", "经验"},
    {1007, "贡献", "贡献值"},    {1008, "公会经验", "公会经验"}, {1009, "BOSS挑战劵", "张BOSS挑战劵"},
    {1011, "荣誉值", " 荣誉值"},
};

// Linear search; null when the id is absent.
const AttributeTexts* attributeOf(int id)
{
    for (const AttributeTexts& row : kAttributes) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

const ccColor3B kGreen = {0, 255, 0};
const char* const kWhiteFont = "<font face=\"Font_20\" color=\"#ffffff\">";
const char* const kRedFont = "<font face=\"Font_20\" color=\"#ff0000\">";
const char* const kFontEnd = "</font>";
const char* const kRewardHeader = "<br /><font face=\"Font_20\" color=\"#ffffff\">可获得奖励：</font><br />";

// Tagged type + 2 in the row's layout; tags below 3 are not per-type nodes.
constexpr int kTypeNodeOffset = 2;

// Entries as (kind, id, count): the reader has divided the kind code by 10000.
std::vector<REWARD_INFOR> rewardsOf(const std::string& reward)
{
    std::vector<REWARD_INFOR> entries;
    parserRewardInforFromResource(reward, entries);
    return entries;
}

// An entry's words in the row: empty for what the tables cannot name. Names are table content.
std::string rowText(const REWARD_INFOR& entry)
{
    CResourceControl* tables = CResourceControl::getInstance();
    switch (entry.type) {
    case kPlayerAttribute:
        if (const AttributeTexts* texts = attributeOf(entry.id)) {
            // Example: an attribute row with count 500 comes out as its row name, an asterisk and
            // 500.
            return FormatString("%s*%d", texts->row, entry.count);
        }
        return std::string();
    case kItem:
        if (const ITEM_INFOR* item = tables->getResItem()->getItem(entry.id)) {
            return FormatString("%s*%d", item->name.c_str(), entry.count);
        }
        return std::string();
    case kEquipment:
        if (const EQUIPMENT* piece = tables->getResEquipment()->getEquitment(entry.id)) {
            // Equipment rows show the name alone, without the count.
            return piece->name;
        }
        return std::string();
    default:
        return std::string();
    }
}

TEXT_OL_INFOR effectLine(const REWARD_INFOR& entry)
{
    // Green with empty text is what any unnamed entry returns; known items and equipment replace
    // the colour.
    TEXT_OL_INFOR line{std::string(), kGreen};
    CResourceControl* tables = CResourceControl::getInstance();
    switch (entry.type) {
    case kPlayerAttribute:
        if (const AttributeTexts* texts = attributeOf(entry.id)) {
            line.text = FormatString("获得 %d%s", entry.count, texts->effect);
        }
        break;
    case kItem:
        if (const ITEM_INFOR* item = tables->getResItem()->getItem(entry.id)) {
            line.text = FormatString("获得 %s*%d", item->name.c_str(), entry.count);
            line.colour = GetEquipChipColor(entry.id, kGreen);
        }
        break;
    case kEquipment:
        if (const EQUIPMENT* piece = tables->getResEquipment()->getEquitment(entry.id)) {
            line.text = FormatString("获得 Lv.%d %s", piece->level, piece->name.c_str());
            line.colour = GetEquipmentColor(piece->quality);
        }
        break;
    default:
        break;
    }
    return line;
}

// The row requests carry the mail's id alone; none is sent again after a re-login.
template <typename Request>
void sendForMail(int commandId, int64_t mailId)
{
    Request request;
    request.set_mailid(mailId);
    CNetworkCenter::getInstance()->send(commandId, &request, true, false);
}

} // namespace

std::string mailMarkup(const MailInfo& mail)
{
    // The mail's own text comes first in white; without a reward nothing else is added.
    std::string markup = kWhiteFont + mail.content() + kFontEnd;
    if (!mail.has_reward()) {
        return markup;
    }
    markup += kRewardHeader;
    bool first = true;
    // Each entry gets its own red span, and every entry after the first opens with a space: two
    // entries give the first span's text, then a span starting with a space. An entry with no name
    // still adds its span.
    for (const REWARD_INFOR& entry : rewardsOf(mail.reward())) {
        markup += kRedFont;
        if (!first) {
            markup += ' ';
        }
        first = false;
        markup += rowText(entry);
        markup += kFontEnd;
    }
    return markup;
}

std::vector<TEXT_OL_INFOR> mailRewardLines(const std::string& reward)
{
    std::vector<TEXT_OL_INFOR> lines;
    for (const REWARD_INFOR& entry : rewardsOf(reward)) {
        // One line per entry, including entries that could not be named, so the count always
        // matches the parsed entries.
        lines.push_back(effectLine(entry));
    }
    return lines;
}

CMailContent* CMailContent::create()
{
    return createLayoutNode<CMailContent>();
}

CMailContent::~CMailContent()
{
    releaseLayoutMember(m_pccbPosContent);
}

void CMailContent::onEnter()
{
    CCLayer::onEnter();
}

void CMailContent::setInfor(const MailInfo& mail, CMailContent_Callback* callback)
{
    // The mail is kept so the button handlers can send its id and type later.
    m_mail = mail;
    m_pCallback = callback;
    _fillContent();
    // A type the layout has no node for shows none. The type is the server's: any int32, so the
    // tag is reckoned wide, and only tags above the offset name per-type nodes.
    const long long tag = static_cast<long long>(m_mail.type()) + kTypeNodeOffset;
    // Example: type 1 gives tag 3 and shows that node; type 0 gives tag 2 and shows none; a type
    // near the int maximum gives a tag past it and is skipped.
    if (tag > kTypeNodeOffset && tag <= std::numeric_limits<int>::max()) {
        setVisibleIf(getChildByTag(static_cast<int>(tag)), true);
    }
}

void CMailContent::_fillContent()
{
    // Before onNodeLoaded has built the label this does nothing.
    if (m_pRichLabel != nullptr) {
        m_pRichLabel->setString(mailMarkup(m_mail).c_str());
    }
}

void CMailContent::onSee(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Battle reports ask for the battle record; every other type asks to show the mail.
    if (m_mail.type() == kBattleReportType) {
        sendForMail<OPMailViewBattleRecord>(kBattleRecordRequest, m_mail.mailid());
    } else {
        sendForMail<MailInfoShow>(kShowRequest, m_mail.mailid());
    }
}

void CMailContent::onPrize(CCObject* /*sender*/, unsigned int /*event*/)
{
    sendForMail<MailReward>(kRewardRequest, m_mail.mailid());
}

void CMailContent::onDelet(CCObject* /*sender*/, unsigned int /*event*/)
{
    sendForMail<MailDelete>(kDeleteRequest, m_mail.mailid());
}

// ---- layout ----

SEL_MenuHandler CMailContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    // The layout binds no menu items to this class.
    return nullptr;
}

SEL_CCControlHandler CMailContent::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // Only selectors aimed at this node are resolved, by name from the table below.
    if (pTarget != this) {
        return nullptr;
    }
    static const LayoutSelector<SEL_CCControlHandler> kSelectors[] = {
        {"onSee", cccontrol_selector(CMailContent::onSee)},
        {"onPrize", cccontrol_selector(CMailContent::onPrize)},
        {"onDelet", cccontrol_selector(CMailContent::onDelet)},
    };
    return findLayoutSelector(kSelectors, pSelectorName);
}

bool CMailContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    // posContent is the only member bound; it marks where the rich label goes.
    return bindLayoutMember("CMailContent", "posContent", pMemberVariableName, pNode, m_pccbPosContent);
}

void CMailContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    // The per-type nodes hold their buttons one level down.
    CCObject* child = nullptr;
    CCARRAY_FOREACH(getChildren(), child)
    {
        auto* node = static_cast<CCNode*>(child);
        if (auto* button = dynamic_cast<CCControlButton*>(node)) {
            // Buttons directly under the node get the priority too, not only those one level down.
            button->setTouchPriority(kControlPriority);
        }
        CCObject* grandchild = nullptr;
        CCARRAY_FOREACH(node->getChildren(), grandchild)
        {
            if (auto* button = dynamic_cast<CCControlButton*>(grandchild)) {
                button->setTouchPriority(kControlPriority);
            }
        }
    }
    // Stops when the placeholder is missing or detached, and when a label exists already, so a
    // second load adds no second label.
    if (m_pccbPosContent == nullptr || m_pccbPosContent->getParent() == nullptr || m_pRichLabel != nullptr) {
        return;
    }
    // The placeholder is hidden and the label takes its size, position and anchor under the same
    // parent, so the text lies where the placeholder was.
    m_pccbPosContent->setVisible(false);
    CCHTMLLabel* label = CCHTMLLabel::createWithString("", m_pccbPosContent->getContentSize(), "default");
    if (label == nullptr) {
        return;
    }
    label->setPosition(m_pccbPosContent->getPosition());
    label->setAnchorPoint(m_pccbPosContent->getAnchorPoint());
    m_pccbPosContent->getParent()->addChild(label);
    m_pRichLabel = label;
}
