#ifndef CLASSES_UI_LAYOUT_REPLAY_LOADLAYERCCB_H
#define CLASSES_UI_LAYOUT_REPLAY_LOADLAYERCCB_H

#include "CCBGlobalDefine.h"

#include "CCBReader/CCBAnimationManager.h"
#include "CCBReader/CCBReader.h"
#include "CCBReader/CCNodeLoaderLibrary.h"
#include "base_nodes/CCNode.h"

#include <string>
#include <utility>

// Reads one layout outside the page table: its root class, named like the layout, is built as a
// T; the other nodes by the stock loaders. The reader and its library are its own, so the shared
// library's loaders stay as they are. Meant to be used once and dropped. Main thread only.
template <typename T>
class CLoadLayerCCB {
public:
    explicit CLoadLayerCCB(std::string name) : m_name(std::move(name)) {}

    // The root node of "<name>.ccbi", autoreleased and without parent, or null when the file
    // can't be read. The manager handed out through `manager` (null with no root) is also held
    // by the frame's pool: it outlives the reader to the end of the frame whatever becomes of
    // the root.
    engine::CCNode* getNodeByCCB(engine::extension::CCBAnimationManager** manager, engine::CCObject* owner)
    {
        using namespace engine::extension;
        CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary();
        library->registerCCNodeLoader(m_name.c_str(), CLayerTemplateLoader<T>::loader());
        auto* reader = new CCBReader(library, nullptr, nullptr, nullptr);
        engine::CCNode* node = reader->readNodeGraphFromFile((m_name + ".ccbi").c_str(), owner);
        if (manager != nullptr) {
            *manager = node != nullptr ? reader->getAnimationManager() : nullptr;
            if (*manager != nullptr) {
                (*manager)->retain();
                (*manager)->autorelease();
            }
        }
        reader->release();
        return node;
    }

private:
    std::string m_name;
};

#endif
