/*
 * Keeps each node's bound names in whichever recorder the file-level pointer names. install also
 * points CCNode's destroy hook at forget, so a destroyed node's entry is erased before its address
 * can be reused. uninstall clears both the pointer and the hook.
 */
#include "CCBReader/CCBBindingRecorder.h"

#include "base_nodes/CCNode.h"

#include <algorithm>

namespace engine {
namespace extension {

namespace {
CCBBindingRecorder* g_installed = nullptr;
} // namespace

CCBBindingRecorder::~CCBBindingRecorder()
{
    uninstall();
}

void CCBBindingRecorder::install()
{
    if (g_installed != nullptr && g_installed != this) {
        g_installed->uninstall();
    }
    g_installed = this;
    CCNode::setDestroyHook(&CCBBindingRecorder::forget);
}

void CCBBindingRecorder::uninstall()
{
    if (g_installed == this) {
        g_installed = nullptr;
        CCNode::setDestroyHook(nullptr);
    }
    // Notes are cleared even when this recorder was not the installed one.
    m_names.clear();
}

CCBBindingRecorder* CCBBindingRecorder::installed()
{
    return g_installed;
}

void CCBBindingRecorder::noteBinding(CCNode* node, const std::string& name)
{
    if (g_installed == nullptr || node == nullptr || name.empty()) {
        return;
    }
    g_installed->m_names[node].push_back(name);
}

const std::vector<std::string>& CCBBindingRecorder::namesOf(const CCNode* node) const
{
    // A static empty vector lets an unknown node get a reference too.
    static const std::vector<std::string> kNone;
    const auto it = m_names.find(node);
    return it == m_names.end() ? kNone : it->second;
}

bool CCBBindingRecorder::boundAs(const CCNode* node, const std::string& name) const
{
    const std::vector<std::string>& names = namesOf(node);
    return std::find(names.begin(), names.end(), name) != names.end();
}

void CCBBindingRecorder::forget(CCNode* node)
{
    if (g_installed != nullptr) {
        // Called from CCNode's destroy hook, so notes never outlive their node.
        g_installed->m_names.erase(node);
    }
}

} // namespace extension
} // namespace engine
