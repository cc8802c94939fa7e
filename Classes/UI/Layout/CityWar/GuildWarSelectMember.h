#ifndef CLASSES_UI_LAYOUT_CITYWAR_GUILDWARSELECTMEMBER_H
#define CLASSES_UI_LAYOUT_CITYWAR_GUILDWARSELECTMEMBER_H

#include "CCBFactory.h"
#include "HostHandle.h"
#include "Network/NetworkCenter.h"

#include "CityWar.pb.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class CGuildMemberContent;

namespace engine {
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The line-up as the member chooser sees it: a picked member goes into the shown team.
class CGuildWarSelectMemberDelegate {
public:
    virtual ~CGuildWarSelectMemberDelegate() = default;
    virtual void selectMemberForCityWar(long long playerId) = 0;
    virtual int getTeamOrderForCityWar() = 0;
};

// The city war member chooser, page 76 ("GuildMembersSelectPopUp"), over the line-up: the guild
// members the server offers (200015/200016) as guild member rows; a touched row is handed to the
// line-up and the chooser closes; the close button or a touch outside the panel closes it without
// a choice. Its page data is a CHostRef<CGuildWarSelectMemberDelegate> copied at once: the
// line-up may leave first (event 32 closes it, not the chooser). Main thread only.
class CGuildWarSelectMember : public engine::CCLayer,
                              public engine::extension::CCBSelectorResolver,
                              public engine::extension::CCBMemberVariableAssigner,
                              public engine::extension::CCNodeLoaderListener,
                              public engine::extension::CCTableViewDataSource,
                              public engine::extension::CCTableViewDelegate,
                              public CNetworkDataDelegate,
                              public CCCBDelegate {
public:
    static constexpr int kMembersRequest = 200015;
    static constexpr int kMembersReply = 200016;
    static constexpr int kTouchPriority = -233;
    static constexpr int kControlPriority = -234;
    static constexpr float kRowWidth = 553.0f;
    static constexpr float kRowHeight = 45.0f;

    static CGuildWarSelectMember* create();
    ~CGuildWarSelectMember() override;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    void importData(void* data) override;
    void doWithNetworkData(int commandId, const std::string& body) override;

    void _onClickClose(engine::CCObject* sender, unsigned int event);

    unsigned int numberOfCellsInTableView(engine::extension::CCTableView* table) override;
    engine::CCSize tableCellSizeForIndex(engine::extension::CCTableView* table, unsigned int idx) override;
    engine::CCSize cellSizeForTable(engine::extension::CCTableView* table) override;
    engine::extension::CCTableViewCell* tableCellAtIndex(engine::extension::CCTableView* table,
                                                         unsigned int idx) override;
    void tableCellTouched(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellHighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void tableCellUnhighlight(engine::extension::CCTableView* table, engine::extension::CCTableViewCell* cell) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    engine::CCLabelTTF* getLevelLabel() const { return m_pccbAllianceLevel; }
    engine::CCLabelTTF* getPeopleLabel() const { return m_pccbAlliancePeopleCount; }
    engine::extension::CCControlButton* getCloseButton() const { return m_pccbBtnSmallClose; }
    engine::extension::CCScale9Sprite* getBackground() const { return m_pccbBackground; }
    engine::extension::CCTableView* getTable() const { return m_pTable; }
    const OPCityWarGetMemberInfoRet& getMembers() const { return m_members; }
    // The row of `index` while it is on screen, else null.
    CGuildMemberContent* rowAt(unsigned int index) const;

private:
    template <typename T>
    friend T* createLayoutNode();
    CGuildWarSelectMember() = default;

    engine::CCLabelTTF* m_pccbAllianceLevel = nullptr;                 // retained
    engine::CCLabelTTF* m_pccbAlliancePeopleCount = nullptr;           // retained
    engine::CCNode* m_pccbPosTable = nullptr;                          // retained
    engine::extension::CCControlButton* m_pccbBtnSmallClose = nullptr; // retained
    engine::extension::CCScale9Sprite* m_pccbBackground = nullptr;     // retained
    OPCityWarGetMemberInfoRet m_members;
    CHostRef<CGuildWarSelectMemberDelegate> m_delegate;
    engine::extension::CCTableView* m_pTable = nullptr; // a child of the placeholder's parent
};

#endif
