#ifndef CLASSES_UI_LAYOUT_BATTLEPAGE_RECENTSPEECHLIST_H
#define CLASSES_UI_LAYOUT_BATTLEPAGE_RECENTSPEECHLIST_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One speaker offered by the recent-speech popup (page 116).
struct _RecentSpeechItemInfo {
    int64_t playerId = 0;
    int race = 0;
    int sex = 0;
    int level = 0;
    bool hasNewMessage = false;
    std::string name;
};

// The recent-speech popup's page data: the tab to show and the speakers per chat channel.
struct _RecentSpeechInfo {
    int channel = 0;
    std::map<int, std::vector<_RecentSpeechItemInfo>> lists;
};

// Hears the popup's choice of a private-chat partner.
class CRecentSpeechListPopupDelegate {
public:
    virtual ~CRecentSpeechListPopupDelegate() = default;
    virtual void onRecentSpeechPersonalChat(long long playerId, std::string name) = 0;
};

#endif
