/*
 * Builds a skill's icon cell from the item-view layout, showing only its picture and a fixed
 * border, and hands it to placeForgeCell, which seats it in the holder under the tag.
 */
#include "Equipment/SkillIcon.h"

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Equipment/ForgePieceView.h"

#include "Common/ResSkill.h"

using namespace engine;

namespace {

constexpr int kSkillBorder = 3;

} // namespace

CItemView* placeSkillIcon(CCNode* holder, const Skill_Info& skill, int tag)
{
    if (holder == nullptr) {
        return nullptr;
    }
    auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    // When the factory yields no cell, the old cell under the tag is still removed, so the holder
    // does not keep a stale icon from an earlier skill.
    if (cell == nullptr) {
        holder->removeChildByTag(tag);
        return nullptr;
    }
    cell->setFrame(skill.picture.c_str());
    cell->setBorder(kSkillBorder);
    cell->setNameView(false);
    cell->setLevelView(false);
    placeForgeCell(holder, cell, tag);
    return cell;
}
