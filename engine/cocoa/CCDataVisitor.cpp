#include "cocoa/CCDataVisitor.h"

#include "cocoa/CCObject.h"

namespace engine {

// Types without their own handling fall back to the plain-object visit.
void CCDataVisitor::visit(const CCBool* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }
void CCDataVisitor::visit(const CCInteger* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }
void CCDataVisitor::visit(const CCFloat* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }
void CCDataVisitor::visit(const CCDouble* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }
void CCDataVisitor::visit(const CCString* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }
void CCDataVisitor::visit(const CCArray* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }
void CCDataVisitor::visit(const CCDictionary* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }
void CCDataVisitor::visit(const CCSet* p) { visitObject(reinterpret_cast<const CCObject*>(p)); }

} // namespace engine
