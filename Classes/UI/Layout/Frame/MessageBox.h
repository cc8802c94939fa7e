#ifndef CLASSES_UI_LAYOUT_FRAME_MESSAGEBOX_H
#define CLASSES_UI_LAYOUT_FRAME_MESSAGEBOX_H

#include "Frame/Dialog.h"

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "ccTypes.h"
#include "textures/CCTexture2D.h"

#include <string>

namespace engine {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCHTMLLabel;
} // namespace extension
} // namespace engine

// Receives the answer of a message box: the box's dialog id and 1 (OK), 2 (Cancel) or 4 (Ignore).
class CMessageBoxDelegate {
public:
    virtual ~CMessageBoxDelegate() = default;
    virtual void onClickMessageBox(unsigned long dialogId, int button) = 0;
};

// The one modal question of the client, page 4 ("GeneralDecisionPopUp"): a title, a plain or
// rich text, up to three answer buttons and a close button. It swallows every touch at -999;
// its buttons take theirs at -1000. After the first answer it leaves the scene.
//
// Openers keep the dialog id to recognise the answer: read getDialogId() right after
// createMessageBox, and only when a box came back; store 0 otherwise (no box has id 0), or a
// later answer of an earlier box would match.
//
// Text with `html` true is markup: server-written text passes as it is; player-written text
// must go through ConvertHTMLStr first.
class CMessageBox : public CDialog,
                    public engine::extension::CCBSelectorResolver,
                    public engine::extension::CCBMemberVariableAssigner,
                    public engine::extension::CCNodeLoaderListener {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kButtonTouchPriority = -1000;
    static constexpr int kRichTextHeight = 24;

    enum {
        BUTTON_OK = 1,
        BUTTON_CANCEL = 2,
        BUTTON_IGNORE = 4,
    };
    enum {
        TAG_OK = 1000,
        TAG_CANCEL = 1001,
        TAG_IGNORE = 1002,
    };

    static CMessageBox* create();

    // With the title "提示". Null when the page cannot be built; no delegate is ever called then.
    static CMessageBox* createMessageBox(std::string text, int flags, CMessageBoxDelegate* delegate, bool html);
    static CMessageBox* createMessageBox(std::string title, std::string text, int flags, CMessageBoxDelegate* delegate,
                                         bool html);

    ~CMessageBox() override;

    // Every box in the scene that would answer `delegate` answers nobody from now on: a page
    // that opened a box with itself as its delegate calls this when it leaves.
    static void detachDelegate(CMessageBoxDelegate* delegate);

    // The plain label only; the rich label keeps its own.
    void setContentAlignment(engine::CCTextAlignment horizontal, engine::CCVerticalTextAlignment vertical);
    void setOKButtonTitleForState(std::string title, unsigned int state);
    void setTitle(std::string title);
    void setContent(std::string text);
    void setHtmlContent(std::string markup);

    unsigned long getBoxDialogId() const { return m_lDialogIdOfBox; }
    int getFlags() const { return m_nFlags; }
    engine::CCLabelTTF* getTitleLabel() const { return m_pccbTitleText; }
    engine::CCLabelTTF* getContentLabel() const { return m_pccbContent; }
    engine::extension::CCHTMLLabel* getRichLabel() const { return m_pHtmlContent; }
    engine::extension::CCControlButton* getCloseButton() const { return m_pccbClose; }
    engine::extension::CCControlButton* getButton(int answer) const;
    // The placeholder a slot name stands for: "nodeLeft", "nodeCenter" or "nodeRight".
    engine::extension::CCControlButton* getSlot(const char* name) const;

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchMoved(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;
    void ccTouchEnded(engine::CCTouch* pTouch, engine::CCEvent* pEvent) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::SEL_CallFuncN onResolveCCBCCCallFuncSelector(engine::CCObject* pTarget, const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    virtual void _onClickOK(engine::CCObject* sender, unsigned int event);
    virtual void _onClickCancel(engine::CCObject* sender, unsigned int event);
    virtual void _onClickIgnore(engine::CCObject* sender, unsigned int event);
    virtual void _onClickClose(engine::CCObject* sender, unsigned int event);

private:
    template <typename T>
    friend T* createLayoutNode();
    CMessageBox() = default;

    void _initMessageBox(int flags, CMessageBoxDelegate* delegate);
    void _initButtonLayout(int flags);
    engine::extension::CCControlButton* _createButton(int answer);
    void _answer(int button);
    void playAnimatDone(engine::CCNode* sender);

    engine::CCLabelTTF* m_pccbTitleText = nullptr;                  // retained
    engine::CCSprite* m_pccbTitleImage = nullptr;                   // retained
    engine::CCLabelTTF* m_pccbContent = nullptr;                    // retained
    engine::extension::CCHTMLLabel* m_pHtmlContent = nullptr;       // a child
    engine::extension::CCControlButton* m_pccbNodeLeft = nullptr;   // retained
    engine::extension::CCControlButton* m_pccbNodeCenter = nullptr; // retained
    engine::extension::CCControlButton* m_pccbNodeRight = nullptr;  // retained
    engine::extension::CCControlButton* m_pccbClose = nullptr;      // retained
    CMessageBoxDelegate* m_pDelegate = nullptr;          // not owned: the opener outlives the box or closes it
    engine::extension::CCControlButton* m_pOK = nullptr; // children of a slot's parent
    engine::extension::CCControlButton* m_pCancel = nullptr;
    engine::extension::CCControlButton* m_pIgnore = nullptr;
    unsigned long m_lDialogIdOfBox = 0;
    int m_nFlags = 0;
    int m_nHtmlLabelHeight = kRichTextHeight;
};

#endif
