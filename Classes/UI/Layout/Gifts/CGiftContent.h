#ifndef CLASSES_UI_LAYOUT_GIFTS_CGIFTCONTENT_H
#define CLASSES_UI_LAYOUT_GIFTS_CGIFTCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

class TaskInfo;
struct TASK_INFOR;

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCHTMLLabel;
} // namespace extension
} // namespace engine

// Told when a gift row's claim button is released. Not owned by the row: the gift popup that
// builds its rows outlives them.
class CGiftContentDelegate {
public:
    virtual ~CGiftContentDelegate() = default;
    virtual void onClickReward(int taskId) = 0;
};

// One gift task of the gift popup, page 46 ("GiftContent"): its title, its rewards as rich text
// and either the claim button (finished) or "未达成". A task the table lacks leaves the row as it
// was. Main thread only.
class CGiftContent : public engine::CCLayer,
                     public engine::extension::CCBSelectorResolver,
                     public engine::extension::CCBMemberVariableAssigner,
                     public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kButtonPriority = -230;
    static constexpr const char* kUnfinished = "未达成";

    static CGiftContent* create();
    ~CGiftContent() override;

    void setInfor(const TaskInfo& task, CGiftContentDelegate* delegate);

    // The title of a task by its type; empty for an unknown type or a boss nobody names.
    static std::string titleOf(const TASK_INFOR& task);
    // The rewards as the rich label's markup: two a line, lines one blank line apart.
    static std::string rewardMarkup(const TASK_INFOR& task);

    void _onClickReward(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // What tests and the benchmark read.
    int getTaskId() const { return m_nTaskId; }
    engine::CCLabelTTF* getTitle() const { return m_pccbTitle; }
    engine::CCLabelTTF* getStatus() const { return m_pccbStatus; }
    engine::extension::CCControlButton* getRewardButton() const { return m_pccbReward; }
    engine::extension::CCHTMLLabel* getRewardText() const { return m_pHtmlContent; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CGiftContent() = default;

    void _createHtmlContent();
    void _setTitle(const TASK_INFOR& task);
    void _setContent(const TASK_INFOR& task);

    engine::CCSprite* m_pccbHead = nullptr;                     // retained
    engine::CCLabelTTF* m_pccbTitle = nullptr;                  // retained
    engine::CCLabelTTF* m_pccbStatus = nullptr;                 // retained
    engine::CCNode* m_pccbPosContent = nullptr;                 // retained
    engine::extension::CCControlButton* m_pccbReward = nullptr; // retained
    engine::extension::CCHTMLLabel* m_pHtmlContent = nullptr;   // a child of the content frame's parent
    CGiftContentDelegate* m_pDelegate = nullptr;
    int m_nTaskId = 0;
};

#endif
