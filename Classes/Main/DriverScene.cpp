/*
 * Reads the live scene graph for the driver. It parses script targets (a page, a bound name, a tag
 * path, a row, or a point) and finds pages, bound nodes and table lists under the current scene.
 * It also prints node and reach reports. Every walk sorts children first, so tree order matches
 * drawing order, and pages are searched from the topmost down. Bound names come from a
 * CCBBindingRecorder that the caller passes in. reachOf replays the touch dispatcher's targeted
 * handlers to say whether a tap at a control's centre would reach it, and DriverList wraps a found
 * table view to count rows, place cells and scroll one into view.
 */
#include "DriverScene.h"

#include "SceneManager.h"

#include "CCBReader/CCBBindingRecorder.h"
#include "CCDirector.h"
#include "CCProtocols.h"
#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "GUI/CCScrollView/CCTableView.h"
#include "GUI/CCScrollView/CCTableViewCell.h"
#include "RichControls/CCHTMLLabel.h"
#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <typeinfo>

using namespace engine;
using namespace engine::extension;

namespace {

// The longest target text accepted; longer input fails before any splitting.
constexpr size_t kMaxTargetBytes = 256;

// Accepts only a whole base-10 number within [lo, hi]. The 11-character cap fits a sign plus ten
// digits, which covers -2147483648 and 4294967294 and keeps strtoll well short of overflow.
// Trailing characters, as in "12a", fail through *end.
bool parseInteger(const std::string& text, long long lo, long long hi, long long& out)
{
    if (text.empty() || text.size() > 11) {
        return false;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < lo || value > hi) {
        return false;
    }
    out = value;
    return true;
}

// Accepts a float written alone with nothing after it, at most 16 characters, finite, and within
// ±100000 design points; "inf" and "nan" parse but fail the isfinite check.
bool parseCoordinate(const std::string& text, float& out)
{
    if (text.empty() || text.size() > 16) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > 100000.0) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// Children in drawing order, sorted first as the renderer sorts them.
template <typename F>
void forEachChild(CCNode* node, F&& visit)
{
    // A leaf has no children array at all, so return before sorting or iterating.
    if (node->getChildren() == nullptr) {
        return;
    }
    // Sorting first makes the visit order match what the renderer draws, so the first child in
    // tree order is the bottom-most drawn.
    node->sortAllChildren();
    CCObject* item = nullptr;
    CCARRAY_FOREACH(node->getChildren(), item)
    {
        visit(static_cast<CCNode*>(item));
    }
}

// Depth-first search for a node whose demangled class name equals page, checking the node itself
// before its children; among several matches the topmost drawn wins.
CCNode* findPageOfClass(CCNode* node, const std::string& page)
{
    if (driverscene::className(node) == page) {
        return node;
    }
    if (node->getChildren() == nullptr) {
        return nullptr;
    }
    // The later child first: it is drawn on top.
    node->sortAllChildren();
    CCObject* item = nullptr;
    CCARRAY_FOREACH_REVERSE(node->getChildren(), item)
    {
        if (CCNode* found = findPageOfClass(static_cast<CCNode*>(item), page)) {
            return found;
        }
    }
    return nullptr;
}

// The node's content rectangle mapped through its node-to-world transform; for a rotated node this
// is the bounding box of its transformed corners.
CCRect worldBox(CCNode* node)
{
    const CCSize size = node->getContentSize();
    return CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
}

// All names the recorder noted for the node, joined with '|'; an empty result means the node was
// never bound, and callers treat it as unnamed.
std::string joinedNames(CCNode* node, const CCBBindingRecorder& bindings)
{
    std::string joined;
    for (const std::string& name : bindings.namesOf(node)) {
        joined += (joined.empty() ? "" : "|") + name;
    }
    return joined;
}

// The characters a rich label shows: its markup without the tags and with the five entities
// read.
std::string shownText(const std::string& markup)
{
    std::string text;
    bool inTag = false;
    for (size_t i = 0; i < markup.size(); ++i) {
        const char ch = markup[i];
        // Everything from '<' up to and including the next '>' is dropped; an unclosed '<' drops
        // the rest of the markup.
        if (inTag) {
            inTag = ch != '>';
            continue;
        }
        if (ch == '<') {
            inTag = true;
            continue;
        }
        // An '&' that starts none of the five entities is kept as it is, so "a & b" stays
        // unchanged.
        if (ch == '&') {
            static const std::pair<const char*, char> kEntities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool read = false;
            for (const auto& entity : kEntities) {
                const size_t length = std::strlen(entity.first);
                if (markup.compare(i, length, entity.first) == 0) {
                    text += entity.second;
                    // Moves past the entity; the loop's ++i supplies the last step. For "&amp;"
                    // the length is 5, so i advances by 4 here and by 1 in the loop.
                    i += length - 1;
                    read = true;
                    break;
                }
            }
            if (read) {
                continue;
            }
        }
        text += ch;
    }
    return text;
}

// Whether a swallowing handler's node would claim a touch beginning at `point` (world): a
// layer as its ccTouchBegan decides, any other node inside its box.
bool claims(CCNode* node, const CCPoint& point)
{
    if (auto* layer = dynamic_cast<CCLayer*>(node)) {
        return layer->claimsTouchAt(point);
    }
    return worldBox(node).containsPoint(point);
}

// The design area, and every clipping scroll view around the node, hold the point.
bool onScreen(CCNode* node, const CCPoint& point)
{
    // The point is in world coordinates and is compared with the director's win size; points on
    // the edges count as on screen.
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    if (point.x < 0 || point.y < 0 || point.x > win.width || point.y > win.height) {
        return false;
    }
    for (CCNode* up = node->getParent(); up != nullptr; up = up->getParent()) {
        auto* scroll = dynamic_cast<CCScrollView*>(up);
        // Only scroll views that clip hide their content; a non-clipping one lets the point
        // through even outside its view rect.
        if (scroll != nullptr && scroll->isClippingToBounds() && !scroll->getViewRect().containsPoint(point)) {
            return false;
        }
    }
    return true;
}

// Its class and the last name it was read with (a member name, after its selector's).
std::string describeClaimant(CCNode* node, const CCBBindingRecorder& bindings)
{
    const std::vector<std::string>& names = bindings.namesOf(node);
    return driverscene::className(node) + (names.empty() ? "" : "." + names.back());
}

bool isAncestor(CCNode* ancestor, CCNode* node)
{
    // The walk starts at the parent, so a node is never its own ancestor.
    for (CCNode* up = node->getParent(); up != nullptr; up = up->getParent()) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

// "ok", "covered_by=CLASS[.NAME]" or "not_registered" for a touch at `point` that `own` (the
// control, or the menu of an item) should take: the targeted handlers in dispatch order
// (priority, then the later registration).
std::string reachOf(CCNode* control, CCTouchDelegate* own, const CCPoint& point, const CCBBindingRecorder& bindings)
{
    CCArray* handlers = CCDirector::sharedDirector()->getTouchDispatcher()->getTargetedHandlers();
    CCObject* item = nullptr;
    CCARRAY_FOREACH(handlers, item)
    {
        auto* handler = static_cast<CCTargetedTouchHandler*>(item);
        // Reaching the control's own handler before any claimant means the touch would get there.
        if (handler->getDelegate() == own) {
            return "ok";
        }
        // Hidden nodes too: a layer that claims while hidden (the loading overlay before its
        // picture shows) still takes the touch.
        auto* node = dynamic_cast<CCNode*>(handler->getDelegate());
        if (node == nullptr) {
            continue;
        }
        // A list that hands its touches on to its entries reaches their buttons first.
        auto* layer = dynamic_cast<CCLayer*>(node);
        if (layer != nullptr && layer->passesTouchesInside() && isAncestor(node, control) &&
            layer->claimsTouchAt(point)) {
            return "ok";
        }
        // A handler that does not swallow passes the touch on to later handlers, so it cannot
        // cover the control.
        if (!handler->isSwallowsTouches()) {
            continue;
        }
        if (claims(node, point)) {
            return "covered_by=" + describeClaimant(node, bindings);
        }
    }
    // The control's delegate never appeared among the targeted handlers and nothing covered it
    // first.
    return "not_registered";
}

// Degrees in [0, 360) as the dump prints them (six digits): a turn a hair short of a whole one,
// which would print as 360, and a negative zero both read 0.
std::string printedDegrees(float rotation)
{
    // Worked values: -90 gives fmod -90, then +360 gives 270; 720 gives 0. A value like
    // 359.9999995 prints as "360" under %g's six significant digits, and the strtod check turns
    // that into "0". A negative zero compares equal to 0.0.
    double degrees = std::fmod(static_cast<double>(rotation), 360.0);
    if (degrees < 0) {
        degrees += 360.0;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%g", degrees);
    if (degrees == 0.0 || std::strtod(text, nullptr) >= 360.0) {
        return "0";
    }
    return text;
}

// Builds one dump record: name, class and visibility; then the row index of the nearest table cell
// at or above the node; then the enabled and selected state of a control or menu item; then a
// list's row count; then colour and size for a label or frame and rotation for a sprite. Label
// text is appended after every other field, with newlines escaped so the record stays on one line.
std::string nodeLine(CCNode* node, const std::string& names)
{
    // Large enough for the colour field (three values up to 255) and a %g font size.
    char buffer[96];
    std::string line =
        "node name=" + names + " class=" + driverscene::className(node) + " visible=" + (node->isVisible() ? "1" : "0");
    for (CCNode* up = node; up != nullptr; up = up->getParent()) {
        if (auto* cell = dynamic_cast<CCTableViewCell*>(up)) {
            line += " row=" + std::to_string(cell->getIdx());
            break;
        }
    }
    if (auto* control = dynamic_cast<CCControl*>(node)) {
        line += std::string(" enabled=") + (control->isEnabled() ? "1" : "0") +
                " selected=" + (control->isSelected() ? "1" : "0");
    } else if (auto* item = dynamic_cast<CCMenuItem*>(node)) {
        line += std::string(" enabled=") + (item->isEnabled() ? "1" : "0") +
                " selected=" + (item->isSelected() ? "1" : "0");
    }
    // findList searches the node and its visible descendants, so any named ancestor of a visible
    // table also prints that table's row count.
    if (const DriverList list = driverscene::findList(node)) {
        line += " rows=" + std::to_string(list.rows());
    }
    std::string text;
    const bool label = driverscene::labelText(node, text);
    if (label) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(node)) {
            const ccColor3B& colour = rgba->getColor();
            std::snprintf(buffer, sizeof(buffer), " colour=%d,%d,%d", colour.r, colour.g, colour.b);
            line += buffer;
        }
        if (auto* ttf = dynamic_cast<CCLabelTTF*>(node)) {
            std::snprintf(buffer, sizeof(buffer), " size=%g", static_cast<double>(ttf->getFontSize()));
            line += buffer;
        }
    } else if (auto* sprite = dynamic_cast<CCSprite*>(node)) {
        // An empty frame name, meaning the cache found no frame for the sprite, prints as "-" so
        // the field is never blank.
        const std::string frame = CCSpriteFrameCache::sharedSpriteFrameCache()->nameOfFrameShownBy(sprite);
        line += " frame=" + (frame.empty() ? std::string("-") : frame) +
                " rotation=" + printedDegrees(sprite->getRotation());
    }
    if (label) {
        line += " text=" + driverscene::oneLine(text);
    }
    return line;
}

// Prints only nodes that carry a bound name but still descends through unnamed ones; a hidden node
// is printed itself, but its subtree is skipped.
void printNamedUnder(FILE* out, CCNode* node, const CCBBindingRecorder& bindings)
{
    const std::string names = joinedNames(node, bindings);
    if (!names.empty()) {
        std::fprintf(out, "%s\n", nodeLine(node, names).c_str());
    }
    if (!node->isVisible()) {
        return;
    }
    forEachChild(node, [&](CCNode* child) { printNamedUnder(out, child, bindings); });
}

// The visible, enabled controls under `node` in tree order: controls and menu items whole,
// without what they hold.
void collectControls(CCNode* node, std::vector<CCNode*>& controls)
{
    // A hidden node prunes its whole subtree, because nothing under it can be tapped.
    if (!node->isVisible()) {
        return;
    }
    // A control whose touches are switched off is shown, not for tapping.
    if (auto* control = dynamic_cast<CCControl*>(node)) {
        if (control->isEnabled() && control->isTouchEnabled()) {
            controls.push_back(node);
        }
        return;
    }
    if (auto* item = dynamic_cast<CCMenuItem*>(node)) {
        auto* menu = dynamic_cast<CCMenu*>(item->getParent());
        // A menu item counts only when its parent menu, if the parent is a menu, is enabled as
        // well, since items get touches through the menu.
        if (item->isEnabled() && (menu == nullptr || menu->isEnabled())) {
            controls.push_back(node);
        }
        return;
    }
    forEachChild(node, [&](CCNode* child) { collectControls(child, controls); });
}

} // namespace

bool DriverTarget::parse(const std::string& text, bool allowPoint, DriverTarget& target, std::string& why)
{
    target = DriverTarget();
    why = allowPoint ? "expected PAGE.NAME[#T...][@ROW[.NAME]], PAGE@ROW[.NAME] or @X,Y"
                     : "expected PAGE.NAME[#T...][@ROW[.NAME]] or PAGE@ROW[.NAME]";
    if (text.empty() || text.size() > kMaxTargetBytes || text.find_first_of(" \t") != std::string::npos) {
        return false;
    }
    if (text[0] == '@') {
        // For "@X,Y", X is the text between '@' and the first comma and Y is everything after it,
        // so a second comma makes Y fail to parse.
        const size_t comma = text.find(',');
        if (!allowPoint || comma == std::string::npos || !parseCoordinate(text.substr(1, comma - 1), target.point.x) ||
            !parseCoordinate(text.substr(comma + 1), target.point.y)) {
            return false;
        }
        target.atPoint = true;
        return true;
    }
    const size_t n = text.size();
    size_t at = text.find_first_of(".@");
    target.page = text.substr(0, at);
    // A '#' in the page part means tags with no name, as in "Shop#3", which is rejected.
    if (target.page.empty() || target.page.find('#') != std::string::npos) {
        return false;
    }
    if (at < n && text[at] == '.') {
        const size_t end = text.find_first_of(".#@", at + 1);
        target.name = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        // A second '.' straight after the name, as in "Shop.a.b", is rejected; names cannot hold
        // dots.
        if (target.name.empty() || (end != std::string::npos && text[end] == '.')) {
            return false;
        }
        at = end;
        // Each '#' segment runs to the next '.', '#' or '@' and must be an int, so "Shop.a#" fails
        // on the empty segment. A '.' after the tags stops the loop and is then refused below
        // because it is not '@'.
        while (at < n && text[at] == '#') {
            const size_t next = text.find_first_of(".#@", at + 1);
            long long tag = 0;
            if (!parseInteger(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1),
                              -2147483648LL, 2147483647LL, tag)) {
                return false;
            }
            target.tags.push_back(static_cast<int>(tag));
            at = next;
        }
    }
    if (at < n) {
        if (text[at] != '@') {
            return false;
        }
        const size_t dot = text.find('.', at + 1);
        const std::string row = text.substr(at + 1, dot == std::string::npos ? std::string::npos : dot - at - 1);
        long long value = 0;
        // The row must be plain digits; signs are refused explicitly because strtoll would accept
        // them. The accepted range is 0 to 4294967294.
        if (row.empty() || row[0] == '-' || row[0] == '+' || !parseInteger(row, 0, 0xFFFFFFFELL, value)) {
            return false;
        }
        target.hasRow = true;
        target.row = static_cast<unsigned int>(value);
        if (dot != std::string::npos) {
            target.rowName = text.substr(dot + 1);
            // The row name must be the last part; any further '.', '#' or '@' fails.
            if (target.rowName.empty() || target.rowName.find_first_of(".#@") != std::string::npos) {
                return false;
            }
        }
    }
    // A bare page is a target only for its rows.
    if (target.name.empty() && !target.hasRow) {
        return false;
    }
    why.clear();
    return true;
}

unsigned int DriverList::rows() const
{
    // A default DriverList with no table reports zero rows, so scrollToShow returns at once for
    // it.
    return table != nullptr ? table->numberOfCells() : 0;
}

CCRect DriverList::cellRect(unsigned int row) const
{
    return table != nullptr ? table->cellRectAtIndex(row) : CCRect();
}

CCTableViewCell* DriverList::cell(unsigned int row) const
{
    return table != nullptr ? table->cellAtIndex(row) : nullptr;
}

void DriverList::scrollToShow(unsigned int row) const
{
    // A list without a scroll view, or a row outside the table, leaves the offset unchanged.
    if (view == nullptr || row >= rows()) {
        return;
    }
    const CCRect rect = cellRect(row);
    // The cell rect is in container coordinates; multiplying by the container's scale converts it
    // to view points before fitting.
    CCNode* container = view->getContainer();
    const float scaleX = container != nullptr ? container->getScaleX() : 1.0f;
    const float scaleY = container != nullptr ? container->getScaleY() : 1.0f;
    const CCSize size = view->getViewSize();
    const CCPoint offset = view->getContentOffset();
    // The cell's edges as the view would show them; the far edge first, so that a cell larger
    // than the view shows its near (left, top) part.
    auto fit = [](float offset, float low, float high, float extent) {
        // Worked example: a view 100 high, offset.y -300 and a cell from 200 to 250. high+offset
        // is -50, which is within the view. low+offset is -100, which is below 0, so the offset
        // becomes -200 and the cell sits at 0 to 50.
        if (high + offset > extent) {
            offset = extent - high;
        }
        if (low + offset < 0) {
            offset = -low;
        }
        return offset;
    };
    CCPoint wanted(fit(offset.x, rect.getMinX() * scaleX, rect.getMaxX() * scaleX, size.width),
                   fit(offset.y, rect.getMinY() * scaleY, rect.getMaxY() * scaleY, size.height));
    const CCPoint low = view->minContainerOffset();
    const CCPoint high = view->maxContainerOffset();
    // Clamped to the container's offset limits, so a cell near either end may stay partly outside
    // the view rather than scrolling past the content.
    wanted.x = std::max(low.x, std::min(high.x, wanted.x));
    wanted.y = std::max(low.y, std::min(high.y, wanted.y));
    // The offset is set only when it changes; with no animation it applies at once, so the cell is
    // in place by the next pass.
    if (!wanted.equals(offset)) {
        view->setContentOffset(wanted, false);
    }
}

CCPoint DriverList::cellCentre(unsigned int row) const
{
    // The cell rect's centre in container space, converted to world space; without a container the
    // local point is returned unchanged.
    const CCRect rect = cellRect(row);
    CCNode* container = view != nullptr ? view->getContainer() : nullptr;
    const CCPoint middle(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    return container != nullptr ? container->convertToWorldSpace(middle) : middle;
}

namespace driverscene {

std::string className(CCNode* node)
{
    // typeid on the dereferenced node gives the dynamic type. When demangling fails the mangled
    // name is kept, and for engine::CCLabelTTF the result is CCLabelTTF.
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain != nullptr ? plain : mangled;
    // __cxa_demangle returns malloc'd memory; freeing null after a failed demangle does nothing.
    std::free(plain);
    // Engine classes carry their namespace; the game's have none.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string oneLine(const std::string& text)
{
    std::string out;
    // Only '\n' is escaped; a backslash or '\r' passes through unchanged.
    for (char ch : text) {
        if (ch == '\n') {
            out += "\\n";
        } else {
            out += ch;
        }
    }
    return out;
}

bool labelText(CCNode* node, std::string& text)
{
    // Rich labels are tried first so their markup is stripped; any other CCLabelProtocol gives its
    // string as is. A null string reads as empty, and the return value says whether the node is a
    // label at all.
    if (auto* rich = dynamic_cast<CCHTMLLabel*>(node)) {
        const char* markup = rich->getString();
        text = shownText(markup != nullptr ? markup : "");
        return true;
    }
    if (auto* label = dynamic_cast<CCLabelProtocol*>(node)) {
        const char* string = label->getString();
        text = string != nullptr ? string : "";
        return true;
    }
    return false;
}

bool isShown(CCNode* node)
{
    // True only when the node and every ancestor up to and including the current scene are
    // visible; a node detached from the scene, or under another root, reads as not shown.
    CCNode* scene = CScenseManager::getInstance()->getScene();
    for (CCNode* up = node; up != nullptr; up = up->getParent()) {
        if (!up->isVisible()) {
            return false;
        }
        if (up == scene) {
            return true;
        }
    }
    return false;
}

CCPoint centreOf(CCNode* node)
{
    // A scroll view's content size is its container's: what a finger meets is its window.
    auto* scroll = dynamic_cast<CCScrollView*>(node);
    const CCSize size = scroll != nullptr ? scroll->getViewSize() : node->getContentSize();
    return node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
}

CCNode* findPage(const std::string& page)
{
    CCScene* scene = CScenseManager::getInstance()->getScene();
    if (scene == nullptr || scene->getChildren() == nullptr) {
        return nullptr;
    }
    scene->sortAllChildren();
    // "tag:N" compares the child's tag as decimal text, so "tag:07" or "tag:+7" never matches tag
    // 7.
    const bool byTag = page.rfind("tag:", 0) == 0;
    const std::string tag = byTag ? page.substr(4) : std::string();
    // A page class may also sit inside another page (the home page in the main scene's frame
    // root); a tag names a scene child only.
    CCObject* item = nullptr;
    CCARRAY_FOREACH_REVERSE(scene->getChildren(), item)
    {
        auto* child = static_cast<CCNode*>(item);
        CCNode* matched =
            byTag ? (std::to_string(child->getTag()) == tag ? child : nullptr) : findPageOfClass(child, page);
        if (matched != nullptr) {
            return matched;
        }
    }
    return nullptr;
}

namespace {

// Depth-first, node before children, first match in drawing order; with visibleOnly set, a hidden
// node cuts off its whole subtree.
CCNode* findBoundIn(CCNode* node, const std::string& name, const CCBBindingRecorder& bindings, bool visibleOnly)
{
    if (visibleOnly && !node->isVisible()) {
        return nullptr;
    }
    if (bindings.boundAs(node, name)) {
        return node;
    }
    CCNode* found = nullptr;
    forEachChild(node, [&](CCNode* child) {
        if (found == nullptr) {
            found = findBoundIn(child, name, bindings, visibleOnly);
        }
    });
    return found;
}

} // namespace

CCNode* findBound(CCNode* node, const std::string& name, const CCBBindingRecorder& bindings)
{
    // A name bound in several hidden alternatives (a row's per-type buttons) means the one shown.
    if (CCNode* shown = findBoundIn(node, name, bindings, true)) {
        return shown;
    }
    // Falls back to the first match whatever its visibility, so a name bound only on hidden nodes
    // still resolves.
    return findBoundIn(node, name, bindings, false);
}

DriverList findList(CCNode* node)
{
    // Returns the first visible table view in drawing order, the node itself first; a hidden node
    // hides every table under it. In the result, view and table point to the same object.
    DriverList list;
    if (!node->isVisible()) {
        return list;
    }
    if (auto* table = dynamic_cast<CCTableView*>(node)) {
        list.view = table;
        list.table = table;
        return list;
    }
    forEachChild(node, [&](CCNode* child) {
        if (!list) {
            list = findList(child);
        }
    });
    return list;
}

CCNode* resolveNode(const DriverTarget& target, const CCBBindingRecorder& bindings)
{
    CCNode* node = findPage(target.page);
    // A bare page that only names rows resolves to the page node itself.
    if (node != nullptr && !target.name.empty()) {
        node = findBound(node, target.name, bindings);
    }
    // Each tag picks the first direct child in drawing order with that tag, and a missing tag ends
    // the walk with null. With tags [3,1], the walk goes to the child tagged 3 and then to its
    // child tagged 1.
    for (size_t i = 0; node != nullptr && i < target.tags.size(); ++i) {
        CCNode* next = nullptr;
        forEachChild(node, [&](CCNode* child) {
            if (next == nullptr && child->getTag() == target.tags[i]) {
                next = child;
            }
        });
        node = next;
    }
    return node;
}

CCNode* topPage()
{
    // The last visible scene child in drawing order, skipping the loading, toast, overlapping-text
    // and marquee overlays; null when there is no scene or every child is an overlay or hidden.
    CCScene* scene = CScenseManager::getInstance()->getScene();
    CCNode* top = nullptr;
    if (scene == nullptr) {
        return top;
    }
    forEachChild(scene, [&](CCNode* child) {
        const int tag = child->getTag();
        const bool overlay = tag == SCENSE_NODE_TAG_LOADING || tag == SCENSE_NODE_TAG_TOAST ||
                             tag == SCENSE_NODE_TAG_TEXT_OVERLAPPED || tag == SCENSE_NODE_TAG_MARQUEE;
        if (!overlay && child->isVisible()) {
            top = child;
        }
    });
    return top;
}

void printNodes(FILE* out, const CCBBindingRecorder& bindings)
{
    // Prints the top page's class and tag, then the named nodes beneath it, or "top_page=none"
    // when there is no top page.
    CCNode* top = topPage();
    if (top == nullptr) {
        std::fprintf(out, "top_page=none\n");
        return;
    }
    std::fprintf(out, "top_page=%s tag=%d\n", className(top).c_str(), top->getTag());
    printNamedUnder(out, top, bindings);
}

void printReach(FILE* out, const CCBBindingRecorder& bindings)
{
    // One line per visible, enabled control on the top page: "off_screen" when its centre lies
    // outside the win area or a clipping scroll view, otherwise reachOf's verdict. Nothing is
    // printed when there is no top page.
    CCNode* top = topPage();
    if (top == nullptr) {
        return;
    }
    std::vector<CCNode*> controls;
    collectControls(top, controls);
    for (CCNode* control : controls) {
        const std::string names = joinedNames(control, bindings);
        const CCPoint centre = centreOf(control);
        // A menu item's touches go to its menu.
        CCTouchDelegate* own = dynamic_cast<CCControl*>(control);
        if (own == nullptr) {
            own = dynamic_cast<CCMenu*>(control->getParent());
        }
        const std::string verdict = !onScreen(control, centre) ? "off_screen" : reachOf(control, own, centre, bindings);
        std::fprintf(out, "reach name=%s at=%.0f,%.0f %s\n", names.empty() ? "-" : names.c_str(),
                     static_cast<double>(centre.x), static_cast<double>(centre.y), verdict.c_str());
    }
}

} // namespace driverscene
