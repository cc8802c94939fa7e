#ifndef EXTENSIONS_CCBREADER_CCBBINDINGRECORDER_H
#define EXTENSIONS_CCBREADER_CCBBINDINGRECORDER_H

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class CCNode;
namespace extension {

// While one is installed, the reader notes the member and selector names each node was bound
// with. Notes are kept by node address: they hold no reference, and a node's notes go as the
// node is destroyed. Uninstalled, the reader notes nothing. Main thread only; one at a time.
class CCBBindingRecorder {
public:
    CCBBindingRecorder() = default;
    CCBBindingRecorder(const CCBBindingRecorder&) = delete;
    CCBBindingRecorder& operator=(const CCBBindingRecorder&) = delete;
    // Uninstalls itself when installed.
    ~CCBBindingRecorder();

    // Replaces any installed recorder, whose notes are dropped.
    void install();
    void uninstall();
    static CCBBindingRecorder* installed();

    // Called by the reader; nothing happens without an installed recorder or with an empty name.
    static void noteBinding(CCNode* node, const std::string& name);

    // The names `node` was bound with, in reading order (empty when none).
    const std::vector<std::string>& namesOf(const CCNode* node) const;
    bool boundAs(const CCNode* node, const std::string& name) const;
    size_t size() const { return m_names.size(); }

private:
    static void forget(CCNode* node);

    std::unordered_map<const CCNode*, std::vector<std::string>> m_names;
};

} // namespace extension
} // namespace engine

#endif
