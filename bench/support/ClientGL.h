#ifndef BENCH_SUPPORT_CLIENTGL_H
#define BENCH_SUPPORT_CLIENTGL_H

// Headless GL at the client's 640 x 960 with the packaged client resources, fonts and tables,
// for the benchmarks of the game's pages. Header only: the benchmarks that use it link
// battle_fixtures and gl_fixtures.

#include "BattleFixtures.h"
#include "Headless.h"

#include "CCDirector.h"
#include "platform/linux/CCEGLView.h"

#include <cstdio>

namespace benchsupport {

// Once per process: true when the view and resources are ready, else false with a line on
// stderr naming `who`. The caller runs its scene.
inline bool startClientGL(const char* who, const char* clientRoot)
{
    static bool ready = false;
    if (ready) {
        return true;
    }
    if (!testsupport::startHeadlessGL()) {
        std::fprintf(stderr, "%s: no headless GL\n", who);
        return false;
    }
    new testsupport::HarnessApplication();
    engine::CCEGLView* view = testsupport::freshView(640, 960);
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setProjection(engine::kCCDirectorProjection2D);
    testsupport::useClientResources(clientRoot);
    ready = true;
    return true;
}

} // namespace benchsupport

#endif
