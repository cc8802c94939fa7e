/*
 * Shared by the arena's opponent and ranking rows: placing a rich award label over a layout label,
 * filling one row's labels and icon from a record, and opening a player's profile or an NPC toast.
 */
#include "Arena/ArenaRowView.h"

#include "Account/CRankinglistRankContent.h"
#include "Guild/GuildPopups.h"
#include "LayoutMember.h"
#include "SceneManager.h"
#include "TSToast.h"

#include "Common/CommonFunc.h"

#include "RichControls/CCHTMLLabel.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using engine::extension::CCHTMLLabel;

CCHTMLLabel* createAwardLabelBeside(CCLabelTTF* place)
{
    // The new label is added as PLACE's sibling, so an unparented PLACE leaves nowhere to put it.
    if (place == nullptr || place->getParent() == nullptr) {
        return nullptr;
    }
    const CCSize preferred(place->getDimensions().width, place->getFontSize());
    // Created empty; the row later fills it with markup.
    CCHTMLLabel* label = CCHTMLLabel::createWithString("", preferred, "default");
    if (label == nullptr) {
        return nullptr;
    }
    label->setPosition(place->getPosition());
    label->setAnchorPoint(place->getAnchorPoint());
    place->getParent()->addChild(label);
    return label;
}

std::string showArenaRowFacts(const AreanFightInfo& info, CCSprite* icon, CCLabelTTF* level, CCLabelTTF* name,
                              CCLabelTTF* rank, CCLabelTTF* power)
{
    const std::string portrait = CRankinglistRankContent::portraitOf(info);
    // An empty portrait leaves the icon's current image.
    if (!portrait.empty() && icon != nullptr) {
        reloadSpriteFile(icon, portrait);
    }
    setLabelText(level, FormatString("Lv.%d", info.level()));
    // The name is the player's own: set as it stands, never as a format, and kept to its column.
    setLabelStringWithin(name, CRankinglistRankContent::nameText(info), kArenaNameWidth);
    // Rank and fight are plain numbers; only the name goes through the width-limited setter.
    setLabelText(rank, FormatString("%d", info.rank()));
    setLabelText(power, FormatString("%d", info.fightvalue()));
    return portrait;
}

void openArenaProfile(const AreanFightInfo& info, long long& idSlot)
{
    // NPC rows have no profile: a toast, and the slot is left unchanged.
    if (info.type() == CRankinglistRankContent::kNpcRow) {
        TSToast::showToast(CRankinglistRankContent::kNpcToast, CRankinglistRankContent::kNpcToastSeconds,
                           ccc3(255, 255, 255));
        return;
    }
    // The id goes into the caller's slot before the push, because the popup is handed the slot's
    // address.
    idSlot = info.playerid();
    CScenseManager::getInstance()->pushUIById(CCB_ID_ARENA_VIEW_EQUIPMENT_POP_UP, &idSlot, nullptr);
}
