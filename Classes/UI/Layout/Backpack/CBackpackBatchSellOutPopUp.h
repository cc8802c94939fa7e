#ifndef CLASSES_UI_LAYOUT_BACKPACK_CBACKPACKBATCHSELLOUTPOPUP_H
#define CLASSES_UI_LAYOUT_BACKPACK_CBACKPACKBATCHSELLOUTPOPUP_H

#include "CCBFactory.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <list>
#include <map>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told which pieces the player chose to sell. Not owned by the popup: the backpack that opens
// it as its own child outlives it.
class CBackpackBatchSellOutPopUpDelegate {
public:
    virtual ~CBackpackBatchSellOutPopUpDelegate() = default;
    // `hasGem`: pieces of the chosen quality were left out for their gems. The list may be empty.
    virtual void onSellEquipList(const std::list<long long>& /*equipIds*/, bool /*hasGem*/) {}
};

// The batch sale, page 127 ("BackpackBatchSellOutPopUp"): how many bag pieces each of the
// qualities white to purple holds, and one button per quality handing that quality's gem-free
// pieces to the delegate. Orange pieces are never batch-sold. Counted once, when the layout
// has loaded. Main thread only.
class CBackpackBatchSellOutPopUp : public engine::CCLayer,
                                   public engine::extension::CCBSelectorResolver,
                                   public engine::extension::CCBMemberVariableAssigner,
                                   public engine::extension::CCNodeLoaderListener,
                                   public CCCBDelegate {
public:
    static constexpr int kTouchPriority = -1;
    static constexpr int kButtonPriority = -2;
    static constexpr int kFirstQuality = 1;
    static constexpr int kLastQuality = 4;

    static CBackpackBatchSellOutPopUp* create();
    ~CBackpackBatchSellOutPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` is the CBackpackBatchSellOutPopUpDelegate* to tell.
    void importData(void* data) override;

    void categorizeEquipQuality();
    void sendBatchEquipSell(int quality);
    void adjustChildrenTouchPriority();

    void onClose(engine::CCObject* sender, unsigned int event);
    void onClickClose(engine::CCObject* sender, unsigned int event);
    void onSellWhiteEquip(engine::CCObject* sender, unsigned int event);
    void onSellGreenEquip(engine::CCObject* sender, unsigned int event);
    void onSellBlueEquip(engine::CCObject* sender, unsigned int event);
    void onSellPurpleEquip(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const std::map<int, std::list<long long>>& getQualityLists() const { return m_mapQualityEquipList; }
    engine::CCLabelTTF* qualityLabel(int quality) const;
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }

private:
    CBackpackBatchSellOutPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    // Whether the piece is stored and carries a gem.
    static bool _filterEquipForGem(long long equipId);
    void _close();

    std::map<int, std::list<long long>> m_mapQualityEquipList;
    CBackpackBatchSellOutPopUpDelegate* m_pDelegate = nullptr;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLabelTTF* m_pWhiteEquipLabel = nullptr;
    engine::CCLabelTTF* m_pGreenEquipLabel = nullptr;
    engine::CCLabelTTF* m_pBlueEquipLabel = nullptr;
    engine::CCLabelTTF* m_pPurpleEquipLabel = nullptr;
};

#endif
