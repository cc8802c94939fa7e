#include "Guild/GuildSetFight.h"

#include "Guild/GuildPopups.h"
#include "LayoutMember.h"

#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

using namespace engine;
using namespace engine::extension;

CGuildSetFight* CGuildSetFight::create()
{
    return createLayoutNode<CGuildSetFight>();
}

CGuildSetFight::CGuildSetFight() : CGuildSettingInput("CGuildSetFight", "fightValue", kReply) {}

void CGuildSetFight::importData(void* data)
{
    m_delegate = hostRefOf<CGuildSetFightDelegate>(data);
}

int CGuildSetFight::parseFight(const std::string& text)
{
    // A desktop keyboard is not held to digits; a number past the field's range is no value
    // rather than the clamped end of the range.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno == ERANGE || end == text.c_str() || value > INT_MAX || value < INT_MIN) {
        return 0;
    }
    return static_cast<int>(value);
}

void CGuildSetFight::styleField(CCEditBox* field)
{
    field->setInputMode(INPUT_MODE_NUMBERS);
}

std::string CGuildSetFight::takeText(const std::string& text)
{
    m_fight = parseFight(text);
    // The label keeps the text as typed, leading zeros and all.
    return m_fight != 0 ? text : std::string(kHint);
}

void CGuildSetFight::send()
{
    if (m_fight == 0) {
        toast("请输入战力值");
        return;
    }
    AllianceSetFight request;
    request.set_allianceid(ownGuild().allianceid());
    request.set_fight(m_fight);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

bool CGuildSetFight::replyHasResult(const std::string& body) const
{
    AllianceSetFightRet reply;
    return parseBody(reply, body).status != BodyParse::Damaged && reply.has_result();
}

void CGuildSetFight::report()
{
    if (CGuildSetFightDelegate* host = m_delegate.get()) {
        host->setGuildFight(m_fight);
    }
}
