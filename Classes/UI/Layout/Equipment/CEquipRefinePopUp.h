#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPREFINEPOPUP_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CEQUIPREFINEPOPUP_H

#include "CCBFactory.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

class CItemView;

// Told of each wash of the popup's piece and of the popup closing. Not owned by the popup.
class CEquipRefinePopUp_Callback {
public:
    virtual ~CEquipRefinePopUp_Callback() = default;
    virtual void onRefineById(long long /*equipId*/, std::map<int, int>& /*newAttrs*/) {}
    virtual void onTextView() {}
};

// What the socketed gems add to one base attribute.
struct GEM_ATTR_INFO {
    int level = 0; // 0: no gem on this attribute
    std::string name;
    int value = 0;
};

// The four base attributes 1 to 4, in order.
struct GEM_ATTR {
    GEM_ATTR_INFO info[4];
};

// The washing popup, page 126 ("EquipRefinePopUp"): one owned piece with its secondary
// attributes (the share its gems add shown apart), its artifact lines, the price of a wash and
// the button that asks for one (60013). The reply's attributes replace the old ones at once.
// The popup keeps the piece's id and reads the store at each use. Main thread only.
class CEquipRefinePopUp : public engine::CCLayer,
                          public engine::extension::CCBSelectorResolver,
                          public engine::extension::CCBMemberVariableAssigner,
                          public engine::extension::CCNodeLoaderListener,
                          public CCCBDelegate,
                          public CNetworkDataDelegate,
                          public CNotificationDelegate {
public:
    static constexpr int kWashRequest = 60013;
    static constexpr int kWashReply = 60014;
    static constexpr int kTouchPriority = -235;
    static constexpr int kButtonPriority = -236;
    static constexpr int kHelpTopic = 12;
    // Children by tag: the icon holder, and in "attrNode" the name, score, main attribute and
    // the attribute list's container.
    static constexpr int kIconHolderTag = 4;
    static constexpr int kCellTag = 10;
    static constexpr int kNameTag = 1;
    static constexpr int kScoreTag = 2;
    static constexpr int kMainAttrTag = 3;
    static constexpr int kListTag = 10;

    CEquipRefinePopUp() = default;
    static CEquipRefinePopUp* create();
    ~CEquipRefinePopUp() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    // `data` points to the piece's 64-bit id.
    void importData(void* data) override;
    void setCallback(CEquipRefinePopUp_Callback* callback) { m_pCallback = callback; }

    void onWash(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    bool onAssignCCBCustomProperty(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::extension::CCBValue* pCCBValue) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests read.
    long long getEquipId() const { return m_equipId; }
    const GEM_ATTR& getGemAttr() const { return m_gemAttr; }
    // The markup of the attribute list as last shown.
    const std::string& getListMarkup() const { return m_listMarkup; }
    engine::CCLabelTTF* getCoinLabel() const { return m_pccbConsumeCoin; }
    engine::extension::CCControlButton* getButton() const { return m_refine_but; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }
    engine::CCNode* getAttrNode() const { return m_attrNode; }
    engine::CCLabelTTF* getTypeLabel() const { return m_equipType; }
    CItemView* getCell();

private:
    void _secAttrGem();
    std::string _secAttrRow(int attrId, int value) const;
    void _contentView();
    void _initEquipView();
    void _refineSpend();
    void _attr_hrmlView(const std::string& html);
    void _close();

    long long m_equipId = 0;
    CEquipRefinePopUp_Callback* m_pCallback = nullptr;
    std::string m_qualityColour;
    std::string m_artifactRows;
    GEM_ATTR m_gemAttr;
    std::string m_listMarkup;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLabelTTF* m_pccbConsumeCoin = nullptr;
    engine::extension::CCControlButton* m_refine_but = nullptr;
    engine::CCNode* m_attrNode = nullptr;
    engine::CCLabelTTF* m_equipType = nullptr;
};

#endif
