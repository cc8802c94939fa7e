/*
 * Collects the helpers that the friend, application and recommendation rows share. The name line
 * is built from the player's name, race and job or jobs, each job looked up in the job description
 * table. fillRelationRow writes the head picture, level, name, signature and fight into whichever
 * views a row has, shrinking the two player-written lines to fit. tableRowNode finds the row node
 * in a table's on-screen cell, and openPlayerProfile pushes the profile popup for an id.
 */
#include "Friends/FriendRowView.h"

#include "LayoutMember.h"
#include "SceneManager.h"

#include "Common/CommonFunc.h"
#include "Common/ResJobDes.h"
#include "Common/ResourceControl.h"
#include "DataCenter.h"
#include "pb/rules/ProtoRules.h"

#include "RelationShip.pb.h"

#include "GUI/CCScrollView/CCTableView.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;

namespace {

// A job id missing from the job description table yields an empty string, so the name line still
// forms, with empty brackets.
std::string jobName(int job)
{
    const JobDes_Info* row = CResourceControl::getInstance()->getResJobDes()->getJobDesInfo(job);
    return row != nullptr ? row->job : std::string();
}

} // namespace

std::string relationNameText(const RelationInfo& player)
{
    std::string jobs = jobName(player.job());
    // A second job is appended only when it is present and nonzero. For example, jobs x and y give
    // "x/y", while secjob 0 leaves just x.
    if (player.has_secjob() && player.secjob() != 0) {
        jobs = FormatString("%s/%s", jobs.c_str(), jobName(player.secjob()).c_str());
    }
    // The race name comes from the data center's text table, by the player's race id.
    const std::string race = CDataCenter::getInstance()->getChineseCenter()->roleRace(player.race());
    return FormatString("%s[%s族][%s]", player.name().c_str(), race.c_str(), jobs.c_str());
}

// Example: leaveTime 0 gives green (0,255,0), while 3600 gives grey (192,192,192). The text comes
// from memberOnlineText with the same time.
FriendStatusText friendStatusText(int64_t leaveTime)
{
    // The guild's member rows count the same way; a negative time (bad input) reads as online.
    const ccColor3B colour = leaveTime <= 0 ? ccColor3B{0, 255, 0} : ccColor3B{192, 192, 192};
    return {memberOnlineText(leaveTime), colour};
}

void fillRelationRow(const RelationInfo& player, CCSprite* head, CCLabelTTF* level, CCLabelTTF* name, CCLabelTTF* sign,
                     CCLabelTTF* fight, float signWidth)
{
    if (head != nullptr) {
        // The picture is chosen by sex × 100 + race: sex 1 and race 2 give "head_102.png".
        const std::string file = FormatString("head_%d.png", player.sex() * 100 + player.race());
        // A missing picture is only logged; the row still fills its labels.
        if (!head->initWithFile(file.c_str())) {
            CCLog("friend row: no head picture %s", file.c_str());
        }
    }
    if (level != nullptr) {
        level->setString(FormatString("Lv.%d", player.level()).c_str());
    }
    // The name is player-written and the job names follow it: a long one stays inside the row.
    setLabelStringWithin(name, relationNameText(player), kRelationNameWidth);
    // Player-written too: a long signature shrinks rather than run under the row's buttons.
    setLabelStringWithin(sign, player.sign().empty() ? std::string("没有设置个人签名") : player.sign(), signWidth);
    // Fight is shown as a plain integer.
    if (fight != nullptr) {
        fight->setString(FormatString("%d", player.fightvalue()).c_str());
    }
}

CCNode* tableRowNode(engine::extension::CCTableView* table, unsigned int index)
{
    // A null table counts as no row.
    engine::extension::CCTableViewCell* cell = table != nullptr ? table->cellAtIndex(index) : nullptr;
    if (cell == nullptr || cell->getChildrenCount() == 0) {
        return nullptr;
    }
    // Child 0 is the row, because each cell's children are cleared before one row is added to it.
    return static_cast<CCNode*>(cell->getChildren()->objectAtIndex(0));
}

void openPlayerProfile(int64_t playerId)
{
    // pushUI takes its argument by address, so the id goes through a long long local.
    long long id = playerId;
    CScenseManager::getInstance()->pushUI(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, ZORDER_INSCENSE_POPUP,
                                          SCENSE_NODE_TAG_NONE, &id, nullptr);
}
