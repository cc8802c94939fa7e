/*
 * Implements the default visitor, whose per-type overloads all fall back to visitObject, and a
 * pretty printer that builds text in _result. Scalars append their value. Arrays, dictionaries and
 * sets become tagged blocks, and each element in them is rendered by a fresh printer one indent
 * deeper, so nesting recurses through acceptVisitor. clear empties the text, and getResult returns
 * a copy of it.
 */
#include "cocoa/CCDataVisitor.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

// Types without their own handling fall back to the plain-object visit.
void CCDataVisitor::visit(const CCBool* p)
{
    visitObject(p);
}
void CCDataVisitor::visit(const CCInteger* p)
{
    visitObject(p);
}
void CCDataVisitor::visit(const CCFloat* p)
{
    visitObject(p);
}
void CCDataVisitor::visit(const CCDouble* p)
{
    visitObject(p);
}
void CCDataVisitor::visit(const CCString* p)
{
    visitObject(p);
}
void CCDataVisitor::visit(const CCArray* p)
{
    visitObject(p);
}
void CCDataVisitor::visit(const CCDictionary* p)
{
    visitObject(p);
}
void CCDataVisitor::visit(const CCSet* p)
{
    visitObject(p);
}

namespace {
template <typename... Args>
std::string format(const char* fmt, Args... args)
{
    // Most renderings fit this stack buffer; a longer one is rendered a second time into a string
    // of the reported length.
    char buf[64];
    int n = std::snprintf(buf, sizeof(buf), fmt, args...);
    // A negative count is a formatting error and renders as empty text.
    if (n < 0) {
        return std::string();
    }
    if (static_cast<size_t>(n) < sizeof(buf)) {
        return std::string(buf, static_cast<size_t>(n));
    }
    // The extra byte holds the terminator snprintf writes, and the resize drops it: a 70-character
    // result needs 71 bytes, trimmed to 70.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&out[0], out.size(), fmt, args...);
    out.resize(static_cast<size_t>(n));
    return out;
}
} // namespace

CCPrettyPrinter::CCPrettyPrinter(int indentLevel)
{
    setIndentLevel(indentLevel);
}

void CCPrettyPrinter::clear()
{
    _result.clear();
}

std::string CCPrettyPrinter::getResult()
{
    return _result;
}

void CCPrettyPrinter::setIndentLevel(int indentLevel)
{
    _indentLevel = indentLevel;
    // Negative levels give no indent; level 2 gives two tabs.
    _indentStr.assign(static_cast<size_t>(indentLevel > 0 ? indentLevel : 0), '\t');
}

std::string CCPrettyPrinter::nested(CCObject* obj) const
{
    // A separate printer per element lets its text follow the key; it starts at this printer's
    // current level.
    CCPrettyPrinter v(_indentLevel);
    obj->acceptVisitor(v);
    return v.getResult();
}

void CCPrettyPrinter::visitObject(const CCObject* p)
{
    // Objects with no handling of their own print as their address.
    _result += format("%p", static_cast<const void*>(p));
}

void CCPrettyPrinter::visit(const CCBool* p)
{
    _result += p->getValue() ? "true" : "false";
}

void CCPrettyPrinter::visit(const CCInteger* p)
{
    _result += format("%d", p->getValue());
}

void CCPrettyPrinter::visit(const CCFloat* p)
{
    _result += format("%f", static_cast<double>(p->getValue()));
}

void CCPrettyPrinter::visit(const CCDouble* p)
{
    _result += format("%lf", p->getValue());
}

void CCPrettyPrinter::visit(const CCString* p)
{
    _result += p->getCString();
}

void CCPrettyPrinter::visitContainer(const char* tag, const std::vector<std::pair<std::string, CCObject*>>& items,
                                     bool newlineAfterClose)
{
    const int level = _indentLevel;
    // Example: an array holding 1 and 2 at level 0 gives a newline, <array>, then lines "\t00: 1"
    // and "\t01: 2", then </array>.
    _result += "\n" + _indentStr + "<" + tag + ">\n";
    // The level is raised only while the items render, so nested containers open one tab deeper
    // and begin on a new line of their own.
    setIndentLevel(level + 1);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            _result += "\n";
        }
        _result += _indentStr + items[i].first;
        _result += nested(items[i].second);
    }
    setIndentLevel(level);
    _result += "\n" + _indentStr + "</" + tag + ">";
    if (newlineAfterClose) {
        _result += "\n";
    }
}

void CCPrettyPrinter::visit(const CCArray* p)
{
    std::vector<std::pair<std::string, CCObject*>> items;
    const ccArray* data = p->data;
    for (unsigned int i = 0; i < data->num; ++i) {
        // Keys are the zero-padded index: 00, 01 and so on; from 100 on they grow to three digits.
        items.emplace_back(format("%02d: ", static_cast<int>(i)), data->arr[i]);
    }
    visitContainer("array", items, false);
}

void CCPrettyPrinter::visit(const CCDictionary* p)
{
    std::vector<std::pair<std::string, CCObject*>> items;
    CCDictElement* el = nullptr;
    // The walk macro needs a non-const dictionary, hence the cast.
    CCDICT_FOREACH(const_cast<CCDictionary*>(p), el)
    {
        // Integer-keyed entries print an empty key.
        items.emplace_back(std::string(el->getStrKey()) + ": ", el->getObject());
    }
    visitContainer("dict", items, false);
}

void CCPrettyPrinter::visit(const CCSet* p)
{
    std::vector<std::pair<std::string, CCObject*>> items;
    CCSet* set = const_cast<CCSet*>(p);
    for (CCSetIterator it = set->begin(); it != set->end(); ++it) {
        // Set elements have no key, so each line holds only the element's text.
        items.emplace_back(std::string(), *it);
    }
    // Unlike the array's and the dictionary's, the set's closing tag ends the line.
    visitContainer("set", items, true);
}

} // namespace engine
