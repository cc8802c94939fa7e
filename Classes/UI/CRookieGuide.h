#ifndef CLASSES_UI_CROOKIEGUIDE_H
#define CLASSES_UI_CROOKIEGUIDE_H

#include "layers_scenes_transitions_nodes/CCLayer.h"

// The two tutorial guides' steps, kept in the settings so they survive restarts: the fight
// guide (1) under key 6, default 0, and the refine guide (2) under key 7, default 1000. One
// instance for the process, never added to the scene. Main thread only.
class CRookieGuide : public engine::CCLayer {
public:
    static constexpr int kFightGuide = 1;
    static constexpr int kRefineGuide = 2;
    static constexpr int kFightGuideStart = 0;
    static constexpr int kRefineGuideStart = 1000;

    static CRookieGuide* getInstance();

    // Any other guide reads 0.
    static int getGuidStep(int guide);
    // Any other guide stores nothing; the settings are flushed in every case.
    static void setGuidStep(int guide, int step);

private:
    CRookieGuide() = default;
};

#endif
