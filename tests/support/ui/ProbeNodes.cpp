/*
 * Implements probe layers and nodes that record every binding call the layout reader makes on them
 * into one process-wide list of ProbeEvent. Each distinct selector name is given a handler slot,
 * up to kSlots. The slot number picks one instance of a templated handler, so when that handler
 * later fires it records a "callback" event under the selector name it was resolved for.
 * ProbeLoader lets the reader create the probes when it meets the registered class names. Events
 * build up in the static vector from probeEvents, and nothing in this file clears it.
 */
#include "ProbeNodes.h"

#include "CCBReader/CCBValue.h"
#include "CCBReader/CCNodeLoaderLibrary.h"

#include <utility>

using namespace engine;
using namespace engine::extension;

namespace testsupport {

namespace {
std::string valueText(CCBValue* value)
{
    switch (value->getType()) {
    case kIntValue:
        return std::to_string(value->getIntValue());
    case kFloatValue:
        return std::to_string(value->getFloatValue());
    case kBoolValue:
        return value->getBoolValue() ? "true" : "false";
    case kUnsignedCharValue:
        return std::to_string(value->getByteValue());
    default:
        return value->getStringValue();
    }
}

// Handler K of the probe class T, for each of the three kinds.
template <typename T, int... K>
SEL_MenuHandler menuSlot(int slot, std::integer_sequence<int, K...>)
{
    // The pack expansion builds kSlots member pointers, onMenu<0> through onMenu<kSlots-1>.
    // Indexing by slot returns the handler whose template argument equals the slot, so when it
    // fires it reports that same slot to fired(). Callers pass only slots that slotOf did not
    // return as -1.
    const SEL_MenuHandler handlers[] = {static_cast<SEL_MenuHandler>(&T::template onMenu<K>)...};
    return handlers[slot];
}
template <typename T, int... K>
SEL_CCControlHandler controlSlot(int slot, std::integer_sequence<int, K...>)
{
    const SEL_CCControlHandler handlers[] = {static_cast<SEL_CCControlHandler>(&T::template onControl<K>)...};
    return handlers[slot];
}
template <typename T, int... K>
SEL_CallFuncN callFuncSlot(int slot, std::integer_sequence<int, K...>)
{
    const SEL_CallFuncN handlers[] = {static_cast<SEL_CallFuncN>(&T::template onCallFunc<K>)...};
    return handlers[slot];
}

// A loader of Base's kind whose node creation returns T::create(), so the reader applies Base's
// properties to a probe object.
template <typename T, typename Base>
class ProbeLoader : public Base {
public:
    static ProbeLoader* loader()
    {
        auto* loader = new ProbeLoader();
        loader->autorelease();
        return loader;
    }

protected:
    CCNode* createCCNode(CCNode*, CCBReader*) override { return T::create(); }
};

// On a failed init the new object is deleted and null is returned; otherwise it is autoreleased
// before it is handed out.
template <typename T>
T* createProbe()
{
    T* probe = new T();
    if (!probe->init()) {
        delete probe;
        return nullptr;
    }
    probe->autorelease();
    return probe;
}
} // namespace

std::vector<ProbeEvent>& probeEvents()
{
    // A function-local static, so it exists on first use and lasts for the whole process, across
    // tests.
    static std::vector<ProbeEvent> events;
    return events;
}

bool ProbeBinding::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    probeEvents().push_back({"member", pTarget, pMemberVariableName, pNode, {}});
    // Members are stored in arrival order and duplicates are kept; member() returns the first
    // entry with a matching name.
    m_members.emplace_back(pMemberVariableName, pNode);
    return true;
}

bool ProbeBinding::onAssignCCBCustomProperty(CCObject* pTarget, const char* pMemberVariableName, CCBValue* pCCBValue)
{
    const std::string value = valueText(pCCBValue);
    // Only "probeName" is kept. Its text, whatever the value type, becomes the name of the later
    // "loaded" event.
    if (std::string(pMemberVariableName) == "probeName") {
        m_probeName = value;
    }
    probeEvents().push_back({"custom", pTarget, pMemberVariableName, nullptr, value});
    return true;
}

// A linear search gives a name it has seen before its earlier slot, so the names "a", "b", "a" get
// slots 0, 1, 0 and share handlers. Once kSlots names are stored, any new name gets -1.
int ProbeBinding::slotOf(const std::string& name)
{
    for (size_t i = 0; i < m_slots.size(); i++) {
        if (m_slots[i] == name) {
            return static_cast<int>(i);
        }
    }
    if (m_slots.size() >= static_cast<size_t>(kSlots)) {
        return -1;
    }
    m_slots.push_back(name);
    return static_cast<int>(m_slots.size()) - 1;
}

void ProbeBinding::fired(int slot)
{
    // The event's target is self(), not the sender the handler received, and its name is the
    // selector name stored for the slot.
    probeEvents().push_back({"callback", self(), m_slots[static_cast<size_t>(slot)], nullptr, {}});
}

namespace {
template <typename T>
T* probeOf(CCObject* target)
{
    return dynamic_cast<T*>(target);
}
} // namespace

SEL_MenuHandler ProbeBinding::onResolveCCBCCMenuItemSelector(CCObject* pTarget, const char* pSelectorName)
{
    probeEvents().push_back({"menu", pTarget, pSelectorName, nullptr, {}});
    const int slot = slotOf(pSelectorName);
    if (slot < 0) {
        return nullptr;
    }
    // The member pointer must belong to the dynamic class of this probe, so the choice follows
    // self() and not pTarget.
    if (probeOf<ProbeLayer>(self()) != nullptr) {
        return menuSlot<ProbeLayer>(slot, std::make_integer_sequence<int, kSlots>());
    }
    return menuSlot<ProbeNode>(slot, std::make_integer_sequence<int, kSlots>());
}

SEL_CallFuncN ProbeBinding::onResolveCCBCCCallFuncSelector(CCObject* pTarget, const char* pSelectorName)
{
    probeEvents().push_back({"callfunc", pTarget, pSelectorName, nullptr, {}});
    const int slot = slotOf(pSelectorName);
    if (slot < 0) {
        return nullptr;
    }
    if (probeOf<ProbeLayer>(self()) != nullptr) {
        return callFuncSlot<ProbeLayer>(slot, std::make_integer_sequence<int, kSlots>());
    }
    return callFuncSlot<ProbeNode>(slot, std::make_integer_sequence<int, kSlots>());
}

SEL_CCControlHandler ProbeBinding::onResolveCCBCCControlSelector(CCObject* pTarget, const char* pSelectorName)
{
    probeEvents().push_back({"control", pTarget, pSelectorName, nullptr, {}});
    const int slot = slotOf(pSelectorName);
    if (slot < 0) {
        return nullptr;
    }
    if (probeOf<ProbeLayer>(self()) != nullptr) {
        return controlSlot<ProbeLayer>(slot, std::make_integer_sequence<int, kSlots>());
    }
    return controlSlot<ProbeNode>(slot, std::make_integer_sequence<int, kSlots>());
}

void ProbeBinding::onNodeLoaded(CCNode* pNode, CCNodeLoader* /*pNodeLoader*/)
{
    // The name is empty unless a "probeName" property arrived before loading finished.
    probeEvents().push_back({"loaded", pNode, m_probeName, pNode, {}});
}

CCNode* ProbeBinding::member(const std::string& name) const
{
    for (const auto& entry : m_members) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return nullptr;
}

ProbeLayer* ProbeLayer::create()
{
    return createProbe<ProbeLayer>();
}

ProbeNode* ProbeNode::create()
{
    return createProbe<ProbeNode>();
}

void registerProbeLoaders(CCNodeLoaderLibrary* library)
{
    library->registerCCNodeLoader("ProbeLayer", ProbeLoader<ProbeLayer, CCLayerLoader>::loader());
    library->registerCCNodeLoader("ProbeNode", ProbeLoader<ProbeNode, CCNodeLoader>::loader());
}

void registerProbeLayerAs(CCNodeLoaderLibrary* library, const std::string& className)
{
    // An empty class name is ignored, and an existing registration under the name is left in
    // place.
    if (!className.empty() && library->getCCNodeLoader(className.c_str()) == nullptr) {
        library->registerCCNodeLoader(className.c_str(), ProbeLoader<ProbeLayer, CCLayerLoader>::loader());
    }
}

} // namespace testsupport
