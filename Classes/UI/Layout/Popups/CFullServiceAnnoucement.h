#ifndef CLASSES_UI_LAYOUT_POPUPS_CFULLSERVICEANNOUCEMENT_H
#define CLASSES_UI_LAYOUT_POPUPS_CFULLSERVICEANNOUCEMENT_H

#include "CommonProto.pb.h"

#include "Common/NotificaitonCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <deque>
#include <string>

// One queued announcement: the server's message (its count lowered after each pass) and the
// sequence number that tags its label.
struct ANNOUCEMENT {
    SyncMarqueeMsg message;
    int32_t sequence = 0;
};

// The server-wide marquee, page 154 ("FullServiceAnnoucement"), at z-order 6 with tag 42: the push
// handler builds it hidden on push 10013 and hands every body over as event 37. One rich line at a
// time enters at the right edge of the screen ("node_position") and leaves at the left edge at 80
// points per second; announcements rotate in queue order until each has had its passes, an urgent
// one cuts in, and the page removes itself when nothing is left. Hidden while the login page is in
// the scene. Main thread only.
class CFullServiceAnnoucement : public engine::CCLayer,
                                public engine::extension::CCBSelectorResolver,
                                public engine::extension::CCBMemberVariableAssigner,
                                public engine::extension::CCNodeLoaderListener,
                                public CNotificationDelegate {
public:
    static constexpr float kSpeed = 80.0f;
    static constexpr float kScreenWidth = 640.0f;
    // Pushes past this many queued announcements are dropped.
    static constexpr size_t kMaxQueued = 64;

    static CFullServiceAnnoucement* create();
    ~CFullServiceAnnoucement() override;

    virtual void doWithNetworkData(int command, const std::string& body);
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    void processFullserviceAnnoucementReturn(const std::string& body);
    void createNextLabel();
    void adjustList(engine::CCNode* label);

    const std::deque<ANNOUCEMENT>& queue() const { return m_announcements; }
    int32_t getCurrentSequence() const { return m_nCurrent; }
    engine::CCNode* getAnchor() const { return m_pccbPos; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    CFullServiceAnnoucement() = default;

    int32_t _nextSequence();
    bool _isBroadCastAtOnce();
    void _broadcastAnnoucement(const ANNOUCEMENT& record);
    void _createAnnoucement(const ANNOUCEMENT& record);
    void _createMoveAction(const ANNOUCEMENT& record);

    engine::CCNode* m_pccbPos = nullptr; // retained; the labels are its children
    int32_t m_nSequence = 0;
    int32_t m_nCurrent = 0;
    std::deque<ANNOUCEMENT> m_announcements;

    // Tests start the counter near its end.
    friend struct MarqueeTestAccess;
};

#endif
