#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_SKILLICON_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_SKILLICON_H

namespace engine {
class CCNode;
} // namespace engine

class CItemView;
struct Skill_Info;

// A skill's icon cell centred in `holder` under `tag` (in place of the one there), with neither
// name nor level and no delegate; the holder's placeholders (tags 1 and 2) are hidden. Null when
// no holder is given or no cell can be made.
CItemView* placeSkillIcon(engine::CCNode* holder, const Skill_Info& skill, int tag);

#endif
