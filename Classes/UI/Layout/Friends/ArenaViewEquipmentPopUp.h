#ifndef CLASSES_UI_LAYOUT_FRIENDS_ARENAVIEWEQUIPMENTPOPUP_H
#define CLASSES_UI_LAYOUT_FRIENDS_ARENAVIEWEQUIPMENTPOPUP_H

#include "CCBFactory.h"
#include "Equipment/CItemView.h"
#include "Frame/MessageBox.h"
#include "EquipAttrView.h"

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include "Equip.pb.h"
#include "Player.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class CCLabelBMFont;
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The player profile popup, page 42 ("ArenaViewEquipmentPopUp"): any player as the server
// reports him (20007) with portrait, level and name, VIP, jobs, fight, HP, eleven attribute rows
// and the worn pieces, whose icons open the read-only detail popup. For another player, chat
// (to the battle page) and add or delete by the relation. Opened with the address of an int64
// id, copied at once. Modal at -233; a touch outside its background closes it. Main thread only.
class CArenaViewEquipmentPopUp : public engine::CCLayer,
                                 public engine::extension::CCBSelectorResolver,
                                 public engine::extension::CCBMemberVariableAssigner,
                                 public engine::extension::CCNodeLoaderListener,
                                 public CNetworkDataDelegate,
                                 public CCCBDelegate,
                                 public CItemViewDelegate,
                                 public CNotificationDelegate,
                                 public CMessageBoxDelegate {
public:
    static constexpr int kRequest = 20007;
    static constexpr int kReply = 20008;
    static constexpr int kTouchPriority = -233;
    static constexpr int kControlPriority = -234;
    static constexpr int kAttrRows = 11;
    // Children by tag: a row's value label, a slot's placeholder.
    static constexpr int kValueTag = 1;
    static constexpr int kPlaceholderTag = 1;

    static CArenaViewEquipmentPopUp* create();
    ~CArenaViewEquipmentPopUp() override;

    // `data` points to the int64 id of the player to show.
    void importData(void* data) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    void onClickItemViewCallBack(CItemView* cell) override;

    void onClose(engine::CCObject* sender, unsigned int event);
    void onSendMsg(engine::CCObject* sender, unsigned int event);
    void _onClickAddFriend(engine::CCObject* sender, unsigned int event);
    void _onClickDelFriend(engine::CCObject* sender, unsigned int event);
    void _onClickChat(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // The job text of a record: the first job, "a/b" with a later type's job; 0 counts as none.
    static std::string jobText(const PlayerInfo& player);

    // What tests and the benchmark read.
    int64_t getPlayerId() const { return m_playerId; }
    const PlayerInfo& getRecord() const { return m_record; }
    const std::map<int, EquipInfo>& getEquipment() const { return m_equipment; }
    unsigned long getDeleteDialogId() const { return m_delDialogId; }
    engine::CCLabelTTF* getNameLabel() const { return m_tPlayerName; }
    engine::CCLabelTTF* getJobLabel() const { return m_tPlayerJob; }
    engine::CCLabelTTF* getHpLabel() const { return m_tPlayerHp; }
    engine::CCLabelTTF* getFightLabel() const { return m_tPlayerFright; }
    engine::CCLabelBMFont* getVipLabel() const { return m_pVipLabel; }
    engine::CCNode* getAttrNode() const { return m_attrNode; }
    engine::CCNode* getEquipNode() const { return m_playerEquip; }
    engine::extension::CCScale9Sprite* getPortrait() const { return m_playerIcon; }
    engine::extension::CCControlButton* getChatButton() const { return m_pccbBtnChat; }
    engine::extension::CCControlButton* getAddButton() const { return m_pccbBtnAddFriend; }
    engine::extension::CCControlButton* getDeleteButton() const { return m_pccbBtnDelFriend; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CArenaViewEquipmentPopUp() = default;

    void _showRecord();
    void _showAttributes();
    void _playerEquip(const EquipInfo& piece, int position);
    void _raiseButtons(engine::CCNode* node, int depth);

    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    int64_t m_playerId = 0;
    engine::extension::CCScale9Sprite* m_playerIcon = nullptr;
    engine::CCLabelTTF* m_tPlayerName = nullptr;
    engine::CCLabelTTF* m_tPlayerJob = nullptr;
    engine::CCLabelTTF* m_tPlayerHp = nullptr;
    engine::CCLabelTTF* m_tPlayerFright = nullptr;
    engine::CCNode* m_attrNode = nullptr;
    engine::CCNode* m_playerEquip = nullptr;
    engine::CCNode* m_pccbPosVip = nullptr;
    engine::extension::CCControlButton* m_pccbBtnChat = nullptr;
    engine::extension::CCControlButton* m_pccbBtnAddFriend = nullptr;
    engine::extension::CCControlButton* m_pccbBtnDelFriend = nullptr;
    engine::CCLabelBMFont* m_pVipLabel = nullptr; // owned by the node tree
    PlayerInfo m_record;
    // Every piece of the reply by its position in it (the icons' tags).
    std::map<int, EquipInfo> m_equipment;
    HERO_ATTR m_attrs;
    EquipAttrView m_attrView;
    unsigned long m_delDialogId = 0;
};

#endif
