#ifndef CLASSES_UI_LAYOUT_MAIN_BATTLEINTENT_H
#define CLASSES_UI_LAYOUT_MAIN_BATTLEINTENT_H

#include <cstdint>
#include <string>

// The battle page's page data (startLayer(54, &intent)): type 1 shows the battle log, type 2
// the world chat, type 4 a private chat with the player named by the other fields.
struct _Battle_Intent {
    int type = 0;
    int64_t playerId = 0;
    int level = 0;
    int sex = 0;
    int race = 0;
    std::string name;
};

// The payload of event 25: each set bit of the mask (1 coins, 2 diamonds, 4 experience)
// announces its number.
struct BATTLE_AWARD_NOTIFY {
    int mask = 0;
    int coin = 0;
    int golden = 0;
    int experience = 0;
};

// What the main scene asks of the battle page, which lives in a library above it.
class CBattlePageView {
public:
    virtual ~CBattlePageView() = default;
    // Shows the battle log instead of the chat.
    virtual void challengeView() = 0;
};

#endif
