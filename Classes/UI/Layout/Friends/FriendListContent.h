/*
 * Declares the two row views that the friends page builds into its table cells: one for a friend
 * and one for a pending application. Each row is made through create from its layout. The layout
 * reader binds the m_pccb members by name and resolves the click handlers by name. The owning page
 * then calls setContent with a RelationInfo. The application row passes accept or refuse back
 * through CApplyForFriendContentDelegate, which CFriends implements by sending one answer request
 * per choice.
 */
#ifndef CLASSES_UI_LAYOUT_FRIENDS_FRIENDLISTCONTENT_H
#define CLASSES_UI_LAYOUT_FRIENDS_FRIENDLISTCONTENT_H

#include "CCBReader/CCBMemberVariableAssigner.h"
#include "CCBReader/CCBSelectorResolver.h"
#include "CCBReader/CCNodeLoaderListener.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>

namespace engine {
class CCLabelTTF;
class CCSprite;
} // namespace engine

class RelationInfo;

// One friend of the friends page, page 143 ("FriendListContent"): head, level, name with race
// and jobs, signature, fight and the online status; the head opens the player's profile.
class CFriendListContent : public engine::CCLayer,
                           public engine::extension::CCBSelectorResolver,
                           public engine::extension::CCBMemberVariableAssigner,
                           public engine::extension::CCNodeLoaderListener {
public:
    // The only way in from outside: the constructor is private, and createLayoutNode is the one
    // friend allowed to call it.
    static CFriendListContent* create();
    ~CFriendListContent() override;

    // Null changes nothing.
    void setContent(const RelationInfo* player);
    // Bound by name from the layout through onResolveCCBCCControlSelector.
    void onClickHead(engine::CCObject* sender, unsigned int event);

    // Both resolvers and the member assigner are the layout reader's entry points into the row
    // while it loads.
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Starts at 0, its initial value, and a null setContent leaves it as it was.
    int64_t getPlayerId() const { return m_playerId; }
    // The labels as the layout reader assigned them; each one stays null until the reader binds a
    // node to it.
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }
    engine::CCLabelTTF* getStatusLabel() const { return m_pccbStatus; }
    engine::CCLabelTTF* getLevelLabel() const { return m_pccbLevel; }
    engine::CCLabelTTF* getSignLabel() const { return m_pccbSign; }
    engine::CCLabelTTF* getFightLabel() const { return m_pccbFight; }

private:
    // Gives createLayoutNode access to the private constructor, so rows come only from create.
    template <typename T>
    friend T* createLayoutNode();
    CFriendListContent() = default;

    // Views bound from the layout. They start null, so any code that reads them must allow for a
    // node the layout never provided.
    engine::CCSprite* m_pccbHead = nullptr;
    engine::CCLabelTTF* m_pccbLevel = nullptr;
    engine::CCLabelTTF* m_pccbName = nullptr;
    engine::CCLabelTTF* m_pccbSign = nullptr;
    engine::CCLabelTTF* m_pccbFight = nullptr;
    engine::CCLabelTTF* m_pccbStatus = nullptr;
    // Signed 64-bit, the same type getPlayerId returns.
    int64_t m_playerId = 0;
};

// How an application row answers the page that lists it.
class CApplyForFriendContentDelegate {
public:
    // Virtual, so a delegate can be destroyed through this interface type.
    virtual ~CApplyForFriendContentDelegate() = default;
    // CFriends implements this by sending one answer request per call, with action 1 for accept
    // and 2 for refuse. It does not edit its own application list here; the answer's reply
    // triggers a fresh fetch that drops the answered row.
    virtual void friendAgreeOrRefuse(long long playerId, bool agree) = 0;
};

// One application of the friends page, page 144 ("FriendApplyContent"): the applicant as in a
// friend row (no status) with accept and refuse.
class CApplyForFriendContent : public engine::CCLayer,
                               public engine::extension::CCBSelectorResolver,
                               public engine::extension::CCBMemberVariableAssigner,
                               public engine::extension::CCNodeLoaderListener {
public:
    // Like the friend row, reachable only through createLayoutNode.
    static CApplyForFriendContent* create();
    ~CApplyForFriendContent() override;

    // Null changes nothing. The delegate is not owned: it is the page whose table holds the row.
    void setContent(const RelationInfo* player, CApplyForFriendContentDelegate* delegate);
    void onClickHead(engine::CCObject* sender, unsigned int event);
    // Accept and refuse are both resolved by name from the layout.
    void onClickAgree(engine::CCObject* sender, unsigned int event);
    void onClickRefuse(engine::CCObject* sender, unsigned int event);

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::CCObject* pTarget,
                                                           const char* pSelectorName) override;
    engine::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::CCObject* pTarget,
                                                                          const char* pSelectorName) override;
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;
    void onNodeLoaded(engine::CCNode* pNode, engine::extension::CCNodeLoader* pNodeLoader) override;

    // Starts at 0, its initial value; a null setContent changes nothing.
    int64_t getPlayerId() const { return m_playerId; }
    engine::CCLabelTTF* getNameLabel() const { return m_pccbName; }

private:
    template <typename T>
    friend T* createLayoutNode();
    CApplyForFriendContent() = default;

    // Same views as a friend row except the status label; all start null until the layout binds
    // them.
    engine::CCSprite* m_pccbHead = nullptr;
    engine::CCLabelTTF* m_pccbLevel = nullptr;
    engine::CCLabelTTF* m_pccbName = nullptr;
    engine::CCLabelTTF* m_pccbSign = nullptr;
    engine::CCLabelTTF* m_pccbFight = nullptr;
    int64_t m_playerId = 0;
    // Starts null; it is set only through setContent.
    CApplyForFriendContentDelegate* m_pDelegate = nullptr;
};

#endif
