#ifndef CLASSES_UI_CGAMEPROMPT_H
#define CLASSES_UI_CGAMEPROMPT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
} // namespace engine

// Told by the prompt of the fight guide's steps; the listener must outlive the prompt.
class CGamePromptDelegate {
public:
    virtual ~CGamePromptDelegate() = default;
    virtual void onGuideViewStep() {}
    virtual void onGuidEndCallBack() {}
};

// The guide dialogue, page 148 ("GamePrompt"): one of the two guide characters speaks the
// guide's texts one by one; OK (or close) advances the step, stores it at the checkpoints,
// sends the events 41 to 47 and closes there. It claims every touch at -995; its own buttons
// take theirs at -996. Main thread only.
class CGamePrompt : public engine::CCLayer,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -995;

    static CGamePrompt* create();
    ~CGamePrompt() override;

    // The text of a guide's step, or "".
    static std::string contentOf(int guide, int step);

    // Guide 1 or 2 (others are ignored); step 0 means the guide's first text.
    void setGuidContentView(int guide, int step);
    void setCallback(CGamePromptDelegate* delegate) { m_pPromptDelegate = delegate; }

    void onOk(engine::CCObject* sender, unsigned int event);
    void onClose(engine::CCObject* sender, unsigned int event);

    int getGuidType() const { return m_nGuidType; }
    int getGuidStep() const { return m_nGuidStep; }
    engine::CCLabelTTF* getContentLabel() const { return m_rookieGuidContent; }
    engine::CCSprite* getGuideGirl(int index) const { return index == 0 || index == 1 ? m_pGuideGirl[index] : nullptr; }

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

private:
    CGamePrompt() = default;

    void _advance();
    void _showContent(int step);

    engine::CCNode* m_pBackGround = nullptr;           // retained
    engine::CCLabelTTF* m_rookieGuidContent = nullptr; // retained
    engine::CCSprite* m_pGuideGirl[2] = {nullptr, nullptr};
    CGamePromptDelegate* m_pPromptDelegate = nullptr; // not owned
    int m_nGuidType = 1;
    int m_nGuidStep = 0;
};

#endif
