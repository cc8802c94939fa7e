#ifndef TESTS_SUPPORT_UI_SCENEMANAGERTESTACCESS_H
#define TESTS_SUPPORT_UI_SCENEMANAGERTESTACCESS_H

#include "SceneManager.h"

// Each test starts with a scene of its own; the game never drops the manager.
struct SceneManagerTestAccess {
    static void reset() { CScenseManager::purgeInstance(); }
};

#endif
