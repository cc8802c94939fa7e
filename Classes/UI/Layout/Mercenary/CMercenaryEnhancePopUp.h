#ifndef CLASSES_UI_LAYOUT_MERCENARY_CMERCENARYENHANCEPOPUP_H
#define CLASSES_UI_LAYOUT_MERCENARY_CMERCENARYENHANCEPOPUP_H

#include "CCBFactory.h"

#include "Network/NetworkCenter.h"

#include "Attribute.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <google/protobuf/repeated_field.h>

#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The four trained attributes of a mercenary.
struct PET_CULTIVATE_ATTR {
    int constitution = 0;
    int strength = 0;
    int dexterity = 0;
    int endurance = 0;
};

// The mercenary training popup, page 83 ("MercenaryEnhancePopUp"): one mercenary's strength,
// dexterity, endurance and constitution (50011, 50012), four training kinds, the last three behind
// VIP levels 2, 5 and 8 (50007, 50008), and the result saved (50009, 50010) or dropped (50013,
// 50014). The server decides every result and price. The opener passes the address of the
// mercenary's id and then calls pet_InfoComponent. Main thread only.
class CMercenaryEnhancePopUp : public engine::CCLayer,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener,
                               public CCCBDelegate,
                               public CNetworkDataDelegate {
public:
    static constexpr int kInfoRequest = 50011;
    static constexpr int kInfoReply = 50012;
    static constexpr int kTrainRequest = 50007;
    static constexpr int kTrainReply = 50008;
    static constexpr int kSaveRequest = 50009;
    static constexpr int kSaveReply = 50010;
    static constexpr int kCancelRequest = 50013;
    static constexpr int kCancelReply = 50014;
    static constexpr int kTouchPriority = -231;
    static constexpr int kButtonPriority = -232;
    // Children by tag: the information panel, the current values, the result, the two groups.
    static constexpr int kInfoPanelTag = 3;
    static constexpr int kCurrentPanelTag = 4;
    static constexpr int kResultPanelTag = 5;
    static constexpr int kIdleGroupTag = 6;
    static constexpr int kPendingGroupTag = 7;

    static CMercenaryEnhancePopUp* create();
    ~CMercenaryEnhancePopUp() override;

    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // The mercenary's icon and lines from its table row; without a row only the lines the row
    // does not fill are written.
    void pet_InfoComponent(int petBaseId, int level);

    void onTrain(engine::CCObject* sender, unsigned int event);
    void onSave(engine::CCObject* sender, unsigned int event);
    void onCancle(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;

    // The result label's text of current value `current` and change `change`.
    static std::string resultText(int current, int change);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    long long getPetId() const { return m_petId; }
    const PET_CULTIVATE_ATTR& getCurrent() const { return m_current; }
    const PET_CULTIVATE_ATTR& getTrained() const { return m_trained; }
    // Label `index` 1 to 4 (strength, dexterity, endurance, constitution) of a panel, or null.
    engine::CCLabelTTF* panelLabel(int panelTag, int index);
    engine::CCNode* getIconHolder() const { return m_petIcon; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CMercenaryEnhancePopUp() = default;

    static void _fill(PET_CULTIVATE_ATTR& target, const google::protobuf::RepeatedPtrField<Attr>& list);
    void _before_petCulInfo();
    void _affter_petCulInfo();
    void _updataAttri();

    long long m_petId = 0;
    PET_CULTIVATE_ATTR m_current;
    PET_CULTIVATE_ATTR m_trained;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCNode* m_petIcon = nullptr;
};

#endif
