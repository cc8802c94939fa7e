#include "Equipment/SkillIcon.h"

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "LayoutMember.h"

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
    holder->removeChildByTag(tag);
    auto* cell = dynamic_cast<CItemView*>(CCCBFactory::getInstance()->createCCB(CCB_ID_ITEM_VIEW));
    if (cell == nullptr) {
        return nullptr;
    }
    cell->setFrame(skill.picture.c_str());
    cell->setBorder(kSkillBorder);
    cell->setNameView(false);
    cell->setLevelView(false);
    cell->setTag(tag);
    const CCSize area = holder->getContentSize();
    cell->setPosition(CCPoint(area.width / 2, area.height / 2));
    setVisibleIf(holder->getChildByTag(1), false);
    setVisibleIf(holder->getChildByTag(2), false);
    holder->addChild(cell);
    return cell;
}
