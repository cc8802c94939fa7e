#ifndef ENGINE_COCOA_CCDATAVISITOR_H
#define ENGINE_COCOA_CCDATAVISITOR_H

#include "platform/CCPlatformMacros.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class CCObject;
class CCBool;
class CCInteger;
class CCFloat;
class CCDouble;
class CCString;
class CCArray;
class CCDictionary;
class CCSet;

// One operation per value type; each value object's acceptVisitor picks its own.
class CCDataVisitor {
public:
    virtual ~CCDataVisitor() = default;

    virtual void visitObject(const CCObject* p) = 0;
    virtual void visit(const CCBool* p);
    virtual void visit(const CCInteger* p);
    virtual void visit(const CCFloat* p);
    virtual void visit(const CCDouble* p);
    virtual void visit(const CCString* p);
    virtual void visit(const CCArray* p);
    virtual void visit(const CCDictionary* p);
    virtual void visit(const CCSet* p);
};

// Turns a tree of value objects into indented text: one tab per level, containers
// opened and closed by tags, each element printed by a printer one level deeper.
class CCPrettyPrinter : public CCDataVisitor {
public:
    explicit CCPrettyPrinter(int indentLevel = 0);

    virtual void clear();
    virtual std::string getResult();
    // Stores the level and makes the indent that many tabs.
    void setIndentLevel(int indentLevel);

    void visitObject(const CCObject* p) override;
    void visit(const CCBool* p) override;
    void visit(const CCInteger* p) override;
    void visit(const CCFloat* p) override;
    void visit(const CCDouble* p) override;
    void visit(const CCString* p) override;
    void visit(const CCArray* p) override;
    void visit(const CCDictionary* p) override;
    void visit(const CCSet* p) override;

private:
    // The result of a printer one level deeper visiting obj.
    std::string nested(CCObject* obj) const;
    // Open tag, one line per item (prefix, then the nested print), close tag.
    void visitContainer(const char* tag, const std::vector<std::pair<std::string, CCObject*>>& items,
                        bool newlineAfterClose);

    int _indentLevel;
    std::string _indentStr;
    std::string _result;
};

} // namespace engine

#endif
