#ifndef CLASSES_COMMON_RESTABLEMAP_H
#define CLASSES_COMMON_RESTABLEMAP_H

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

// The ordered map of a rule table: key to record, read in ascending key like a std::map, but
// built once from a file's rows and never changed until the next load. The records lie in one
// array sorted by key: a load makes one allocation for all rows instead of a tree node per row,
// and a lookup halves over the keys.
//
// Only const access: a record handed out stays where it is until the table is loaded again.
template <typename Key, typename Value>
class ResTableMap {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using size_type = size_t;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reverse_iterator = const_reverse_iterator;

    const_iterator begin() const { return m_rows.begin(); }
    const_iterator end() const { return m_rows.end(); }
    const_iterator cbegin() const { return m_rows.begin(); }
    const_iterator cend() const { return m_rows.end(); }
    const_reverse_iterator rbegin() const { return m_rows.rbegin(); }
    const_reverse_iterator rend() const { return m_rows.rend(); }
    size_type size() const { return m_rows.size(); }
    // The rows the array has room for.
    size_type capacity() const { return m_rows.capacity(); }
    bool empty() const { return m_rows.empty(); }

    const_iterator lower_bound(const Key& key) const
    {
        return std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                [](const value_type& row, const Key& k) { return row.first < k; });
    }
    const_iterator find(const Key& key) const
    {
        const const_iterator it = lower_bound(key);
        return it != m_rows.end() && !(key < it->first) ? it : m_rows.end();
    }
    size_type count(const Key& key) const { return find(key) == m_rows.end() ? 0 : 1; }
    // As std::map::at: an absent key throws std::out_of_range.
    const Value& at(const Key& key) const
    {
        const const_iterator it = find(key);
        if (it == m_rows.end()) {
            throw std::out_of_range("ResTableMap::at");
        }
        return it->second;
    }

    void clear() { m_rows.clear(); }

    // Takes a file's rows in file order: sorted by key, and of rows with one key only the last
    // kept, as assigning them one by one to a std::map would.
    void assign(std::vector<value_type>&& rows)
    {
        m_rows = std::move(rows);
        const auto byKey = [](const value_type& a, const value_type& b) { return a.first < b.first; };
        // Tables list their keys ascending as a rule: then there is nothing to do.
        bool ascending = true;
        for (size_t i = 1; i < m_rows.size(); ++i) {
            if (!(m_rows[i - 1].first < m_rows[i].first)) {
                ascending = false;
                break;
            }
        }
        if (ascending) {
            fit();
            return;
        }
        // Stable, so equal keys keep file order and the last of each run is the later row.
        std::stable_sort(m_rows.begin(), m_rows.end(), byKey);
        size_t kept = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (kept > 0 && !(m_rows[kept - 1].first < m_rows[i].first)) {
                m_rows[kept - 1] = std::move(m_rows[i]);
            } else if (kept != i) {
                m_rows[kept++] = std::move(m_rows[i]);
            } else {
                ++kept;
            }
        }
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(kept), m_rows.end());
        fit();
    }

    // A std::map of the same entries, for the callers that keep a copy of their own.
    std::map<Key, Value> toMap() const
    {
        std::map<Key, Value> copy;
        for (const value_type& row : m_rows) {
            copy.emplace_hint(copy.end(), row.first, row.second);
        }
        return copy;
    }

private:
    // The load reserves a row per line; blank lines or repeated keys in a damaged file would
    // otherwise keep room for rows that never came for as long as the table lives.
    void fit()
    {
        if (m_rows.capacity() / 2 > m_rows.size()) {
            m_rows.shrink_to_fit();
        }
    }

    std::vector<value_type> m_rows;
};

#endif
