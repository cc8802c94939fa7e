#pragma once
// Equipment records for the equipment pages' tests: pieces with attributes and sockets, and the
// store filled with them.

#include "DataCenter.h"

#include "Equip.pb.h"
#include "Props.pb.h"

#include <initializer_list>

namespace clienttest {

inline EquipInfo pieceOf(long long id, int baseId, int status = 0, int score = 0)
{
    EquipInfo piece;
    piece.set_equipid(id);
    piece.set_baseid(baseId);
    piece.set_strength(0);
    piece.set_score(score);
    piece.set_status(status);
    piece.set_godlyattrid(0);
    piece.set_starlevel(0);
    piece.set_starexp(0);
    piece.set_petid(0);
    return piece;
}

inline EquipAttr* addAttr(EquipInfo& piece, int grade, int id, int value)
{
    EquipAttr* attr = piece.add_attrinfos();
    attr->set_attrgrade(grade);
    attr->mutable_attrdata()->set_attrid(id);
    attr->mutable_attrdata()->set_attrvalue(value);
    return attr;
}

// One socket per entry, positions from 1: below 0 closed, 0 open, above 0 that gem.
inline void addSockets(EquipInfo& piece, std::initializer_list<int> gems)
{
    int pos = 1;
    for (int gem : gems) {
        GemInfo* socket = piece.add_geminfos();
        socket->set_pos(pos++);
        socket->set_gemitemid(gem);
    }
}

// Replaces what the store holds.
inline void storePieces(std::initializer_list<EquipInfo> pieces)
{
    google::protobuf::RepeatedPtrField<EquipInfo> all;
    for (const EquipInfo& piece : pieces) {
        *all.Add() = piece;
    }
    CDataCenter::getInstance()->getEquipDataCenter()->copyFrom(all);
}

// The 60002 reply that serves these pieces.
inline OPEquipInfoRet servedPieces(std::initializer_list<EquipInfo> pieces)
{
    OPEquipInfoRet reply;
    OPEquipInfoSync* sync = reply.mutable_opequipinfosync();
    sync->set_version(1);
    for (const EquipInfo& piece : pieces) {
        *sync->add_equipinfos() = piece;
    }
    return reply;
}

// One owned stack of a prop.
inline PropsInfo propStack(long long id, int propsId, int count)
{
    PropsInfo info;
    info.set_id(id);
    info.set_propsid(propsId);
    info.set_count(count);
    info.set_level(1);
    info.set_status(0);
    return info;
}

// Replaces every owned prop.
inline void storeProps(std::initializer_list<PropsInfo> props)
{
    google::protobuf::RepeatedPtrField<PropsInfo> all;
    for (const PropsInfo& info : props) {
        *all.Add() = info;
    }
    CDataCenter::getInstance()->getPropsDataCenter()->copyFrom(all);
}

// Sets the coins owned to `amount` through the player store's own changes.
inline void setCoins(long long amount)
{
    CPlayerData* me = CDataCenter::getInstance()->getPlayerDataCenter();
    const long long now = me->getSilver();
    if (amount > now) {
        me->increaseSilver(amount - now);
    } else if (amount < now) {
        me->decreaseSilver(now - amount);
    }
}

} // namespace clienttest
