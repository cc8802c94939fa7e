#ifndef EXTENSIONS_GUI_CCSCROLLVIEW_CCTABLEVIEWCELL_H
#define EXTENSIONS_GUI_CCSCROLLVIEW_CCTABLEVIEWCELL_H

#include "GUI/CCScrollView/CCSorting.h"
#include "base_nodes/CCNode.h"

namespace engine {
namespace extension {

// One cell of a list or grid; its object id is the index of the data it shows. Pages derive
// their cells from it.
class CCTableViewCell : public CCNode, public CCSortableObject {
public:
    CCTableViewCell() = default;

    static constexpr unsigned int kInvalidIndex = 0xFFFFFFFFu;

    unsigned int getIdx() const { return m_uIdx; }
    void setIdx(unsigned int uIdx) { m_uIdx = uIdx; }
    // Recycled: the index becomes invalid.
    void reset() { m_uIdx = kInvalidIndex; }

    void setObjectID(unsigned int uIdx) override { m_uIdx = uIdx; }
    unsigned int getObjectID() override { return m_uIdx; }

private:
    unsigned int m_uIdx = kInvalidIndex;
};

} // namespace extension
} // namespace engine

#endif
