#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMEMBERMSGDELEGATE_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARMEMBERMSGDELEGATE_H

// The opener of the three-team line-up (the city view) hears through this when the player
// closes it, so it can ask again whether the teams are now full.
class CGuildWarMemberMsgDelegate {
public:
    virtual ~CGuildWarMemberMsgDelegate() = default;
    virtual void closeGuildMemeberMsg() = 0;
};

#endif
