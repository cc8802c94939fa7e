#ifndef ENGINE_SUPPORT_DATA_SUPPORT_CCORDEREDMAP_H
#define ENGINE_SUPPORT_DATA_SUPPORT_CCORDEREDMAP_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The engine's keyed table: hashed lookup, walks in insertion order. A key inserted again
// after its removal goes to the end. Entries may be erased (the one being visited or any
// other) from inside forEach: an erased entry is unlinked at once and never visited again,
// and its storage lives until the outermost walk ends.
//
// Entries live in a doubly linked list (stable addresses, insertion order); the index is an
// open-addressing table of (hash, entry) slots, so a lookup touches one slot run and one
// entry even in large tables.
template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Eq = std::equal_to<Key>>
class CCOrderedMap {
    struct Node {
        Key key;
        Value value;
        size_t hash;
        Node* prev;
        Node* next;
        bool dead;
    };
    struct Slot {
        size_t hash;
        Node* node; // null: empty
    };

public:
    CCOrderedMap() = default;
    CCOrderedMap(const CCOrderedMap&) = delete;
    CCOrderedMap& operator=(const CCOrderedMap&) = delete;
    ~CCOrderedMap() { freeAll(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    Value* find(const Key& key)
    {
        Node* node = lookup(key);
        return node != nullptr ? &node->value : nullptr;
    }
    const Value* find(const Key& key) const
    {
        const Node* node = lookup(key);
        return node != nullptr ? &node->value : nullptr;
    }
    bool contains(const Key& key) const { return lookup(key) != nullptr; }

    // Appends a new entry at the end; an existing key keeps its place and value.
    // Returns the stored value and whether it was inserted.
    std::pair<Value*, bool> insert(const Key& key, Value value)
    {
        const size_t h = hashOf(key);
        size_t i = slotOf(key, h);
        if (i != kNone) {
            return {&m_slots[i].node->value, false};
        }
        if ((m_size + 1) * 2 > m_slots.size()) {
            grow();
        }
        Node* node = new Node{key, std::move(value), h, m_tail, nullptr, false};
        if (m_tail != nullptr) {
            m_tail->next = node;
        } else {
            m_head = node;
        }
        m_tail = node;
        place(Slot{h, node});
        ++m_size;
        return {&node->value, true};
    }

    bool erase(const Key& key)
    {
        size_t i = slotOf(key, hashOf(key));
        if (i == kNone) {
            return false;
        }
        Node* node = m_slots[i].node;
        removeSlot(i);
        unlink(node);
        return true;
    }

    void clear()
    {
        while (m_head != nullptr) {
            Node* node = m_head;
            removeSlot(slotOf(node->key, node->hash));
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
    static constexpr size_t kNone = ~static_cast<size_t>(0);

    // Spread the bits: std::hash of integers is the identity, and keys such as addresses
    // share their low bits.
    static size_t hashOf(const Key& key)
    {
        return static_cast<size_t>((static_cast<uint64_t>(Hash()(key)) + 1) * 0x9E3779B97F4A7C15ull);
    }
    size_t home(size_t h) const { return (h >> m_shift) & (m_slots.size() - 1); }

    size_t slotOf(const Key& key, size_t h) const
    {
        if (m_slots.empty()) {
            return kNone;
        }
        const size_t mask = m_slots.size() - 1;
        for (size_t i = home(h);; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.node == nullptr) {
                return kNone;
            }
            if (s.hash == h && Eq()(s.node->key, key)) {
                return i;
            }
        }
    }

    Node* lookup(const Key& key) const
    {
        size_t i = slotOf(key, hashOf(key));
        return i != kNone ? m_slots[i].node : nullptr;
    }

    void place(Slot slot)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = home(slot.hash);
        while (m_slots[i].node != nullptr) {
            i = (i + 1) & mask;
        }
        m_slots[i] = slot;
    }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        const size_t capacity = old.empty() ? 8 : old.size() * 2;
        m_slots.assign(capacity, Slot{0, nullptr});
        m_shift = 64;
        for (size_t c = capacity; c > 1; c >>= 1) {
            --m_shift;
        }
        for (const Slot& s : old) {
            if (s.node != nullptr) {
                place(s);
            }
        }
    }

    // Backward-shift deletion: later slots of the run move up, so no tombstones are needed.
    void removeSlot(size_t i)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t j = (i + 1) & mask; m_slots[j].node != nullptr; j = (j + 1) & mask) {
            const size_t k = home(m_slots[j].hash);
            // Move slot j into the hole at i unless its home lies cyclically in (i, j].
            const bool homeBetween = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (!homeBetween) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot{0, nullptr};
        --m_size;
    }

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
        m_slots.clear();
        m_size = 0;
        flushGraveyard();
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    unsigned int m_shift = 64;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_walkDepth = 0;
    std::vector<Node*> m_graveyard;
};

} // namespace engine

#endif
