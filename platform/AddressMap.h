// CAddressMap and CAddressSet: tables keyed by object address for walks over many objects.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Object addresses to non-zero 32-bit values: open addressing in a table
// kept at most half full. Writing or reading a document of many thousand
// objects then costs no allocation per object, as a node-based map would.
class CAddressMap {
public:
    // Room for n addresses without growing.
    void Reserve(std::size_t n)
    {
        std::size_t wanted = 64;
        while (wanted < 2 * n) wanted *= 2;
        if (wanted > m_slots.size()) Rehash(wanted);
    }

    // The value of a non-null address, 0 when it has none.
    std::uint32_t Find(const void* address) const
    {
        if (m_slots.empty()) return 0;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(address) & mask;; i = (i + 1) & mask) {
            if (m_slots[i].first == address) return m_slots[i].second;
            if (m_slots[i].first == nullptr) return 0;
        }
    }

    // Gives a non-null address a non-zero value unless it has one; false
    // when it had one (which stays).
    bool Insert(const void* address, std::uint32_t value)
    {
        if ((m_count + 1) * 2 > m_slots.size()) Rehash(std::max<std::size_t>(64, m_slots.size() * 2));
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(address) & mask;; i = (i + 1) & mask) {
            if (m_slots[i].first == address) return false;
            if (m_slots[i].first == nullptr) {
                m_slots[i] = {address, value};
                ++m_count;
                return true;
            }
        }
    }

private:
    static std::size_t Hash(const void* address)
    {
        // Objects lie at multiples of 16: mix the bits so they spread.
        std::uint64_t v = reinterpret_cast<std::uintptr_t>(address);
        v ^= v >> 33;
        v *= 0xff51afd7ed558ccdULL;
        v ^= v >> 33;
        return static_cast<std::size_t>(v);
    }

    void Rehash(std::size_t size)
    {
        std::vector<std::pair<const void*, std::uint32_t>> old(size, {nullptr, 0});
        old.swap(m_slots);
        m_count = 0;
        for (const auto& slot : old) {
            if (slot.first != nullptr) Insert(slot.first, slot.second);
        }
    }

    std::vector<std::pair<const void*, std::uint32_t>> m_slots;
    std::size_t m_count = 0;
};

// The objects a walk has met, by address.
class CAddressSet {
public:
    void Reserve(std::size_t n) { m_map.Reserve(n); }
    // Adds a non-null address; false when it was there already.
    bool Insert(const void* address) { return m_map.Insert(address, 1); }

private:
    CAddressMap m_map;
};
