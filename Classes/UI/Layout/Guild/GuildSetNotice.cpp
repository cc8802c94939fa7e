/*
 * Adds the notice-specific behaviour to the shared setting input. The field takes the label's
 * font, and a returned text is stored as the notice. Editing resumes from the stored notice. OK
 * sends the notice with the own guild's id only if it is non-empty and within kMaxCharacters. An
 * accepted reply hands the stored notice to the opener through the host reference copied from the
 * page data.
 */
#include "Guild/GuildSetNotice.h"

#include "Guild/GuildPopups.h"
#include "LayoutMember.h"

#include "Common/CommonFunc.h"
#include "pb/ParseBody.h"

#include "Alliance.pb.h"

#include "label_nodes/CCLabelTTF.h"

using namespace engine;
using namespace engine::extension;

CGuildSetNotice* CGuildSetNotice::create()
{
    return createLayoutNode<CGuildSetNotice>();
}

CGuildSetNotice::CGuildSetNotice() : CGuildSettingInput("CGuildSetNotice", "txtNotice", kReply) {}

void CGuildSetNotice::importData(void* data)
{
    m_delegate = hostRefOf<CGuildSetNoticeDelegate>(data);
}

void CGuildSetNotice::styleField(CCEditBox* field)
{
    if (m_pccbLabel != nullptr) {
        field->setFont(m_pccbLabel->getFontName(), static_cast<int>(m_pccbLabel->getFontSize()));
    }
}

std::string CGuildSetNotice::takeText(const std::string& text)
{
    m_notice = text;
    // An empty return shows the hint in the label while the stored notice stays empty, so a later
    // OK stops at the toast instead of sending the hint.
    return m_notice.empty() ? std::string(kHint) : m_notice;
}

void CGuildSetNotice::resumeEditing(CCEditBox* field)
{
    // The player goes on from the notice returned before.
    if (field != nullptr) {
        field->setText(m_notice.c_str());
    }
}

void CGuildSetNotice::send()
{
    if (m_notice.empty()) {
        toast("请输入公告");
        return;
    }
    // Counted within the text's bytes: a notice cut inside a character is not read past its end.
    if (GetTextCount(m_notice.c_str()) > kMaxCharacters) {
        toast("公告不能超过45个字");
        return;
    }
    AllianceNotice request;
    request.set_allianceid(ownGuild().allianceid());
    request.set_notice(m_notice);
    CNetworkCenter::getInstance()->send(kRequest, &request, true, false);
}

bool CGuildSetNotice::replyHasResult(const std::string& body) const
{
    AllianceNoticeRet reply;
    return parseBody(reply, body).status != BodyParse::Damaged && reply.has_result();
}

void CGuildSetNotice::report()
{
    if (CGuildSetNoticeDelegate* host = m_delegate.get()) {
        host->setGuildNotice(m_notice);
    }
}
