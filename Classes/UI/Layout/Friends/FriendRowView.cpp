#include "Friends/FriendRowView.h"

#include "LayoutMember.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResJobDes.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"

#include "RelationShip.pb.h"

#include "GUI/CCScrollView/CCTableView.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kHour = 3600;
constexpr int64_t kMinute = 60;

std::string jobName(int job)
{
    const JobDes_Info* row = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(job);
    return row != nullptr ? row->job : std::string();
}

} // namespace

std::string relationNameText(const RelationInfo& player)
{
    std::string jobs = jobName(player.job());
    if (player.has_secjob() && player.secjob() != 0) {
        jobs = FormatString("%s/%s", jobs.c_str(), jobName(player.secjob()).c_str());
    }
    const std::string race = CDataCenter::getInstance()->getChineseCenter()->roleRace(player.race());
    return FormatString("%s[%s族][%s]", player.name().c_str(), race.c_str(), jobs.c_str());
}

FriendStatusText friendStatusText(int64_t leaveTime)
{
    if (leaveTime == 0) {
        return {"在线", ccColor3B{0, 255, 0}};
    }
    const ccColor3B grey = {192, 192, 192};
    const long long days = leaveTime / kDay;
    const long long hours = (leaveTime % kDay) / kHour;
    const long long minutes = (leaveTime % kHour) / kMinute;
    const long long seconds = leaveTime % kMinute;
    if (days != 0) {
        return {FormatString("离线%lld天", days), grey};
    }
    if (hours != 0) {
        return {FormatString("离线%lld小时", hours), grey};
    }
    if (minutes != 0) {
        return {FormatString("离线%lld分钟", minutes), grey};
    }
    return {FormatString("离线%lld秒", seconds), grey};
}

void fillRelationRow(const RelationInfo& player, CCSprite* head, CCLabelTTF* level, CCLabelTTF* name, CCLabelTTF* sign,
                     CCLabelTTF* fight)
{
    if (head != nullptr) {
        const std::string file = FormatString("head_%d.png", player.sex() * 100 + player.race());
        if (!head->initWithFile(file.c_str())) {
            CCLog("friend row: no head picture %s", file.c_str());
        }
    }
    if (level != nullptr) {
        level->setString(FormatString("Lv.%d", player.level()).c_str());
    }
    // The name is player-written and the job names follow it: a long one stays inside the row.
    setLabelStringWithin(name, relationNameText(player), kRelationNameWidth);
    if (sign != nullptr) {
        sign->setString(player.sign().empty() ? "没有设置个人签名" : player.sign().c_str());
    }
    if (fight != nullptr) {
        fight->setString(FormatString("%d", player.fightvalue()).c_str());
    }
}

CCNode* tableRowNode(engine::extension::CCTableView* table, unsigned int index)
{
    engine::extension::CCTableViewCell* cell = table != nullptr ? table->cellAtIndex(index) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    return static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0));
}

void openPlayerProfile(int64_t playerId)
{
    long long id = playerId;
    CScenseManager::getInstance()->pushUI(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, ZORDER_INSCENSE_POPUP,
                                          SCENSE_NODE_TAG_NONE, &id, nullptr);
}
