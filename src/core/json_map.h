#pragma once

// The object type under Json: members kept in insertion order (records write
// their keys in a fixed order and replies are shown as sent), with a hash index
// once an object grows past a few members so that lookups and inserts stay
// constant-time. A plain ordered vector makes parsing an object of n keys
// quadratic, which a hostile or merely large reply turns into a frozen window.
// The index hashes keys with a key drawn once per process, so that nobody can
// choose keys that share slots and make the index as slow as that vector.

#include <algorithm>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvane {

namespace jsonhash {

// The process's secret hash key, drawn from the system's random source on first use.
struct Key {
    std::uint64_t k0;
    std::uint64_t k1;
};
const Key& processKey();

// SipHash-1-3: a keyed hash whose collisions cannot be found without the key.
inline std::uint64_t sip13(const Key& key, std::string_view text) {
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ key.k0;
    std::uint64_t v1 = 0x646f72616e646f6dULL ^ key.k1;
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ key.k0;
    std::uint64_t v3 = 0x7465646279746573ULL ^ key.k1;
    const auto round = [&] {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    };
    const char* p = text.data();
    const std::size_t n = text.size();
    const std::size_t whole = n - n % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t m;
        std::memcpy(&m, p + i, 8);
        v3 ^= m;
        round();
        v0 ^= m;
    }
    std::uint64_t last = std::uint64_t(n) << 56;
    for (std::size_t i = whole; i < n; ++i)
        last |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * (i - whole));
    v3 ^= last;
    round();
    v0 ^= last;
    v2 ^= 0xff;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
}

} // namespace jsonhash

template <class K>
concept JsonKeyLike = std::is_convertible_v<const K&, std::string_view>;

template <class Key, class T, class IgnoredLess = std::less<>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class JsonMap {
public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<const Key, T>;
    using Container = std::vector<value_type, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using reverse_iterator = typename Container::reverse_iterator;
    using const_reverse_iterator = typename Container::const_reverse_iterator;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using reference = value_type&;
    using const_reference = const value_type&;
    using pointer = value_type*;
    using const_pointer = const value_type*;
    using allocator_type = Allocator;
    using key_compare = std::equal_to<>;

    // Objects up to this size are searched in order; an index costs more than it saves.
    static constexpr size_type kLinearLimit = 8;

    JsonMap() = default;
    explicit JsonMap(const Allocator& alloc) : m_items(alloc) {}
    template <class It>
    JsonMap(It first, It last, const Allocator& alloc = Allocator()) : m_items(alloc) {
        insert(first, last);
    }
    JsonMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : m_items(alloc) {
        insert(init.begin(), init.end());
    }

    iterator begin() noexcept { return m_items.begin(); }
    iterator end() noexcept { return m_items.end(); }
    const_iterator begin() const noexcept { return m_items.begin(); }
    const_iterator end() const noexcept { return m_items.end(); }
    const_iterator cbegin() const noexcept { return m_items.cbegin(); }
    const_iterator cend() const noexcept { return m_items.cend(); }
    reverse_iterator rbegin() noexcept { return m_items.rbegin(); }
    reverse_iterator rend() noexcept { return m_items.rend(); }
    const_reverse_iterator rbegin() const noexcept { return m_items.rbegin(); }
    const_reverse_iterator rend() const noexcept { return m_items.rend(); }

    bool empty() const noexcept { return m_items.empty(); }
    size_type size() const noexcept { return m_items.size(); }
    size_type max_size() const noexcept { return m_items.max_size(); }
    void clear() noexcept {
        m_items.clear();
        m_slots.clear();
    }
    void reserve(size_type n) { m_items.reserve(n); }

    template <JsonKeyLike K> std::pair<iterator, bool> emplace(K&& key, T&& value) {
        const size_type at = indexOf(std::string_view(key));
        if (at != npos) return {begin() + difference_type(at), false};
        m_items.emplace_back(std::forward<K>(key), std::move(value));
        indexLast();
        return {std::prev(end()), true};
    }

    template <JsonKeyLike K> T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <JsonKeyLike K> const T& operator[](const K& key) const { return at(key); }

    template <JsonKeyLike K> T& at(const K& key) {
        const size_type i = indexOf(std::string_view(key));
        if (i == npos) throw std::out_of_range("key not found");
        return m_items[i].second;
    }
    template <JsonKeyLike K> const T& at(const K& key) const {
        const size_type i = indexOf(std::string_view(key));
        if (i == npos) throw std::out_of_range("key not found");
        return m_items[i].second;
    }

    template <JsonKeyLike K> iterator find(const K& key) {
        const size_type i = indexOf(std::string_view(key));
        return i == npos ? end() : begin() + difference_type(i);
    }
    template <JsonKeyLike K> const_iterator find(const K& key) const {
        const size_type i = indexOf(std::string_view(key));
        return i == npos ? end() : begin() + difference_type(i);
    }
    template <JsonKeyLike K> size_type count(const K& key) const {
        return indexOf(std::string_view(key)) == npos ? 0 : 1;
    }

    template <JsonKeyLike K> size_type erase(const K& key) {
        const size_type i = indexOf(std::string_view(key));
        if (i == npos) return 0;
        erase(begin() + difference_type(i));
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last) return first;
        const auto removed = std::distance(first, last);
        const auto offset = std::distance(begin(), first);
        // A const key cannot be assigned: rebuild each later member in place.
        for (auto it = first; std::next(it, removed) != end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, removed))};
        }
        m_items.resize(m_items.size() - size_type(removed));
        reindex();
        return begin() + offset;
    }

    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(value.first, std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        const size_type at = indexOf(std::string_view(value.first));
        if (at != npos) return {begin() + difference_type(at), false};
        m_items.push_back(value);
        indexLast();
        return {std::prev(end()), true};
    }
    template <std::input_iterator It> void insert(It first, It last) {
        for (; first != last; ++first) {
            if (indexOf(std::string_view(first->first)) != npos) continue;
            m_items.emplace_back(first->first, first->second);
            indexLast();
        }
    }

    void swap(JsonMap& other) noexcept {
        m_items.swap(other.m_items);
        m_slots.swap(other.m_slots);
    }

    // Same members in the same order, as for the ordered vector it replaces.
    friend bool operator==(const JsonMap& a, const JsonMap& b) { return a.m_items == b.m_items; }
    friend auto operator<=>(const JsonMap& a, const JsonMap& b) { return a.m_items <=> b.m_items; }

    // The most slots one lookup of a present key visits; 0 while the members are
    // searched in order. For tests of how evenly the index spreads keys.
    size_type longestProbe() const {
        size_type longest = 0;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t s = 0; s < m_slots.size(); ++s) {
            if (m_slots[s] == 0) continue;
            const std::size_t home = hashOf(std::string_view(m_items[m_slots[s] - 1].first)) & mask;
            longest = std::max(longest, size_type(((s - home) & mask) + 1));
        }
        return longest;
    }

private:
    static constexpr size_type npos = size_type(-1);
    using Slot = std::uint32_t; // member position + 1; 0 is an empty slot

    static std::size_t hashOf(std::string_view key) {
        return std::size_t(jsonhash::sip13(jsonhash::processKey(), key));
    }

    size_type indexOf(std::string_view key) const {
        if (m_slots.empty()) {
            for (size_type i = 0; i < m_items.size(); ++i)
                if (std::string_view(m_items[i].first) == key) return i;
            return npos;
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t s = hashOf(key) & mask;; s = (s + 1) & mask) {
            const Slot slot = m_slots[s];
            if (slot == 0) return npos;
            if (std::string_view(m_items[slot - 1].first) == key) return slot - 1;
        }
    }

    void place(size_type position) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t s = hashOf(std::string_view(m_items[position].first)) & mask;
        while (m_slots[s] != 0)
            s = (s + 1) & mask;
        m_slots[s] = Slot(position + 1);
    }

    // The member just appended: index it, growing the table to stay at most half full.
    void indexLast() {
        const size_type n = m_items.size();
        if (n <= kLinearLimit) return;
        if (m_slots.empty() || n * 2 > m_slots.size())
            reindex();
        else
            place(n - 1);
    }

    void reindex() {
        m_slots.clear();
        const size_type n = m_items.size();
        if (n <= kLinearLimit) return;
        m_slots.assign(std::bit_ceil(n * 4), 0);
        for (size_type i = 0; i < n; ++i)
            place(i);
    }

    Container m_items;
    std::vector<Slot> m_slots;
};

} // namespace quorvane
