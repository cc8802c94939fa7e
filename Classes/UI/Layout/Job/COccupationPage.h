/*
 * Declares the job page layer, which is built from a layout file through the three layout-reader
 * bases and takes input from every other base: network replies, scroll events, content and
 * skill-icon callbacks, message box clicks, notifications and bottom-banner calls. Only create()
 * and the befriended createLayoutNode template can build it, because the constructor is private.
 * The unsaved edit lives in a few plain fields: the edited job, the pending and spent points and
 * the saved flag. Each kind of message box keeps its own id field, which a dialogId passed to
 * onClickMessageBox can be matched against. The public getters expose this state to tests.
 */
#ifndef CLASSES_UI_LAYOUT_JOB_COCCUPATIONPAGE_H
#define CLASSES_UI_LAYOUT_JOB_COCCUPATIONPAGE_H

#include "EquipAttrView.h"
#include "Frame/MessageBox.h"
#include "Job/COccupationContent.h"
#include "Job/SkillIconView.h"
#include "Main/CMainBottomBanner.h"

#include "Common/NotificaitonCenter.h"
#include "Common/ResJobDes.h"
#include "Network/NetworkCenter.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <map>
#include <string>

namespace engine {
// Forward declared because the class holds only pointers to these types.
class CCLabelTTF;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
} // namespace extension
} // namespace engine

// The job page, page 84 ("OccupationPage"), a top-level page of the main scene: the tree of the
// 22 jobs with the points spent in each, one point added at a time to one job and then saved
// (20013) or cancelled, all points reset with the wash item (40003) or for diamonds (20015); the
// shown job's description, attribute gains and skill strip; tips when a save teaches a skill or
// opens a tier. While points are unsaved it vetoes the bottom banner and asks to save. Main
// thread only.
class COccupationPage : public engine::CCLayer,
                        public engine::extension::CCBSelectorResolver,
                        public engine::extension::CCBMemberVariableAssigner,
                        public engine::extension::CCNodeLoaderListener,
                        public CNetworkDataDelegate,
                        public engine::extension::CCScrollViewDelegate,
                        public COccupationContentDelegate,
                        public CMessageBoxDelegate,
                        public SkillIconViewDelegate,
                        public CNotificationDelegate,
                        public CMainBottomBannerDelegate {
public:
    // Each request id has its reply one above it: 20013 gets 20014, 20015 gets 20016 and 40003
    // gets 40004.
    static constexpr int kSaveRequest = 20013;
    static constexpr int kSaveReply = 20014;
    static constexpr int kWashDiamondRequest = 20015;
    static constexpr int kWashDiamondReply = 20016;
    static constexpr int kWashItemRequest = 40003;
    static constexpr int kWashItemReply = 40004;
    static constexpr int kWashPropType = 10;
    static constexpr int kHelpTopic = 6;
    // In the engine's touch dispatcher a lower priority value is asked first, so buttons at -130
    // see a touch before the page at -129, and -229 comes ahead of both.
    static constexpr int kTouchPriority = -129;
    static constexpr int kButtonPriority = -130;
    static constexpr int kCloseDetailPriority = -229;
    static constexpr int kTreeTag = 1;
    static constexpr int kGridTag = 10;
    // Jobs 11 through kLastJob (22) make up the high tier, twelve jobs; the skill popup uses the
    // same value 11 to drop its "/10" level suffix.
    static constexpr int kFirstHighJob = 11;
    static constexpr int kLastJob = 22;
    static constexpr int kMiddleMaxPoint = 10;
    static constexpr int kPartTimePoint = 18;

    // Goes through createLayoutNode, the only outside code the private constructor admits.
    static COccupationPage* create();
    ~COccupationPage() override;

    // The job the page shows for a job-point map.
    static int focusJob(const std::map<int, int>& jobPoints);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    void doWithNetworkData(int commandId, const std::string& body) override;
    void onContentCallBack(int job, int surplus, bool lit) override;
    void onClickMessageBox(unsigned long dialogId, int button) override;
    // Declared virtual here rather than overriding a base, so it belongs to none of the delegate
    // interfaces above.
    virtual void onJobFriendTip(int job, int added);
    void onSkillViewCallBack() override;
    void notifyEvent(NOTIFY_TYPE type, void* data) override;
    void jobPointPosition(engine::CCPoint& position) override;
    bool onJobPointCallBack(engine::CCNode* node) override;
    void scrollViewDidScroll(engine::extension::CCScrollView* view) override;
    void scrollViewDidZoom(engine::extension::CCScrollView* view) override;

    // Adds one point to the shown job.
    void onUp(bool fromTree);

    // These match SEL_CCControlHandler, the type onResolveCCBCCControlSelector returns, so layout
    // buttons can bind to them by name.
    void onClickHelp(engine::CCObject* sender, unsigned int event);
    void onAllot(engine::CCObject* sender, unsigned int event);
    void onChangeSkill(engine::CCObject* sender, unsigned int event);
    void onUpbut(engine::CCObject* sender, unsigned int event);
    void onJobView(engine::CCObject* sender, unsigned int event);
    void onSave(engine::CCObject* sender, unsigned int event);
    void onCencel(engine::CCObject* sender, unsigned int event);
    void onSkillViewClose(engine::CCObject* sender, unsigned int event);

    // Returns the menu-item handler bound to a layout selector name.
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    // Binds a named layout node to one of the layout pointer fields below.
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    COccupationContent* getContent() const { return m_content; }
    CMainBottomBanner* getBanner() const { return m_banner; }
    const std::map<int, int>& getJobPointMap() const { return m_jobPointMap; }
    int getSurplusCount() const { return m_surplusCount; }
    int getSelectJob() const { return m_selectJob; }
    int getSelectJobPoint() const { return m_selectJobPoint; }
    int getEditJob() const { return m_editJob; }
    int getPendingPoint() const { return m_pendingPoint; }
    bool isSaved() const { return m_isSaved; }
    bool getJPView() const { return m_jpView; }
    // The only setter among the test accessors; it lets a test switch m_jpView directly.
    void setJPView(bool on) { m_jpView = on; }
    unsigned long getSkillTipDialogId() const { return m_skillTipDialogId; }
    unsigned long getPartTimeDialogId() const { return m_partTimeDialogId; }
    unsigned long getTierTipDialogId() const { return m_tierTipDialogId; }
    unsigned long getSaveDialogId() const { return m_saveDialogId; }
    unsigned long getWashItemDialogId() const { return m_washItemDialogId; }
    unsigned long getWashDiamondDialogId() const { return m_washDiamondDialogId; }
    engine::extension::CCControlButton* getUpButton() const { return m_jobPointUp; }
    engine::extension::CCScrollView* getScrollView() const { return m_ScrollView; }
    engine::CCNode* getSkillIconNode() const { return m_skillIconNode; }
    engine::CCNode* getEditButtons() const { return m_pointChange; }
    engine::CCLabelTTF* getSurplusLabel() const { return m_surplusPoint; }
    engine::CCLabelTTF* getRoleJobLabel() const { return m_roleJob; }
    engine::CCLabelTTF* getJobAttrLabel() const { return m_jobAttr; }

private:
    template <typename T>
    friend T* createLayoutNode();
    // Private so that a page exists only after the layout reader has built it and filled its
    // members.
    COccupationPage() = default;

    void _jobContentView(int job);
    void _roleJobView();
    void _skillViewPart();
    void _myJobPoint(std::map<int, int>& jobPoints);
    void _attrValue(bool record);
    void _butAction(bool on, engine::CCNode* button);
    void _buttonUpView(bool on);
    void _buttonView(bool saved);
    void _pointWillChange();
    void _jobFriendTip(int job, int added, int points);
    void _save();
    void _cancel();
    void _sendWash(bool withItem);
    void _onSaved(const std::string& body);
    void _onWashed(int commandId, const std::string& body);
    void _afterReply();
    void _chooseEditJob(int job, bool clearSaved);
    void _removeSkillDetail();
    // Returns an id of the same type as the m_*DialogId fields, so the caller can store it in the
    // field for that box.
    unsigned long _messageBox(const std::string& text, bool withCancel);
    // Const: it reads the page's state and changes nothing.
    int _pointsOf(int job) const;

    COccupationContent* m_content = nullptr; // in the scroll list
    CMainBottomBanner* m_banner = nullptr;   // the main scene's; may be null
    // The job-point map, the same shape that focusJob takes.
    std::map<int, int> m_jobPointMap;
    int m_surplusCount = 0;
    int m_selectJob = 0;
    int m_selectJobPoint = 0;
    int m_editJob = 0;
    int m_pendingPoint = 0;
    int m_spentPoint = 0;
    // Starts true: a newly built page holds no unsaved points.
    bool m_isSaved = true;
    // Starts false, set apart from m_editJob, so a job number of 0 need not mean that no job is
    // chosen.
    bool m_isEditJobChosen = false;
    int m_tipCount = 0;
    engine::CCNode* m_pendingBannerNode = nullptr; // a banner button
    const JobDes_Info* m_jobDes = nullptr;
    std::map<int, int> m_skillOrderMap;
    // A plain size held by value, not a node, so it needs no release.
    engine::CCSize m_contentSize;
    bool m_jpView = false;
    // The list is being dragged: a job button released at the end of a drag was not tapped.
    bool m_listDragged = false;
    // Held by value, so it lives and dies with the page.
    EquipAttrView m_attrView;
    HERO_ATTR m_changeAttr;
    // Each dialog id starts at 0 until its box is opened.
    unsigned long m_skillTipDialogId = 0;
    unsigned long m_partTimeDialogId = 0;
    unsigned long m_tierTipDialogId = 0;
    unsigned long m_saveDialogId = 0;
    unsigned long m_washItemDialogId = 0;
    unsigned long m_washDiamondDialogId = 0;

    // Layout members, each retained.
    engine::extension::CCScale9Sprite* m_pBackGround = nullptr;
    engine::extension::CCScrollView* m_ScrollView = nullptr;
    engine::CCLabelTTF* m_surplusPoint = nullptr;
    engine::CCNode* m_scrollViewNode = nullptr;
    engine::CCNode* m_button1 = nullptr;
    engine::CCNode* m_pointChange = nullptr;
    engine::CCLabelTTF* m_jobAttr = nullptr;
    engine::CCLabelTTF* m_roleJob = nullptr;
    engine::extension::CCControlButton* m_jobPointUp = nullptr;
    engine::CCNode* m_skillIconNode = nullptr;
    engine::extension::CCControlButton* m_skillViewbut = nullptr;
    engine::extension::CCControlButton* m_jPSaveBut = nullptr;
};

#endif
