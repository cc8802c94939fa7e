#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CACCOUNT_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CACCOUNT_H

#include "Common/NotificaitonCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The player's own card, page 37 ("Account"): portrait, VIP number, name, id, jobs, level,
// experience and signature from the player store, with the doors to the signature (85) and
// role-name (86) popups, which replace it, the VIP view (10) and the suggestion box (38) over
// it, the channel's user centre and log-off. It sends nothing. The name and the signature are
// the player's own: plain labels only. Main thread only.
class CAccount : public engine::CCLayer,
                 public engine::extension::CCBSelectorResolver,
                 public engine::extension::CCBMemberVariableAssigner,
                 public engine::extension::CCNodeLoaderListener,
                 public CNotificationDelegate {
public:
    static constexpr int kTouchPriority = -229;
    static constexpr int kButtonPriority = -230;

    static CAccount* create();
    ~CAccount() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    // The job text of a job map: the first entry's job, then "/" and the last later entry's
    // job when that is not 0.
    static std::string jobText(const std::map<int, int>& jobs);

    void onClose(engine::CCObject* sender, unsigned int event);
    void onCancel(engine::CCObject* sender, unsigned int event);
    void onChangeName(engine::CCObject* sender, unsigned int event);
    void onChangeRoleName(engine::CCObject* sender, unsigned int event);
    void onVipDetailed(engine::CCObject* sender, unsigned int event);
    void onClickSuggestion(engine::CCObject* sender, unsigned int event);
    void onClickUserCenter(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getPlayerIdLabel() const { return m_pccbPlayerId; }
    engine::CCLabelTTF* getJobLabel() const { return m_pccbJob; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getExpLabel() const { return m_pccbExp; }
    engine::CCLabelTTF* getVipLevelLabel() const { return m_pccbVipLevel; }
    engine::CCLabelTTF* getSignatureLabel() const { return m_pccbSignature; }
    engine::CCLabelBMFont* getVipNumber() const { return m_pVipNumber; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    const std::string& getHeadFile() const { return m_strHead; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CAccount() = default;

    void _fill();
    void _setVipNumber(int level);

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;        // retained
    engine::CCSprite* m_pccbHead = nullptr;                            // retained
    engine::CCNode* m_pccbPosVIP = nullptr;                            // retained
    engine::CCLabelTTF* m_pccbName = nullptr;                          // retained
    engine::CCLabelTTF* m_pccbPlayerId = nullptr;                      // retained
    engine::CCLabelTTF* m_pccbJob = nullptr;                           // retained
    engine::CCLabelTTF* m_pccbLevel = nullptr;                         // retained
    engine::CCLabelTTF* m_pccbExp = nullptr;                           // retained
    engine::CCLabelTTF* m_pccbVipLevel = nullptr;                      // retained
    engine::CCLabelTTF* m_pccbSignature = nullptr;                     // retained
    engine::extension::CCControlButton* m_pccbBtnClose = nullptr;      // retained
    engine::extension::CCControlButton* m_pccbBtnLogOff = nullptr;     // retained
    engine::extension::CCControlButton* m_pccbBtnSignature = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbBtnRoleName = nullptr;   // retained
    engine::extension::CCControlButton* m_pccbBtnVIP = nullptr;        // retained
    engine::extension::CCControlButton* m_pccbBtnSuggestion = nullptr; // retained
    engine::extension::CCControlButton* m_pccbBtnUserCenter = nullptr; // retained
    // Made once, then only its text changes: a new label per fill would pile digits up.
    engine::CCLabelBMFont* m_pVipNumber = nullptr; // a child of the place holder's parent
    std::string m_strHead;
};

#endif
