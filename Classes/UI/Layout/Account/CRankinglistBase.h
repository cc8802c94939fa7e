#ifndef CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTBASE_H
#define CLASSES_UI_LAYOUT_ACCOUNT_CRANKINGLISTBASE_H

#include "HostHandle.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"

// The ranking index: 0 to 14, the place of a ranking in the chooser and in the list page's title
// table. The protocol kind sent is index + 1; the job rankings (3 to 14) rank job index + 8.
typedef int RANKINGLIST_TYPE;

namespace rankinglist {
constexpr int kCount = 15;
constexpr int kHonorIndex = 2;
constexpr int kFirstJobIndex = 3;
constexpr int kJobOffset = 8;
constexpr int kNoRanking = 1000;
} // namespace rankinglist

// Told by a closing ranking list page, so that the chooser takes touches again.
class CRankinglistDelegate {
public:
    virtual ~CRankinglistDelegate() = default;
    virtual void closeRankinglist(RANKINGLIST_TYPE /*type*/) {}
};

// The list page's base: its ranking index and the chooser that opened it. The chooser may be
// gone first (the main frame clears its page slot), so the page holds a weak handle and a
// report to a gone chooser is skipped.
class CRankinglistBase : public engine::CCLayer {
public:
    void setDelegate(const CHostRef<CRankinglistDelegate>& delegate) { m_delegate = delegate; }
    CRankinglistDelegate* getDelegate() const { return m_delegate.get(); }
    void setIndex(int index) { m_nIndex = index; }
    int getIndex() const { return m_nIndex; }

protected:
    void _notifyCloseRankinglist(RANKINGLIST_TYPE type);

private:
    CHostRef<CRankinglistDelegate> m_delegate;
    int m_nIndex = rankinglist::kNoRanking;
};

#endif
