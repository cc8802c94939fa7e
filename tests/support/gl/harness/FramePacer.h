#ifndef TESTS_SUPPORT_GL_FRAMEPACER_H
#define TESTS_SUPPORT_GL_FRAMEPACER_H

#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"

namespace engine {

// The director's frame in its two halves, for tests that step many frames. In the engine's
// namespace, as the director names it its friend.
struct DirectorTestAccess {
    static void advance(CCDirector* director) { director->advanceFrame(); }
    static void render(CCDirector* director) { director->renderFrame(); }
};

} // namespace engine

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
        if (++m_undrawn >= m_drawEvery || !skippable(director)) {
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
        if (skippable(director)) {
            engine::DirectorTestAccess::render(director);
        }
        m_undrawn = 0;
    }

private:
    static bool skippable(engine::CCDirector* director)
    {
        auto* linked = dynamic_cast<engine::CCDisplayLinkDirector*>(director);
        return linked != nullptr && !linked->isInvalid() && !linked->isPurgeRequested() &&
               linked->getOpenGLView() != nullptr;
    }

    int m_drawEvery;
    int m_undrawn = 0;
};

} // namespace testsupport

#endif
