#ifndef CLASSES_UI_LAYOUT_GIFTS_CHONOREXCHANGECONTENT_H
#define CLASSES_UI_LAYOUT_GIFTS_CHONOREXCHANGECONTENT_H

#include "Equipment/CItemView.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

struct EQUIPMENT;

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
} // namespace extension
} // namespace engine

// Told when a row of the honor exchange asks for its piece. Not owned by the row: the popup
// that builds its rows outlives them.
class CHonorExchangeContentDelegate {
public:
    virtual ~CHonorExchangeContentDelegate() = default;
    virtual void onSuitExchangeCallBack(int equipId, int honorCost) = 0;
};

// One suit piece of the honor exchange, page 44 ("HonorExchangeContent"): its icon (a tap opens
// the read-only equipment card), name, part, type and honor price, and the exchange button,
// which checks the player's honor first. Main thread only.
class CHonorExchangeContent : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener,
                              public CItemViewDelegate {
public:
    static constexpr int kControlPriority = -232;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr int kEquipmentType = 4;

    static CHonorExchangeContent* create();
    ~CHonorExchangeContent() override;

    void onEnter() override;

    void setContent(const EQUIPMENT* record, CHonorExchangeContentDelegate* delegate);
    void onSuitExchange(engine::CCObject* sender, unsigned int event);
    void onClickItemViewCallBack(CItemView* cell) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    int getEquipId() const { return m_equipId; }
    int getHonorCost() const { return m_honorCost; }
    engine::CCNode* getEquipNode() const { return m_equipNode; }
    engine::CCLabelTTF* getDetail() const { return m_detail; }
    engine::CCLabelTTF* getEquipName() const { return m_equipName; }
    engine::CCLabelTTF* getEquipPart() const { return m_equipPart; }
    engine::extension::CCControlButton* getExchangeButton() const { return m_exchangeBtn; }
    // The icon cell, once the row is filled.
    CItemView* getIcon() const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CHonorExchangeContent() = default;

    CHonorExchangeContentDelegate* m_delegate = nullptr;
    engine::CCNode* m_equipNode = nullptr;                       // retained
    engine::CCLabelTTF* m_detail = nullptr;                      // retained
    engine::CCLabelTTF* m_equipName = nullptr;                   // retained
    engine::CCLabelTTF* m_equipPart = nullptr;                   // retained
    engine::extension::CCControlButton* m_exchangeBtn = nullptr; // retained
    int m_honorCost = 0;
    int m_equipId = 0;
};

#endif
