/*
 * Builds the protobuf reply bodies that a fake game server sends for a login scenario, and checks
 * and prints message bodies. A request is answered by its id: a fresh message is filled from the
 * LoginScenario and serialized without the required-field check, and the reply id is one above the
 * request id. A player profile starts from a complete default set in servedPlayer and then takes
 * the scenario's text-format lines on top. Later answers succeed only if every one of those lines
 * parses, which is why addPlayerField checks each line before keeping it.
 */
#include "LoginScenario.h"

#include "pb/MessageText.h"

#include "Battle.pb.h"
#include "Equip.pb.h"
#include "Pet.pb.h"
#include "Player.pb.h"
#include "Props.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

#include <chrono>
#include <memory>

namespace fakenet {

namespace {

bool readPlayerText(const std::string& text, PlayerInfo& info, std::string* error)
{
    google::protobuf::TextFormat::Parser parser;
    // Partial messages are allowed so that a single "field: value" line, which leaves required
    // fields unset, still parses.
    parser.AllowPartialMessage(true);
    // Merging keeps the fields already set on info, so callers can fill in defaults first and let
    // the text override them.
    if (!parser.MergeFromString(text, &info)) {
        if (error != nullptr) {
            *error = "not a PlayerInfo field in text format";
        }
        return false;
    }
    return true;
}

// Every required field set, so a client reading it strictly sees a whole profile.
bool servedPlayer(const LoginScenario& scenario, PlayerInfo& info)
{
    info.set_playerid(10001);
    info.set_golden(100);
    info.set_silver(1000);
    info.set_viplevel(0);
    info.set_smeltvalue(0);
    info.set_race(1);
    info.set_sex(1);
    info.set_name("勇者");
    info.set_level(scenario.level);
    info.set_exp(0);
    info.set_fight(100);
    info.set_pocketsize(50);
    info.set_upexp(100);
    info.set_mapid(1);
    info.set_maxmapid(1);
    info.set_fightbosscount(0);
    info.set_bossbuycount(0);
    info.set_strengthitemcount(0);
    info.set_onlinestep(0);
    info.set_fastfighttimes(0);
    info.set_isplangrow(0);
    info.set_sevensignisend(0);
    // The text is merged last, so its lines win over these defaults: with level 10 and a line
    // "level: 30", the profile says 30.
    return readPlayerText(scenario.playerText, info, nullptr);
}

} // namespace

bool scenarioAnswer(const LoginScenario& scenario, int commandId, int& replyId, std::string& body)
{
    body.clear();
    // This is set before the switch, so it holds commandId + 1 (20001 gives 20002) even when false
    // is returned.
    replyId = commandId + 1;
    switch (commandId) {
    case 20001: {
        OPLoginRet reply;
        reply.set_status(scenario.status);
        // Only status 1 carries a profile; any other status sends just the status and the optional
        // version.
        if (scenario.status == 1 && !servedPlayer(scenario, *reply.mutable_playerinfo())) {
            return false;
        }
        if (scenario.hasVersion) {
            reply.set_version(scenario.version);
        }
        // Partial serialization does not refuse the message when required fields are unset.
        return reply.SerializePartialToString(&body);
    }
    case 20003: {
        OPPlayerCreateRet reply;
        reply.set_status(0);
        if (!servedPlayer(scenario, *reply.mutable_playerinfo())) {
            return false;
        }
        return reply.SerializePartialToString(&body);
    }
    case 20009: {
        OPHeartRet reply;
        reply.set_time(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
        return reply.SerializePartialToString(&body);
    }
    case 40001: {
        OPPropsInfoRet reply;
        // Creating the empty submessage makes the field present in the bytes, which leaving it
        // untouched would not.
        reply.mutable_hppropsinfosync();
        return reply.SerializePartialToString(&body);
    }
    case 60001: {
        OPEquipInfoRet reply;
        reply.mutable_opequipinfosync()->set_version(1);
        return reply.SerializePartialToString(&body);
    }
    case 20011: {
        OPGetJobPointInfoRet reply;
        reply.set_surpluspoint(0);
        return reply.SerializePartialToString(&body);
    }
    case 30015: {
        // The battle page asks for its settings on entering the game: none are set.
        OPFightSetInfoRet reply;
        return reply.SerializePartialToString(&body);
    }
    case 50001: {
        OPPetInfoRet reply;
        reply.set_fightvalue(0);
        reply.set_level(1);
        reply.set_status(0);
        return reply.SerializePartialToString(&body);
    }
    default:
        return false;
    }
}

int servedLevel(const LoginScenario& scenario)
{
    PlayerInfo info;
    // When the player text does not parse, the scenario's own level is reported instead.
    return servedPlayer(scenario, info) ? info.level() : scenario.level;
}

bool addPlayerField(LoginScenario& scenario, const std::string& field, const std::string& value, std::string& error)
{
    const std::string line = field + ": " + value + "\n";
    PlayerInfo probe;
    // Parsing into a throwaway message keeps a failing line out of playerText, so scenarioAnswer
    // never meets it.
    if (!readPlayerText(line, probe, &error)) {
        return false;
    }
    scenario.playerText += line;
    return true;
}

bool bodyAsText(int commandId, const std::string& body, std::string& text)
{
    text.clear();
    // This is null when the catalogue has no type for the id, which returns false below just as
    // unreadable bytes do.
    std::unique_ptr<google::protobuf::Message> message = newMessageOf(messageTypeOfCommand(commandId));
    if (!message || !message->ParsePartialFromString(body)) {
        return false;
    }
    text = messageTextLine(*message);
    return true;
}

} // namespace fakenet
