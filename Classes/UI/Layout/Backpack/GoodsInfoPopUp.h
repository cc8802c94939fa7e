#ifndef CLASSES_UI_LAYOUT_BACKPACK_GOODSINFOPOPUP_H
#define CLASSES_UI_LAYOUT_BACKPACK_GOODSINFOPOPUP_H

#include "CCBFactory.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

struct ITEM_INFOR;
class OPPropsUseRet;

// The page data of the goods information popup (page 138): the popup copies it while it is
// built, so openers fill it on their own stack.
struct GOODS_INFO_POPUP {
    int baseId = 0;          // the item table's id of the prop
    int64_t id = 0;          // the owned prop's own id, sent when it is used
    int count = 0;           // how many the player owns
    bool showOperate = true; // false shows the information only
};

// The information popup of one owned prop, page 138 ("GoodsInfoPopUp"): its icon, name and
// description and, when the opener asks, the actions of its kind: open gem packages, exchange
// boss tickets, drink experience medicine (40003, whose reply 40004 floats what was gained and
// closes the popup) or go to the gem upgrade. Pushed into the scene at the tips level with tag
// SCENSE_NODE_TAG_GOODS_INFO; a touch outside its frame closes it. Main thread only.
class CGoodsInfoPopUp : public engine::CCLayer,
                        public engine::extension::CCBSelectorResolver,
                        public engine::extension::CCBMemberVariableAssigner,
                        public engine::extension::CCNodeLoaderListener,
                        public CCCBDelegate,
                        public CNetworkDataDelegate {
public:
    static constexpr int kUseRequest = 40003;
    static constexpr int kUseReply = 40004;
    static constexpr int kTouchPriority = -229;
    static constexpr int kButtonPriority = -230;
    static constexpr int kIconHolderTag = 2;
    static constexpr int kIconTag = 3;
    // Item kinds with actions.
    static constexpr int kGemKind = 2;
    static constexpr int kGemPackageKind = 8;
    static constexpr int kBossTicketKind = 9;
    static constexpr int kExpMedicineKind = 12;
    static constexpr int kTicketsAtOnce = 10;
    // A reply lists the props it changed; more lines than this are not shown.
    static constexpr int kMaxAwardLines = 64;

    static CGoodsInfoPopUp* create();
    ~CGoodsInfoPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to a GOODS_INFO_POPUP, copied.
    void importData(void* data) override;
    void doWithNetworkData(int commandId, const std::string& body) override;

    void _onClickCancel(engine::CCObject* sender, unsigned int event);
    void _onClickLeftButton(engine::CCObject* sender, unsigned int event);
    void _onClickCenterButton(engine::CCObject* sender, unsigned int event);
    void _onClickRightButton(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    const GOODS_INFO_POPUP& getRecord() const { return m_record; }
    int getPendingCount() const { return m_useCount; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    engine::CCLabelTTF* getDescribe() const { return m_describe; }
    engine::extension::CCControlButton* getCloseButton() const { return m_pccbBtnClose; }
    engine::extension::CCControlButton* getLeftButton() const { return m_pccbBtnLeft; }
    engine::extension::CCControlButton* getCenterButton() const { return m_pccbBtnCenter; }
    engine::extension::CCControlButton* getRightButton() const { return m_pccbBtnRight; }

private:
    CGoodsInfoPopUp() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _initComponent();
    void _goodsOtherView();
    void _showAwardEffect(const OPPropsUseRet& ret);
    void _sendUse(int count);
    void _close();
    int _kind() const;

    GOODS_INFO_POPUP m_record;
    const ITEM_INFOR* m_item = nullptr;
    int m_useCount = 0;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLabelTTF* m_describe = nullptr;
    engine::extension::CCControlButton* m_pccbBtnClose = nullptr;
    engine::extension::CCControlButton* m_pccbBtnLeft = nullptr;
    engine::extension::CCControlButton* m_pccbBtnCenter = nullptr;
    engine::extension::CCControlButton* m_pccbBtnRight = nullptr;
};

#endif
