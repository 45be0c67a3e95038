// A map that forgets what was used longest ago once its entries cost more than its budget.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

template <typename Key, typename Value, typename Hash = std::hash<Key>> class LruCache {
public:
    explicit LruCache(size_t budget) : m_budget(budget) {}

    // The value kept for key, now the most recently used; null when there is none. Valid until the
    // next Put.
    Value* Find(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->value;
    }

    // Keeps value for key at the given cost, in place of what key had; the new entry stays even when
    // it alone costs more than the budget.
    Value& Put(const Key& key, Value value, size_t cost) {
        Erase(key);
        m_order.push_front(Entry{key, std::move(value), cost});
        m_index.emplace(key, m_order.begin());
        m_cost += cost;
        while (m_cost > m_budget && m_order.size() > 1)
            Erase(m_order.back().key);
        return m_order.front().value;
    }

    size_t Size() const { return m_order.size(); }
    size_t Cost() const { return m_cost; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t cost;
    };

    void Erase(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return;
        m_cost -= it->second->cost;
        m_order.erase(it->second);
        m_index.erase(it);
    }

    size_t m_budget;
    size_t m_cost = 0;
    std::list<Entry> m_order; // the most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};
