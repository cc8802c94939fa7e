#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_CGEMINLAY_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_CGEMINLAY_H

#include "CCBFactory.h"
#include "Equipment/CGemFilter.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
namespace extension {
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// Told of every socket of the popup's piece that changed: opened or emptied (gem 0), or given
// a gem (its item id). Not owned by the popup.
class CGemInlay_Callback {
public:
    virtual ~CGemInlay_Callback() = default;
    virtual void onGemInlayValue(int /*pos*/, int /*gemItemId*/) {}
};

// The gem socket popup, page 135 ("GemInlay"): the four sockets of one owned piece. Sockets
// open in order (the first for coins, the others for a copper, silver and gold hammer, 60015);
// an open socket takes one owned gem from the gem chooser, at most one of each colour; a tap on
// a gem takes it out, a button takes all out (60017). The popup keeps the piece's id and a map
// of its opened sockets in step with the equipment store. Main thread only.
class CGemInlay : public engine::CCLayer,
                  public engine::extension::CCBSelectorResolver,
                  public engine::extension::CCBMemberVariableAssigner,
                  public engine::extension::CCNodeLoaderListener,
                  public CCCBDelegate,
                  public CNetworkDataDelegate,
                  public CGemFilter_Callback,
                  public CMessageBoxDelegate,
                  public CItemViewDelegate,
                  public CNotificationDelegate {
public:
    static constexpr int kOpenRequest = 60015;
    static constexpr int kOpenReply = 60016;
    static constexpr int kWearRequest = 60017;
    static constexpr int kWearReply = 60018;
    static constexpr int kTouchPriority = -236;
    static constexpr int kButtonPriority = -237;
    static constexpr int kHelpTopic = 14;
    static constexpr int kHammerType = 3;
    // Operations of a WearGem request.
    static constexpr int kEmbed = 1;
    static constexpr int kRemoveOne = 2;
    static constexpr int kRemoveAll = 3;
    // The socket button's user data for a closed socket.
    static constexpr unsigned long kClosedState = 10;
    // Children of a socket node by tag; the piece's cell in "equipNode"; the hint.
    static constexpr int kSocketButtonTag = 1;
    static constexpr int kOpenMarkTag = 2;
    static constexpr int kGemNameTag = 3;
    static constexpr int kGemAttrTag = 4;
    static constexpr int kGemCellTag = 101;
    static constexpr int kPieceCellTag = 100;
    static constexpr int kHintTag = 1;
    static constexpr const char* kOpenMark = "img_379.png";

    CGemInlay() = default;
    static CGemInlay* create();
    ~CGemInlay() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    virtual void setCallback(CGemInlay_Callback* callback) { m_pCallback = callback; }
    void doWithNetworkData(int commandId, const std::string& body) override;
    void onClickItemViewCallBack(CItemView* cell) override;
    void onGemInsertValue(long long gemId) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    // `data` points to the piece's 64-bit id.
    void importData(void* data) override;

    void onChoose(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);
    void onGemDown(engine::CCObject* sender, unsigned int event);
    void onClickHelp(engine::CCObject* sender, unsigned int event);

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
    const std::map<int, int64_t>& getSocketMap() const { return m_socketMap; }
    int getChosenSocket() const { return m_chosenSocket; }
    int getOperation() const { return m_operation; }
    long long getChosenGem() const { return m_chosenGem; }
    unsigned long getOpenDialogId() const { return m_openDialogId; }
    engine::CCNode* getSocket(int pos) const;
    engine::CCNode* getEquipNode() const { return m_equipNode; }
    engine::CCNode* getSubtitle() const { return m_gemSubTitle; }
    engine::CCLabelTTF* getNameLabel() const { return m_equipName; }
    engine::CCLabelTTF* getTypeLabel() const { return m_equipType; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pBackGround; }

private:
    void _initComponent();
    void _holeView(int pos, int64_t gemItemId);
    void _initGemView(engine::CCNode* socket, int64_t gemItemId);
    void _updataGemView(engine::CCNode* socket, int pos, int64_t gemItemId);
    void _sendGemUP();
    void _pieceCellGem(int pos, int gemItemId);
    void _tell(int pos, int gemItemId);
    void _openPrompt(const std::string& text, int flags, bool kept);
    void _forgetChooser();
    void _closeBoxes();
    void _close();

    long long m_equipId = 0;
    int m_chosenSocket = 0;
    int m_operation = 0;
    long long m_chosenGem = 0;
    std::map<int, int64_t> m_socketMap;
    unsigned long m_openDialogId = 0;
    CGemInlay_Callback* m_pCallback = nullptr;
    // The chooser this popup opened, retained so that its pick can be cut off when the popup
    // leaves first; the message boxes likewise leave with the popup.
    CGemFilter* m_pChooser = nullptr;
    std::vector<CMessageBox*> m_boxes;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::CCLabelTTF* m_equipName = nullptr;
    engine::CCLabelTTF* m_equipType = nullptr;
    engine::CCNode* m_equipNode = nullptr;
    engine::CCNode* m_gemstoneNode = nullptr;
    engine::CCNode* m_gemSubTitle = nullptr;
};

#endif
