#ifndef EXTENSIONS_RICHCONTROLS_CCRICHCACHE_H
#define EXTENSIONS_RICHCONTROLS_CCRICHCACHE_H

#include "RichControls/CCRichProtocols.h"

#include <vector>

namespace engine {
namespace extension {

class REleHTMLCell;
class REleHTMLTable;

// The settings every layout cache shares.
class RCacheBase : public ICompositCache {
public:
    EAlignment getHAlign() override { return m_hAlign; }
    EAlignment getVAlign() override { return m_vAlign; }
    void setHAlign(EAlignment align) override { m_hAlign = align; }
    void setVAlign(EAlignment align) override { m_vAlign = align; }
    void setWrapline(bool wrap) override { m_wrapline = wrap; }
    bool isWrapline() override { return m_wrapline; }
    short getSpacing() override { return m_spacing; }
    short getPadding() override { return m_padding; }
    void setSpacing(short spacing) override { m_spacing = spacing; }
    void setPadding(short padding) override { m_padding = padding; }
    // Stored for the markup's sake; no layout reads it.
    short getLineHeight() override { return m_lineHeight; }
    void setLineHeight(short height) override { m_lineHeight = height; }

private:
    EAlignment m_hAlign = e_align_left;
    EAlignment m_vAlign = e_align_bottom;
    short m_lineHeight = 0;
    short m_spacing = 0;
    short m_padding = 0;
    bool m_wrapline = true;
};

// Breaks its elements into lines, aligns the lines and stacks them below the container's pen.
class RLineCache : public RCacheBase {
public:
    void appendElement(IRichElement* element) override;
    RRect flush(IRichCompositor* compositor) override;
    void clear() override;
    element_list_t* getCachedElements() override { return &m_elements; }

    short getMinBaseline() const { return m_minBaseline; }

private:
    element_list_t m_elements; // not owned
    short m_minBaseline = 0;
};

// Takes the rows of one table: column widths and row heights in a first pass, then rows, cells
// and the content of every cell placed in a second.
class RHTMLTableCache : public RCacheBase {
public:
    void appendElement(IRichElement* element) override;
    RRect flush(IRichCompositor* compositor) override;
    void clear() override;
    element_list_t* getCachedElements() override { return &m_elements; }

    // Set once by the table that owns this cache.
    void setTable(REleHTMLTable* table) { m_table = table; }
    REleHTMLTable* getTable() const { return m_table; }
    // What the last flush computed, kept for inspection.
    const std::vector<short>& getColumnWidths() const { return m_columns; }
    const std::vector<short>& getRowHeights() const { return m_rowHeights; }

private:
    void recompositCell(REleHTMLCell* cell);
    static void travesalRecompositChildren(element_list_t* children, short dx, short dy);

    element_list_t m_elements; // the rows, not owned
    REleHTMLTable* m_table = nullptr;
    std::vector<short> m_columns;
    std::vector<short> m_rowHeights;
};

} // namespace extension
} // namespace engine

#endif
