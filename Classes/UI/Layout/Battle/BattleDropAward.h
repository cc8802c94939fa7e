#ifndef CLASSES_UI_LAYOUT_BATTLE_BATTLEDROPAWARD_H
#define CLASSES_UI_LAYOUT_BATTLE_BATTLEDROPAWARD_H

#include "Battle.pb.h"

#include "base_nodes/CCNode.h"

#include <string>
#include <vector>

// Turns a fight's drops into battle-log lines: the loose items summed up by quality and name,
// and the chests found, opened or left. Counts from the server are summed in 64 bits and
// clamped to the int range before they are printed. Main thread only.
class CBattleDropAward : public engine::CCNode {
public:
    static CBattleDropAward* create();

    std::vector<std::string> createDropItemLog(const DropAward& drop);
    std::vector<std::string> createDropTreasureLog(const DropAward& drop);
};

#endif
