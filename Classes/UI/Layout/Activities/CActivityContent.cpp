/*
 * A list row whose layout loader hands it two sprites by member name: the picture and a dot.
 * Callers then change the picture's frame or show and hide the dot through the setters.
 */
#include "Activities/CActivityContent.h"

#include "LayoutMember.h"

#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

CActivityContent* CActivityContent::create()
{
    return createLayoutNode<CActivityContent>();
}

CActivityContent::~CActivityContent()
{
    releaseLayoutMember(m_pccbContent);
    releaseLayoutMember(m_pActivityBubble);
}

void CActivityContent::setContent(std::string frameName)
{
    // Before the layout has bound "content" there is no sprite to change, so the call does
    // nothing.
    if (m_pccbContent == nullptr) {
        return;
    }
    // A failed init is only logged, and the call returns as usual.
    if (!m_pccbContent->initWithSpriteFrameName(frameName.c_str())) {
        CCLog("CActivityContent: no sprite frame \"%s\"", frameName.c_str());
    }
}

void CActivityContent::setBubbleVisible(bool visible)
{
    setVisibleIf(m_pActivityBubble, visible);
}

SEL_MenuHandler CActivityContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/, const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CActivityContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                     const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CActivityContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // Members the loader assigns to another owner are refused here.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CActivityContent";
    // The || stops at the first call that returns true, so each node binds to at most one member.
    return bindLayoutMember(page, "content", pMemberVariableName, pNode, m_pccbContent) ||
           bindLayoutMember(page, "monthcard_bubble", pMemberVariableName, pNode, m_pActivityBubble);
}

void CActivityContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
