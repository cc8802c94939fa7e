#ifndef CLASSES_UI_LAYOUT_POPUPS_SHOWPLAYERREWARDEFFECT_H
#define CLASSES_UI_LAYOUT_POPUPS_SHOWPLAYERREWARDEFFECT_H

class CTextOverLapped;
class RewardInfo;

// What a reward bundle gave, as floating texts in the middle of the screen: one green line per
// currency or counter the reward carries (present fields only, whatever their value), then one per
// known item (green) or equipment piece (its quality's colour). Made on the stack and dropped.
// Main thread only.
class CShowPlayerRewardEffect {
public:
    void showWearEffect(const RewardInfo& info);

    // The lines of `info` added to `group`, in the order shown.
    void _showCommonEffect(CTextOverLapped* group, const RewardInfo& info);
    void _showItemEffect(CTextOverLapped* group, const RewardInfo& info);
};

#endif
