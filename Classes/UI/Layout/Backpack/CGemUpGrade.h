#ifndef CLASSES_UI_LAYOUT_BACKPACK_CGEMUPGRADE_H
#define CLASSES_UI_LAYOUT_BACKPACK_CGEMUPGRADE_H

#include "CCBFactory.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
class CCProgressTimer;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

struct GEMSTONE;
struct ITEM_INFOR;
class PropsInfo;

// What a quick upgrade costs over the levels it climbs.
struct GEM_SPEND {
    int64_t coins = 0;
    int gems = 0;
};

// The gem upgrade popup, page 137 ("GemUpGrade"): one owned gem, its luck ("%d/%d" and a bar)
// and the price of one attempt (a gem of the kind its row names and the row's coins). An
// ordinary upgrade sends one prop use (40003) for the gem; a quick one, below level 4, prices
// the climb to level 3 first, asks, and sends the same use marked quick. The reply's changed
// props are stored and the popup follows them, switching to the new gem on a three-entry
// reply. Opened with a pointer to the gem's own id. Main thread only.
class CGemUpGrade : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener,
                    public CCCBDelegate,
                    public CNetworkDataDelegate,
                    public CNotificationDelegate,
                    public CMessageBoxDelegate {
public:
    static constexpr int kUseRequest = 40003;
    static constexpr int kUseReply = 40004;
    static constexpr int kTouchPriority = -237;
    static constexpr int kButtonPriority = -238;
    static constexpr int kIconTag = 100;
    static constexpr int kPlaceholderTag = 1;
    static constexpr int kBarTag = 101;
    static constexpr int kTopQuickLevel = 3;
    static constexpr int kQuickLevelLimit = 4;
    static constexpr int kQuickType = 1;
    static constexpr const char* kTopText = "当前宝石已升级到最高级";
    static constexpr const char* kSameLevelText = "升级会消耗一颗同等级宝石，是否继续？";

    static CGemUpGrade* create();
    ~CGemUpGrade() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to the gem's 64-bit prop id, copied.
    void importData(void* data) override;
    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void setRegDelegate(bool registered) { m_bRegistered = registered; }

    void onGemUp(engine::CCObject* sender, unsigned int event);
    void onQuickUp(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);

    // The quick upgrade's price from the shown gem's level to level 3.
    void _quickSpendForUp(long long& coins, int& gems);
    // The gem id of `level` in the chain of `gemId`: its first four digits, the level, its last
    // digit; 0 for an id of fewer than five digits (or a result past int).
    static int levelGemId(int gemId, int level);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    long long getGemId() const { return m_gemId; }
    bool isQuick() const { return m_bQuick; }
    unsigned long getUpgradeDialogId() const { return m_upgradeDialogId; }
    unsigned long getQuickDialogId() const { return m_quickDialogId; }
    engine::CCLabelTTF* getNameLabel() const { return m_gemName; }
    engine::CCLabelTTF* getSpendLabel() const { return m_spendMoney; }
    engine::CCLabelTTF* getLuckLabel() const { return m_gemLuckly; }
    engine::extension::CCControlButton* getUpButton() const { return m_goldUpBut; }
    engine::extension::CCControlButton* getQuickButton() const { return m_btn_quickUp; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    engine::CCProgressTimer* getBar();

private:
    CGemUpGrade() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _initComponent();
    // Reads the entry and rows of m_gemId; false when the entry or its item row is missing.
    bool _readGem();
    void _gemIcon();
    void _gemName();
    void _spendContent();
    void _gemLuck();
    void _gemSpend(int level, GEM_SPEND& spend);
    void _sendMsg();
    // Gems of the consumed kind the player may spend: the shown gem itself does not count.
    int _haveGems() const;
    void _close();
    const PropsInfo* _entry() const;

    long long m_gemId = 0;
    // The id the props entry is read by, at each use: the store may be rebuilt while the popup
    // is open.
    long long m_propsId = 0;
    const ITEM_INFOR* m_item = nullptr;
    const GEMSTONE* m_gem = nullptr;
    unsigned long m_upgradeDialogId = 0;
    unsigned long m_quickDialogId = 0;
    bool m_bQuick = false;
    bool m_bRegistered = false;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCNode* m_gemNode = nullptr;
    engine::CCLabelTTF* m_gemName = nullptr;
    engine::CCLabelTTF* m_spendMoney = nullptr;
    engine::CCLabelTTF* m_gemLuckly = nullptr;
    engine::CCSprite* m_timer = nullptr;
    engine::extension::CCControlButton* m_goldUpBut = nullptr;
    engine::extension::CCControlButton* m_btn_quickUp = nullptr;
};

#endif
