#ifndef EXTENSIONS_RICHCONTROLS_CCRICHOVERLAY_H
#define EXTENSIONS_RICHCONTROLS_CCRICHOVERLAY_H

#include "RichControls/CCRichProtocols.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {
namespace extension {

class REleHTMLTouchable;

// Told about taps and drags on a rich node's links and buttons. The overlay owns registered
// handlers and deletes them through this interface, hence the virtual destructor.
class IRichEventHandler {
public:
    virtual ~IRichEventHandler() {}

    virtual void onClick(IRichNode* root, IRichElement* element, int id) = 0;
    virtual void onMoved(IRichNode* root, IRichElement* element, int id, const CCPoint& location,
                         const CCPoint& delta) = 0;
};

// The layer over a rich node's text: parent of its atlases and draw nodes, and the finder of the
// touchable span under a touch. It claims touches on enabled touchables but never swallows them.
class CCRichOverlay : public CCLayer {
public:
    static CCRichOverlay* create();

    CCRichOverlay() = default;
    ~CCRichOverlay() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void draw() override {}
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    // Touchables of the current layout are remembered; other elements are ignored.
    virtual void append(IRichElement* element);
    virtual void reset();
    // Takes ownership of the handler, unless the key is already used: then the handler stays the
    // caller's and the stored one is kept.
    virtual void registerListener(void* key, IRichEventHandler* handler);
    virtual void removeListener(void* key);

    // The parent as a rich node, or null.
    IRichNode* getContainer();
    const std::vector<REleHTMLTouchable*>& getTouchables() const { return m_touchables; }
    REleHTMLTouchable* getCurrentTouchable() const { return m_current; }

private:
    // The laid-out text's box in this node's space.
    bool insideText(const CCPoint& point);
    void notify(REleHTMLTouchable* current, const std::function<void(IRichEventHandler*)>& call);

    std::vector<REleHTMLTouchable*> m_touchables;    // not owned: elements of the rich node's tree
    std::map<void*, IRichEventHandler*> m_listeners; // owned
    REleHTMLTouchable* m_current = nullptr;
};

} // namespace extension
} // namespace engine

#endif
