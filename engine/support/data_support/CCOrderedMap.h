#ifndef ENGINE_SUPPORT_DATA_SUPPORT_CCORDEREDMAP_H
#define ENGINE_SUPPORT_DATA_SUPPORT_CCORDEREDMAP_H

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// The engine's keyed table: hashed lookup, walks in insertion order. A key inserted again
// after its removal goes to the end. Entries may be erased (the one being visited or any
// other) from inside forEach: an erased entry is unlinked at once and never visited again,
// and its storage lives until the outermost walk ends.
template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Eq = std::equal_to<Key>>
class CCOrderedMap {
    struct Node {
        Key key;
        Value value;
        Node* prev;
        Node* next;
        bool dead;
    };

public:
    CCOrderedMap() = default;
    CCOrderedMap(const CCOrderedMap&) = delete;
    CCOrderedMap& operator=(const CCOrderedMap&) = delete;
    ~CCOrderedMap()
    {
        freeAll();
    }

    std::size_t size() const { return m_index.size(); }
    bool empty() const { return m_index.empty(); }

    Value* find(const Key& key)
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->value;
    }
    const Value* find(const Key& key) const
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->value;
    }
    bool contains(const Key& key) const { return m_index.find(key) != m_index.end(); }

    // Appends a new entry at the end; an existing key keeps its place and value.
    // Returns the stored value and whether it was inserted.
    std::pair<Value*, bool> insert(const Key& key, Value value)
    {
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            return {&it->second->value, false};
        }
        Node* node = new Node{key, std::move(value), m_tail, nullptr, false};
        if (m_tail != nullptr) {
            m_tail->next = node;
        } else {
            m_head = node;
        }
        m_tail = node;
        m_index.emplace(key, node);
        return {&node->value, true};
    }

    bool erase(const Key& key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end()) {
            return false;
        }
        Node* node = it->second;
        m_index.erase(it);
        unlink(node);
        return true;
    }

    void clear()
    {
        while (m_head != nullptr) {
            Node* node = m_head;
            m_index.erase(node->key);
            unlink(node);
        }
    }

    // A step-by-step walk in insertion order, for loops that break or live in a macro:
    //   for (Map::Walk w(map); w.next();) use(w.key(), w.value());
    // Entries may be erased meanwhile, as in forEach. Keep it on the stack.
    class Walk {
    public:
        explicit Walk(CCOrderedMap& map) : m_map(map) { ++m_map.m_walkDepth; }
        ~Walk()
        {
            if (--m_map.m_walkDepth == 0) {
                m_map.flushGraveyard();
            }
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        // Moves to the next live entry; false at the end.
        bool next()
        {
            if (!m_started) {
                m_started = true;
                m_node = m_map.m_head;
            } else if (m_node != nullptr) {
                m_node = nextAfter(m_node);
            }
            return m_node != nullptr;
        }
        const Key& key() const { return m_node->key; }
        Value& value() const { return m_node->value; }

    private:
        CCOrderedMap& m_map;
        Node* m_node = nullptr;
        bool m_started = false;
    };

    // Visits live entries in insertion order: fn(const Key&, Value&).
    template <typename Fn>
    void forEach(Fn&& fn)
    {
        for (Walk w(*this); w.next();) {
            fn(w.key(), w.value());
        }
    }

    // The first live key in order, or null when empty.
    const Key* firstKey() const { return m_head != nullptr ? &m_head->key : nullptr; }

private:
    // An erased node keeps its forward pointer, so a walk standing on it can go on; the
    // successor it names may be erased too, so skip forward to a live node or the end.
    static Node* nextAfter(Node* node)
    {
        Node* next = node->next;
        while (next != nullptr && next->dead) {
            next = next->next;
        }
        return next;
    }

    void unlink(Node* node)
    {
        if (node->prev != nullptr) {
            node->prev->next = node->next;
        } else {
            m_head = node->next;
        }
        if (node->next != nullptr) {
            node->next->prev = node->prev;
        } else {
            m_tail = node->prev;
        }
        if (m_walkDepth > 0) {
            node->dead = true;
            m_graveyard.push_back(node);
        } else {
            delete node;
        }
    }

    void flushGraveyard()
    {
        for (Node* node : m_graveyard) {
            delete node;
        }
        m_graveyard.clear();
    }

    void freeAll()
    {
        Node* node = m_head;
        while (node != nullptr) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        m_head = m_tail = nullptr;
        m_index.clear();
        flushGraveyard();
    }

    std::unordered_map<Key, Node*, Hash, Eq> m_index;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_walkDepth = 0;
    std::vector<Node*> m_graveyard;
};

} // namespace engine

#endif
