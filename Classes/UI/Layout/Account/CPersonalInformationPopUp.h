#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CPERSONALINFORMATIONPOPUP_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CPERSONALINFORMATIONPOPUP_H

#include "CCBFactory.h"

#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
namespace extension {
class CCHTMLLabel;
class CCScale9Sprite;
class CCScrollView;
} // namespace extension
} // namespace engine

// The main hero's whole attribute sheet, page 120 ("PersonalInformationPopUp"), opened by the
// equipment page: identity, base attributes, combat values with their effect against an enemy
// of the player's level, artifact and suit bonuses, as one rich-text table in a scroll view,
// taken once at opening. The player's own name enters the markup escaped. It closes on a touch
// outside its card. Main thread only.
class CPersonalInformationPopUp : public engine::CCLayer,
                                  public engine::extension::CCBSelectorResolver,
                                  public engine::extension::CCBMemberVariableAssigner,
                                  public engine::extension::CCNodeLoaderListener,
                                  public CNetworkDataDelegate,
                                  public CCCBDelegate {
public:
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;
    static constexpr int kSheetTag = 1;
    static constexpr float kSheetWidth = 520.0f;
    static constexpr float kSheetHeight = 20.0f;

    static CPersonalInformationPopUp* create();
    ~CPersonalInformationPopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void onClose(engine::CCObject* sender, unsigned int event);
    void onOK(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    virtual void changedNetworkStatus(NETWORK_STATUS status);

    // The sheet's markup from the player store, the equipment store and the rule tables now.
    static std::string sheetMarkup();
    // The job text of the sheet: every entry overwrites the second job, so one job reads "X/X".
    static std::string jobText(const std::map<int, int>& jobs);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    engine::extension::CCScrollView* getScrollView() const { return m_ScrollView; }
    engine::extension::CCHTMLLabel* getSheet() const;
    const std::string& getMarkup() const { return m_strMarkup; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CPersonalInformationPopUp() = default;

    void _showSheet(const std::string& markup);

    engine::extension::CCScrollView* m_ScrollView = nullptr;    // retained
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr; // retained
    std::string m_strMarkup;
    bool m_bBuilt = false;
};

#endif
