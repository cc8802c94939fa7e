/*
 * Builds one chooser cell from its layout and shows a ranking icon in it. The layout loader hands
 * the cell its icon sprite and bubble through onAssignCCBMemberVariable, and the destructor
 * releases both. setContent later swaps the icon's frame. The cell resolves no selectors.
 */
#include "Account/CRankinglistContent.h"

#include "LayoutMember.h"

#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;

CRankinglistContent* CRankinglistContent::create()
{
    return createLayoutNode<CRankinglistContent>();
}

CRankinglistContent::~CRankinglistContent()
{
    releaseLayoutMember(m_pccbContent);
    releaseLayoutMember(m_pRankinglistBubble);
}

void CRankinglistContent::setContent(const std::string& frameName)
{
    // The name is kept even when the sprite is unbound or the frame is missing, so getContentName
    // reports what was asked for rather than what is shown.
    m_strContent = frameName;
    if (m_pccbContent != nullptr && !m_pccbContent->initWithSpriteFrameName(frameName.c_str())) {
        CCLog("CRankinglistContent: no frame %s", frameName.c_str());
    }
}

SEL_MenuHandler CRankinglistContent::onResolveCCBCCMenuItemSelector(CCObject* /*pTarget*/,
                                                                    const char* /*pSelectorName*/)
{
    return nullptr;
}

SEL_CCControlHandler CRankinglistContent::onResolveCCBCCControlSelector(CCObject* /*pTarget*/,
                                                                        const char* /*pSelectorName*/)
{
    return nullptr;
}

bool CRankinglistContent::onAssignCCBMemberVariable(CCObject* pTarget, const char* pMemberVariableName, CCNode* pNode)
{
    // Members offered for another target are refused here.
    if (pTarget != this) {
        return false;
    }
    const char* page = "CRankinglistContent";
    return bindLayoutMember(page, "content", pMemberVariableName, pNode, m_pccbContent) ||
           bindLayoutMember(page, "rankinglist_bubble", pMemberVariableName, pNode, m_pRankinglistBubble);
}

void CRankinglistContent::onNodeLoaded(CCNode* /*pNode*/, CCNodeLoader* /*pNodeLoader*/) {}
