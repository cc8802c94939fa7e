#ifndef CLASSES_UI_CROOKIEGUIDE_H
#define CLASSES_UI_CROOKIEGUIDE_H

#include "cocoa/CCGeometry.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

// The two tutorial guides' steps, kept in the settings so they survive restarts: the fight
// guide (1) under key 6, default 0, and the refine guide (2) under key 7, default 1000. Also
// puts the pointing hand (layout "ui_RookieGuid") on a button of some page. One instance for
// the process, never added to the scene. Main thread only.
class CRookieGuide : public engine::CCLayer {
public:
    static constexpr int kFightGuide = 1;
    static constexpr int kRefineGuide = 2;
    static constexpr int kFightGuideStart = 0;
    static constexpr int kRefineGuideStart = 1000;
    static constexpr int kFightGuideDone = 99998;
    static constexpr int kRefineGuideDone = 99999;
    static constexpr int kPointerTag = 10086;

    static CRookieGuide* getInstance();

    // Any other guide reads 0.
    static int getGuidStep(int guide);
    // Any other guide stores nothing; the settings are flushed in every case.
    static void setGuidStep(int guide, int step);

    // The hand at `position` (in the parent's coordinates) as the parent's child with tag
    // 10086, replacing an earlier one; type 0 points down, any other type is turned by 90
    // degrees. A null parent does nothing.
    void setGuidPos(engine::CCPoint position, engine::CCNode* parent, int type);
    void removeRookieGuid(engine::CCNode* node);
    void setGuidView(engine::CCNode* node, bool visible);

private:
    CRookieGuide() = default;
};

#endif
