#ifndef ENGINE_CCDIRECTORFRAMES_H
#define ENGINE_CCDIRECTORFRAMES_H

#include "CCDirector.h"

namespace engine {

// The director's frame in its two halves (the director names this struct its friend), for runs
// that step many frames on a virtual clock and look at few of them: the tests' frame pacer and
// the headless driver. Rasterising on a software GL driver is most of such a run's time, and
// timers, actions and the scene switch do not depend on drawing.
struct DirectorTestAccess {
    // The frame's time, timers, actions and scene switch, without drawing.
    static void advance(CCDirector* director) { director->advanceFrame(); }
    // The frame's clear and drawing of the present state.
    static void render(CCDirector* director) { director->renderFrame(); }
    // False when the next frame must be a whole one: the director purges or has ended, or has no view.
    static bool canSkipDrawing(CCDirector* director)
    {
        auto* linked = dynamic_cast<CCDisplayLinkDirector*>(director);
        return linked != nullptr && !linked->isInvalid() && !linked->isPurgeRequested() &&
               linked->getOpenGLView() != nullptr;
    }
};

} // namespace engine

#endif
