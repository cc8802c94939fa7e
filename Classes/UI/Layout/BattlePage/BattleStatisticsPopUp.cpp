/*
 * Shows idle-fight statistics: it requests numbers when it enters the scene and then every
 * kInterval seconds, and fills six rate labels and a time-to-next-level text from each reply. The
 * level text combines the reply's experience per hour with the player's current and needed
 * experience. The reply's win rate is kept for the battle page, which reads it through
 * getVictoryRate. Closing only hides the panel, so the schedule and the reply handler keep working
 * until onExit.
 */
#include "BattlePage/BattleStatisticsPopUp.h"

#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/ParseBody.h"

#include "Battle.pb.h"

#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"

#include <cstring>
#include <utility>

using namespace engine;
using namespace engine::extension;

namespace {

// Skips a label the layout did not bind, so each text is written only where a label exists.
void setText(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

} // namespace

CBattleStatisticsPopUp* CBattleStatisticsPopUp::create()
{
    return createLayoutNode<CBattleStatisticsPopUp>();
}

CBattleStatisticsPopUp::~CBattleStatisticsPopUp()
{
    releaseLayoutMember(m_pBattleTimes);
    releaseLayoutMember(m_pVictoryRate);
    releaseLayoutMember(m_pExpGain);
    releaseLayoutMember(m_pPerTime);
    releaseLayoutMember(m_pDropRate);
    releaseLayoutMember(m_pPerMoneyGain);
    releaseLayoutMember(m_LevelUpTime);
    releaseLayoutMember(m_pBtnClose);
}

void CBattleStatisticsPopUp::sendBattleStatisticRequest()
{
    // The request carries only version 0.
    OPFightSign request;
    request.set_version(0);
    CNetworkCenter::getInstance()->send(kRequest, &request, false, false);
}

// Sends on every tick, whether or not the panel is visible.
void CBattleStatisticsPopUp::_update(float /*dt*/)
{
    sendBattleStatisticRequest();
}

CCLabelTTF* CBattleStatisticsPopUp::getLabel(const std::string& memberName) const
{
    // Linear scan of the seven labels; the close button is not included. Example: "drop_rate"
    // gives m_pDropRate; any unknown name gives null.
    const std::pair<const char*, CCLabelTTF*> labels[] = {
        {"battle_times", m_pBattleTimes}, {"victory_rate", m_pVictoryRate}, {"exp_gain", m_pExpGain},
        {"per_time", m_pPerTime},         {"drop_rate", m_pDropRate},       {"per_money_gain", m_pPerMoneyGain},
        {"level_up_time", m_LevelUpTime},
    };
    for (const auto& [name, label] : labels) {
        if (memberName == name) {
            return label;
        }
    }
    return nullptr;
}

void CBattleStatisticsPopUp::onCloseClick(CCObject* /*sender*/, unsigned int /*event*/)
{
    // Only hides the panel; it stays in the tree, keeps requesting every kInterval and keeps
    // taking replies. The battle page's statistics button shows it again.
    setVisible(false);
}

bool CBattleStatisticsPopUp::levelUpText(int level, int maxLevel, int64_t need, int expPerHour, std::string& text)
{
    // Checked first, so the max-level text is written even when the hourly experience is 0.
    if (level >= maxLevel) {
        text = "恭喜你！已经到达最大等级";
        return true;
    }
    // A rate of 0 or below would divide by zero below, so the label keeps its old text.
    if (expPerHour <= 0) {
        return false;
    }
    // Experience past the next level's would read "-1小时-30分".
    if (need < 0) {
        need = 0;
    }
    // Integer division in 64 bits. Example: need 5000 at 1200 per hour gives hours 4 and days 0;
    // the minutes are 200 * 60 / 1200 = 10, so the text reads 4 hours 10 minutes. Need 150000 at
    // 1000 per hour gives 150 hours, that is 6 days, so the "very long" text is used.
    const int64_t hours = need / expPerHour;
    const int64_t days = hours / 24;
    std::string time;
    if (days >= 6) {
        time = "需要很长很长时间";
    } else if (days >= 1) {
        // Here days is 1 to 5 and hours % 24 is below 24, so both int casts keep their values.
        time = FormatString("约需要%d天%d小时", static_cast<int>(days), static_cast<int>(hours % 24));
    } else {
        // Taken from the remainder of an hour, so minutes range from 0 to 59. Hours is below 24 in
        // this branch.
        const int64_t minutes = ((need % expPerHour) * 60) / expPerHour;
        time = FormatString("约需要%d小时%d分", static_cast<int>(hours), static_cast<int>(minutes));
    }
    // need goes through long long to match %lld.
    text = FormatString("人物升级至Lv%d还需要%lld经验，%s", level + 1, static_cast<long long>(need), time.c_str());
    return true;
}

void CBattleStatisticsPopUp::doWithNetworkData(int commandId, const std::string& body)
{
    if (commandId != kReply) {
        return;
    }
    // The win rate is stored before any label is written, so getVictoryRate reflects the latest
    // reply even where labels are unbound. "%%" prints a single percent sign.
    OPFightSignRet reply;
    parseBody(reply, body);
    m_nVictoryRate = reply.winrate();
    setText(m_pBattleTimes, FormatString("%d/小时", reply.fightcount()));
    setText(m_pVictoryRate, FormatString("%d%%", reply.winrate()));
    setText(m_pExpGain, FormatString("%d/小时", reply.exp()));
    setText(m_pPerTime, FormatString("%d秒/场", reply.fighttime()));
    setText(m_pDropRate, FormatString("%d%%", reply.equipdroprate()));
    setText(m_pPerMoneyGain, FormatString("%d/小时", reply.silver()));

    const CPlayerData* player = CDataCenter::getInstance()->getPlayerDataCenter();
    // Without player data both level and need are 0, so the text asks for level 1 with 0
    // experience.
    const int level = player != nullptr ? player->getLevel() : 0;
    const int64_t need =
        player != nullptr ? static_cast<int64_t>(player->getUpExperience()) - player->getExperience() : 0;
    const int maxLevel = CResourceControl::getInstance()->getResPlayerUpLevel()->getMaxLevel();
    std::string text;
    // When levelUpText returns false, the label keeps its previous text.
    if (levelUpText(level, maxLevel, need, reply.exp(), text)) {
        setText(m_LevelUpTime, text);
    }
}

void CBattleStatisticsPopUp::onEnter()
{
    CCLayer::onEnter();
    setTouchEnabled(true);
    // Registered before the first send, so the reply to that send finds the handler.
    CNetworkCenter::getInstance()->registerDataDelegate(kReply, this);
    sendBattleStatisticRequest();
    schedule(schedule_selector(CBattleStatisticsPopUp::_update), kInterval);
}

void CBattleStatisticsPopUp::onExit()
{
    // Undoes both the registration and the schedule made in onEnter.
    CCLayer::onExit();
    CNetworkCenter::getInstance()->unregisterDataDelegate(kReply, this);
    unschedule(schedule_selector(CBattleStatisticsPopUp::_update));
}

// The panel lies over the battle page's log: it never takes a touch itself.
void CBattleStatisticsPopUp::registerWithTouchDispatcher() {}

bool CBattleStatisticsPopUp::ccTouchBegan(CCTouch* /*pTouch*/, CCEvent* /*pEvent*/)
{
    // Never claims a touch, so touches pass through to the battle page's log beneath.
    return false;
}

SEL_MenuHandler CBattleStatisticsPopUp::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                       const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CBattleStatisticsPopUp::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    // onCloseClick is the only control handler; every other name resolves to null.
    if (pTarget == this && std::strcmp(pSelectorName, "onCloseClick") == 0) {
        return cccontrol_selector(CBattleStatisticsPopUp::onCloseClick);
    }
    return nullptr;
}

bool CBattleStatisticsPopUp::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName,
                                                       CCNode* pNode)
{
    if (pTarget != this) {
        return false;
    }
    const char* page = "CBattleStatisticsPopUp";
    const char* name = pMemberVariableName;
    // The chain stops at the first binding that reports a match.
    return bindLayoutMember(page, "battle_times", name, pNode, m_pBattleTimes) ||
           bindLayoutMember(page, "victory_rate", name, pNode, m_pVictoryRate) ||
           bindLayoutMember(page, "exp_gain", name, pNode, m_pExpGain) ||
           bindLayoutMember(page, "per_time", name, pNode, m_pPerTime) ||
           bindLayoutMember(page, "drop_rate", name, pNode, m_pDropRate) ||
           bindLayoutMember(page, "per_money_gain", name, pNode, m_pPerMoneyGain) ||
           bindLayoutMember(page, "level_up_time", name, pNode, m_LevelUpTime) ||
           bindLayoutMember(page, "btn_close", name, pNode, m_pBtnClose);
}

void CBattleStatisticsPopUp::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/)
{
    if (m_pBtnClose != nullptr) {
        // The close button gets its own priority, because the layer itself never registers for
        // touches.
        m_pBtnClose->setTouchPriority(m_nCloseTouchPriority);
    }
}
