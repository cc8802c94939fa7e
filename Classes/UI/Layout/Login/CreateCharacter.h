#ifndef CLASSES_UI_LAYOUT_LOGIN_CREATECHARACTER_H
#define CLASSES_UI_LAYOUT_LOGIN_CREATECHARACTER_H

#include "Channel/AccountControl.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCScale9Sprite;
}
} // namespace engine

// Page 5 ("ChoiceRolePage"): a player without a character on the chosen server picks one of six
// roles (three races in two sexes), takes a random name or types one, and creates. The name is
// checked here; the login network control connects again and sends the request. Main thread only.
class CCreateCharacter : public engine::CCLayer,
                         public engine::extension::CCBSelectorResolver,
                         public engine::extension::CCBMemberVariableAssigner,
                         public engine::extension::CCNodeLoaderListener,
                         public engine::extension::CCEditBoxDelegate,
                         public AccountControlDelegate {
public:
    static constexpr int kNameLimit = 7;
    static constexpr int kTouchPriority = -229;
    static constexpr float kToastSeconds = 2.0f;

    static CCreateCharacter* create();
    ~CCreateCharacter() override;

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    bool claimsTouchAt(const engine::CCPoint& location) override;

    void editBoxEditingDidBegin(engine::extension::CCEditBox* editBox) override;
    void editBoxReturn(engine::extension::CCEditBox* editBox) override;
    void onGotSDKUserInfo(std::string name) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    const std::string& getRoleName() const { return m_strRoleName; }
    int getRace() const { return m_nRace; }
    bool isSexOne() const { return m_bSexOne; }
    engine::CCSprite* getRoleMarker() const { return m_pRoleMarker; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbInputName; }
    engine::CCLabelTTF* getHeroDecLabel() const { return m_pccbHeroDec; }
    engine::CCLabelTTF* getHeroKeyDecLabel() const { return m_pccbHeroKeyDec; }
    engine::extension::CCEditBox* getNameEditBox() const { return m_pNameEditBox; }

    // The race's lore and key words; empty texts for a race outside 1 to 3.
    static const char* heroDec(int race);
    static const char* heroKeyDec(int race);

private:
    CCreateCharacter() = default;
    template <typename T>
    friend T* createLayoutNode();

    void _onClickRole(engine::CCObject* sender, engine::extension::CCControlEvent event);
    void _onClickRandName(engine::CCObject* sender, engine::extension::CCControlEvent event);
    void _onCreateRole(engine::CCObject* sender, engine::extension::CCControlEvent event);
    void _showHeroJobInfor(int race);
    void _fillRandName();
    static int _randInt(int low, int high);

    engine::CCLabelTTF* m_pccbInputName = nullptr;          // retained
    engine::CCLabelTTF* m_pccbHeroDec = nullptr;            // retained
    engine::CCLabelTTF* m_pccbHeroKeyDec = nullptr;         // retained
    engine::extension::CCEditBox* m_pNameEditBox = nullptr; // a child of the page
    engine::CCSprite* m_pRoleMarker = nullptr;              // a child of the page
    std::string m_strRoleName;
    int m_nRace = 1;
    bool m_bSexOne = true;
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr; // retained
};

#endif
