/*
 * Shows the writable announcement.txt as markup under the pos node's parent, or with no parent
 * when pos is unbound.
 */
#include "Popups/CAnnouncementPage.h"

#include "LayoutMember.h"

#include "Common/ParserResFile.h"

CAnnouncementPage* CAnnouncementPage::create()
{
    return createLayoutNode<CAnnouncementPage>();
}

void CAnnouncementPage::_showText()
{
    _showMarkupFile(GetCommonWritablePath("announcement.txt"), m_pccbPos != nullptr ? m_pccbPos->getParent() : nullptr);
}
