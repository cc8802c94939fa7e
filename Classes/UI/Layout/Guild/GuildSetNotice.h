#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDSETNOTICE_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDSETNOTICE_H

#include "Guild/GuildSettingInput.h"
#include "HostHandle.h"

#include <string>

// Told of a guild notice the server accepted.
class CGuildSetNoticeDelegate {
public:
    virtual ~CGuildSetNoticeDelegate() = default;
    virtual void setGuildNotice(const std::string& notice) = 0;
};

// The guild notice input, page 67 ("GuildSetAnnouncement"), over the administration popup: a
// typed notice of at most 45 characters sent on 120023; its page data is a
// CHostRef<CGuildSetNoticeDelegate>, copied. No word filter: the server filters.
class CGuildSetNotice : public CGuildSettingInput {
public:
    static constexpr int kRequest = 120023;
    static constexpr int kReply = 120024;
    static constexpr int kMaxCharacters = 45;
    static constexpr const char* kHint = "点击输入新的公会公告";

    static CGuildSetNotice* create();

    void importData(void* data) override;
    const std::string& getNotice() const { return m_notice; }

protected:
    void styleField(engine::extension::CCEditBox* field) override;
    std::string takeText(const std::string& text) override;
    void resumeEditing(engine::extension::CCEditBox* field) override;
    void send() override;
    bool replyHasResult(const std::string& body) const override;
    void report() override;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildSetNotice();

    CHostRef<CGuildSetNoticeDelegate> m_delegate;
    std::string m_notice;
};

#endif
