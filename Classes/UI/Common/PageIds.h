#ifndef CLASSES_UI_COMMON_PAGEIDS_H
#define CLASSES_UI_COMMON_PAGEIDS_H

// Page ids, scene z-orders and scene tags for code outside the page framework: the scene
// manager's header holds the one definition of the z-orders and tags.

#include "CCBGlobalDefine.h"
#include "SceneManager.h"

#endif
