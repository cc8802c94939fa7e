#ifndef TESTS_SUPPORT_GL_FRAMEPACER_H
#define TESTS_SUPPORT_GL_FRAMEPACER_H

#include "CCDirectorFrames.h"
#include "cocoa/CCAutoreleasePool.h"

namespace testsupport {

// Frames for a test that steps many of them. Rasterising on llvmpipe is most of a page test's
// time, and most frames are never looked at: every `drawEvery`-th frame is a whole one, the
// others run the timers, actions and scene switch without drawing. settle() draws the present
// state when the last frame was not drawn, so what a test then reads back is a drawn frame of
// the state it checks. A frame that purges or follows an ended director is always a whole one.
class FramePacer {
public:
    explicit FramePacer(int drawEvery = 4) : m_drawEvery(drawEvery < 1 ? 1 : drawEvery) {}

    void next()
    {
        engine::CCDirector* director = engine::CCDirector::sharedDirector();
        if (++m_undrawn >= m_drawEvery || !engine::DirectorTestAccess::canSkipDrawing(director)) {
            director->mainLoop();
            m_undrawn = 0;
            return;
        }
        engine::DirectorTestAccess::advance(director);
        engine::CCPoolManager::sharedPoolManager()->pop();
    }

    // A whole frame was run by other means.
    void drawn() { m_undrawn = 0; }

    void settle()
    {
        if (m_undrawn == 0 || !engine::CCDirector::hasSharedDirector()) {
            m_undrawn = 0;
            return;
        }
        engine::CCDirector* director = engine::CCDirector::sharedDirector();
        if (engine::DirectorTestAccess::canSkipDrawing(director)) {
            engine::DirectorTestAccess::render(director);
        }
        m_undrawn = 0;
    }

private:
    int m_drawEvery;
    int m_undrawn = 0;
};

} // namespace testsupport

#endif
