#ifndef CLASSES_UI_LAYOUT_GUILD_GUILDPOPUPS_H
#define CLASSES_UI_LAYOUT_GUILD_GUILDPOPUPS_H

#include "CCBGlobalDefine.h"
#include "HostHandle.h"
#include "LayoutMember.h"
#include "TableGridView.h"

#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "base_nodes/CCNode.h"

#include <string>

class AllianceInfo;

namespace engine {
class CCLabelTTF;
class CCSprite;
} // namespace engine

// What the guild's popups share: how they are pushed, how they learn their opener and how their
// lists hand out cells.

// Pushes a guild popup over the scene (z-order 3, no tag, no owner) with DATA as its page data.
engine::CCNode* pushGuildPopup(CCB_ID id, void* data);

// An opener hands its popup a CHostRef<T> as the page data; the popup copies it at once. Null
// data gives an empty reference: no host is told anything.
template <class T>
CHostRef<T> hostRefOf(void* data)
{
    return data != nullptr ? *static_cast<const CHostRef<T>*>(data) : CHostRef<T>();
}

// Pushes a popup with a weak reference to HOST as its page data.
template <class T>
engine::CCNode* pushGuildPopupFor(CCB_ID id, const CHostAnchor<T>& host)
{
    CHostRef<T> ref = host.ref();
    return pushGuildPopup(id, &ref);
}

// Sets the text of a layout label that may be missing. Player-written texts go here as they
// are, never through a format.
void setLabelString(engine::CCLabelTTF* label, const std::string& text);

// Loads SPRITE again from the picture FILE, keeping its place; a missing file leaves it as it was.
bool reloadSpriteFile(engine::CCSprite* sprite, const std::string& file);

// The player's own guild record in the guild store.
AllianceInfo& ownGuild();

// A guild office as the guild shows it: 1 "副会长", 2 "会长", else OTHER.
const char* guildRoleName(int role, const char* other);

#endif
