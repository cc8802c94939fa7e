#ifndef TESTS_SUPPORT_UI_SCENEMANAGERTESTACCESS_H
#define TESTS_SUPPORT_UI_SCENEMANAGERTESTACCESS_H

#include "SceneManager.h"

// Each test starts with a scene of its own; the game never drops the manager. Global, as the
// manager names it its friend.
struct SceneManagerTestAccess {
    static void reset()
    {
        if (CScenseManager::m_pInstance != nullptr) {
            CScenseManager::m_pInstance->removeAllUIs();
        }
        delete CScenseManager::m_pInstance;
        CScenseManager::m_pInstance = nullptr;
    }
};

#endif
