/*
 * Small helpers shared by the guild popups. They push a popup through the scene manager with its
 * page data, set label text and reload sprite pictures while tolerating missing layout nodes,
 * reach the player's own guild record, and name guild offices by number.
 */
#include "Guild/GuildPopups.h"

#include "SceneManager.h"

#include "DataCenter.h"

#include "Alliance.pb.h"

#include "label_nodes/CCLabelTTF.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

CCNode* pushGuildPopup(CCB_ID id, void* data)
{
    return CScenseManager::getInstance()->pushUI(id, ZORDER_INSCENSE_POPUP, SCENSE_NODE_TAG_NONE, data, nullptr);
}

void setLabelString(CCLabelTTF* label, const std::string& text)
{
    if (label != nullptr) {
        label->setString(text.c_str());
    }
}

bool reloadSpriteFile(CCSprite* sprite, const std::string& file)
{
    if (sprite == nullptr) {
        return false;
    }
    // The position is read before initWithFile and put back after it, whether or not the load
    // worked, so reloading never moves the sprite.
    const CCPoint place = sprite->getPosition();
    const bool loaded = sprite->initWithFile(file.c_str());
    sprite->setPosition(place);
    if (!loaded) {
        CCLog("guild: no picture %s", file.c_str());
    }
    return loaded;
}

AllianceInfo& ownGuild()
{
    return *CDataCenter::getInstance()->getGuildData()->getOwnAllianceInfor();
}

const char* guildRoleName(int role, const char* other)
{
    switch (role) {
    case 1:
        return "副会长";
    case 2:
        return "会长";
    default:
        return other;
    }
}
