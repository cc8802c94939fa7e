/*
 * Builds one deterministic battle record through the generated protobuf setters, filling the
 * versus data, the action list and the award in turn. The same index always yields the same
 * record.
 */
#ifndef BENCH_BENCHBATTLE_H
#define BENCH_BENCHBATTLE_H

// The battle record the benchmarks share: ten fighters, a hundred actions of three targets
// each, and an award with drops; index makes the fighter ids differ between records.

#include "Battle.pb.h"

#include <string>

inline BattleInfo makeBattle(int index)
{
    BattleInfo battle;
    battle.set_battletype(1);
    battle.set_battleround(30);
    battle.set_battletime(40);
    battle.set_waittime(5);
    battle.set_fightresult(1);
    BattleInfo::Versus* versus = battle.mutable_battledata();
    for (int pos = 0; pos < 10; pos++) {
        BattleInfo::RoleInfo* role = versus->add_roleinfo();
        // Odd positions get type 3 and even positions type 1.
        role->set_type(pos % 2 ? 3 : 1);
        // The 2^33 offset pushes ids past 32 bits. index * 100 + pos keeps ids apart between
        // records while pos stays under 100; for example, index 2 and pos 3 give 8589934795.
        role->set_id((int64_t{1} << 33) + index * 100 + pos);
        role->set_pos(pos);
        role->set_level(40 + pos);
        // The name is a non-ASCII literal, so string fields carry multibyte text.
        role->set_name("战士" + std::to_string(pos));
        role->set_hp(10000);
        role->set_state(0);
        role->set_monsterbaseid(2000 + pos);
    }
    for (int a = 0; a < 100; a++) {
        BattleInfo::Action* action = versus->add_actions();
        // Rounds run from 1 to 10, with ten actions each.
        action->set_round(a / 10 + 1);
        action->set_type(2);
        action->set_costtime(1);
        action->set_skillid(300 + a % 7);
        BattleInfo::Person* active = action->mutable_active();
        active->set_pos(a % 10);
        active->set_hp(9000);
        active->set_status(0);
        for (int p = 0; p < 3; p++) {
            BattleInfo::Person* passive = action->add_passive();
            // The targets are the next three positions after the actor, wrapping: actor 8 hits 9,
            // 0 and 1.
            passive->set_pos((a + p + 1) % 10);
            // Target hp falls by 10 per action, from 8000 at a = 0 to 7010 at a = 99.
            passive->set_hp(8000 - a * 10);
            passive->set_status(0);
            passive->mutable_effect()->set_effecttype(p % 3);
            passive->mutable_effect()->set_effectvalue(120 + a);
            BattleInfo::BuffInfo* buff = passive->add_buffinfo();
            buff->set_buffid(1);
            buff->set_buffround(2);
        }
    }
    BattleAward* award = battle.mutable_award();
    award->set_coin(1200);
    award->set_exp(3400);
    for (int d = 0; d < 4; d++) {
        DropAward::Item* item = award->mutable_drop()->add_item();
        item->set_itemtype(40001);
        item->set_itemid(5000 + d);
        item->set_itemcount(1);
        // Drops with an even index are marked as bought.
        item->set_isbuy(d % 2 == 0);
        item->set_buysilver(50);
    }
    // The award also holds one chest containing one item.
    DropAward::Treasure* chest = award->mutable_drop()->add_treasure();
    chest->set_baseid(1001);
    chest->set_state(1);
    chest->set_count(1);
    DropAward::Item* content = chest->add_item();
    content->set_itemtype(10000);
    content->set_itemid(1001);
    content->set_itemcount(20);
    content->set_isbuy(false);
    return battle;
}

#endif
