#ifndef TESTS_SUPPORT_UI_PROBENODES_H
#define TESTS_SUPPORT_UI_PROBENODES_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCLayerLoader.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "base_nodes/CCNode.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>
#include <vector>

namespace engine {
namespace extension {
class CCNodeLoaderLibrary;
}
} // namespace engine

namespace testsupport {

// What the probe classes heard, in order: kind is "member", "custom", "menu", "control",
// "callfunc", "loaded" or "callback"; `target` is the object asked (or the node told).
struct ProbeEvent {
    std::string kind;
    engine::CCObject* target = nullptr;
    std::string name;
    engine::CCNode* node = nullptr;
    std::string value;
};
std::vector<ProbeEvent>& probeEvents();

// Mixed into the probe layer and node: takes every member and custom property, resolves every
// selector to a recording handler, and records onNodeLoaded. The String custom property
// "probeName" names the object in the records.
class ProbeBinding : public engine::extension::CCBMemberVariableAssigner,
                     public engine::extension::CCBSelectorResolver,
                     public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kSlots = 8;

    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    const std::string& probeName() const { return m_probeName; }
    // The nodes handed over as members, by name.
    engine::CCNode* member(const std::string& name) const;

protected:
    // The node this binding belongs to.
    virtual engine::CCObject* self() = 0;
    // The handler slot of a selector name; -1 when all are taken.
    int slotOf(const std::string& name);
    void fired(int slot);

    std::string m_probeName;
    std::vector<std::string> m_slots;
    std::vector<std::pair<std::string, engine::CCNode*>> m_members;
};

class ProbeLayer : public engine::CCLayer, public ProbeBinding {
public:
    static ProbeLayer* create();
    template <int K>
    void onMenu(engine::CCObject*)
    {
        fired(K);
    }
    template <int K>
    void onControl(engine::CCObject*, unsigned int)
    {
        fired(K);
    }
    template <int K>
    void onCallFunc(engine::CCNode*)
    {
        fired(K);
    }

protected:
    engine::CCObject* self() override { return this; }
};

class ProbeNode : public engine::CCNode, public ProbeBinding {
public:
    static ProbeNode* create();
    template <int K>
    void onMenu(engine::CCObject*)
    {
        fired(K);
    }
    template <int K>
    void onControl(engine::CCObject*, unsigned int)
    {
        fired(K);
    }
    template <int K>
    void onCallFunc(engine::CCNode*)
    {
        fired(K);
    }

protected:
    engine::CCObject* self() override { return this; }
};

// Registers "ProbeLayer" and "ProbeNode" in the library.
void registerProbeLoaders(engine::extension::CCNodeLoaderLibrary* library);
// Registers a probe layer under `className` too, unless the library knows that class: a page's
// layout names its root class after itself.
void registerProbeLayerAs(engine::extension::CCNodeLoaderLibrary* library, const std::string& className);

} // namespace testsupport

#endif
