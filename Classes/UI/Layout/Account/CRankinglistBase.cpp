/*
 * Forwards a page's closing to its chooser, if still alive.
 */
#include "Account/CRankinglistBase.h"

void CRankinglistBase::_notifyCloseRankinglist(RANKINGLIST_TYPE type)
{
    if (CRankinglistDelegate* delegate = m_delegate.get()) {
        delegate->closeRankinglist(type);
    }
}
