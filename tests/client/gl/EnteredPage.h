#pragma once

#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <utility>
#include <vector>

// A stand-in page that records the tag and z-order it had each time it entered the scene; one
// record list per Name.
template <typename Name>
class EnteredPage : public engine::CCLayer {
public:
    static EnteredPage* create()
    {
        auto* page = new EnteredPage();
        page->init();
        page->autorelease();
        return page;
    }
    void onEnter() override
    {
        engine::CCLayer::onEnter();
        entered.push_back({getTag(), getZOrder()});
    }
    static inline std::vector<std::pair<int, int>> entered;
};
