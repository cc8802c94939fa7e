#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDSETFIGHT_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDSETFIGHT_H

#include "Guild/GuildSettingInput.h"
#include "HostHandle.h"

#include <string>

// Told of a join-fight limit the server accepted.
class CGuildSetFightDelegate {
public:
    virtual ~CGuildSetFightDelegate() = default;
    virtual void setGuildFight(int fight) = 0;
};

// The join-fight limit input, page 66 ("GuildSetRestriction"), over the administration popup:
// a typed number sent on 120021; its page data is a CHostRef<CGuildSetFightDelegate>, copied.
class CGuildSetFight : public CGuildSettingInput {
public:
    static constexpr int kRequest = 120021;
    static constexpr int kReply = 120022;
    static constexpr const char* kHint = "点击输入战力数值";

    static CGuildSetFight* create();

    void importData(void* data) override;

    // The number a typed text starts with: leading blanks, a sign, then the digits; 0 for a
    // text without one or a number outside the 32-bit range.
    static int parseFight(const std::string& text);
    int getFight() const { return m_fight; }

protected:
    void styleField(engine::extension::CCEditBox* field) override;
    std::string takeText(const std::string& text) override;
    void send() override;
    bool replyHasResult(const std::string& body) const override;
    void report() override;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildSetFight();

    CHostRef<CGuildSetFightDelegate> m_delegate;
    int m_fight = 0;
};

#endif
