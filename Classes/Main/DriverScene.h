#ifndef CLASSES_MAIN_DRIVERSCENE_H
#define CLASSES_MAIN_DRIVERSCENE_H

#include "cocoa/CCGeometry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace engine {
class CCNode;
namespace extension {
class CCBBindingRecorder;
class CCScrollView;
class CCTableView;
class CCTableViewCell;
} // namespace extension
} // namespace engine

// Where a driver command acts: a node of a page read by name (stepping on by child tags), a
// row of the first visible table or grid at or below it, or a design point. Written
// PAGE.NAME[#T...][@ROW[.NAME]], PAGE@ROW[.NAME] or @X,Y.
struct DriverTarget {
    // A page class (the topmost, also inside another page) or "tag:N" for a scene child.
    std::string page;
    // A member or selector name the node was read with; empty: the page's root node.
    std::string name;
    // Each steps to the first direct child with that tag.
    std::vector<int> tags;
    bool hasRow = false;
    // The data index (a grid's linear index) and the name read in the row's cell (empty: the
    // cell itself).
    unsigned int row = 0;
    std::string rowName;
    bool atPoint = false;
    engine::CCPoint point;

    // False with the reason on a malformed target; a point only when `allowPoint`.
    static bool parse(const std::string& text, bool allowPoint, DriverTarget& target, std::string& why);
};

// A table view or a grid: the two lists a target's row can be in.
struct DriverList {
    engine::extension::CCScrollView* view = nullptr;
    engine::extension::CCTableView* table = nullptr;

    explicit operator bool() const { return view != nullptr; }
    unsigned int rows() const;
    // In the container's space.
    engine::CCRect cellRect(unsigned int row) const;
    // The cell on screen for the row, or null.
    engine::extension::CCTableViewCell* cell(unsigned int row) const;
    // Sets the offset, clamped and without animation, so the row's cell lies wholly in view;
    // an offset that already shows it stays.
    void scrollToShow(unsigned int row) const;
    // The world point at the middle of the row's cell.
    engine::CCPoint cellCentre(unsigned int row) const;
};

// Queries over the running scene for the driver: finding targets, describing named nodes,
// and telling whether a player could tap each control. Main thread only.
namespace driverscene {

std::string className(engine::CCNode* node);
// The text with each line feed written as \n, for a printed line.
std::string oneLine(const std::string& text);
// Its text when the node is a label: plain labels their string, rich labels the characters
// they show (the markup without its tags, entities read).
bool labelText(engine::CCNode* node, std::string& text);
// The node and every ancestor visible.
bool isShown(engine::CCNode* node);
// The world point at the middle of a node's content (of a scroll view's window).
engine::CCPoint centreOf(engine::CCNode* node);

// The topmost scene child answering to PAGE (a class, also inside another page, or "tag:N"),
// the node answering within it; null when none.
engine::CCNode* findPage(const std::string& page);
// The first node at or under `node` bound as `name`, in tree order; a shown one before any hidden.
engine::CCNode* findBound(engine::CCNode* node, const std::string& name,
                          const engine::extension::CCBBindingRecorder& bindings);
// The first visible table or grid at or under `node`, in tree order, skipping hidden nodes.
DriverList findList(engine::CCNode* node);
// The node a target names before its row: the page, its named node, then the tag steps.
// Null when any step finds nothing.
engine::CCNode* resolveNode(const DriverTarget& target, const engine::extension::CCBBindingRecorder& bindings);

// The topmost visible scene child other than the overlays (loading, toast, floating texts,
// marquee), or null.
engine::CCNode* topPage();
// "top_page=CLASS tag=N", then one "node ..." line per named node under the top page.
void printNodes(FILE* out, const engine::extension::CCBBindingRecorder& bindings);
// One "reach ..." line per visible, enabled control under the top page.
void printReach(FILE* out, const engine::extension::CCBBindingRecorder& bindings);

} // namespace driverscene

#endif
