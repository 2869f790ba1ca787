// SPDX-FileCopyrightText: 2026 Lumora developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include "qtcompat.h"

#include <utility>
#include <vector>

namespace Lumora {

// A hash map with open addressing for a few hundred small keys that are
// never removed: one array, no node per entry. QHash allocates as it grows
// and costs several times more per insertion, which shows when every
// application parses its color scheme at start-up. The hash is seeded per
// process like QHash's, so a crafted file cannot make its keys collide.
//
// Hasher is a functor (Key, size_t seed) -> size_t; Key needs ==.
template<typename Key, typename Value, typename Hasher> class FlatHash {
public:
    qsizetype size() const { return m_size; }

    void reserve(qsizetype count)
    {
        if (count * 2 > qsizetype(m_slots.size()))
            rehash(capacityFor(count));
    }

    const Value *find(const Key &key) const
    {
        if (m_slots.empty())
            return nullptr;
        const Slot &slot = m_slots[slotOf(key)];
        return slot.used ? &slot.value : nullptr;
    }

    // The value for key, default-constructed and inserted if absent.
    Value &findOrInsert(const Key &key, bool *inserted)
    {
        reserve(m_size + 1);
        Slot &slot = m_slots[slotOf(key)];
        *inserted = !slot.used;
        if (!slot.used) {
            slot.used = true;
            slot.key = key;
            ++m_size;
        }
        return slot.value;
    }

private:
    struct Slot {
        Key key {};
        Value value {};
        bool used = false;
    };

    static qsizetype capacityFor(qsizetype count)
    {
        qsizetype capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        return capacity;
    }

    // The slot holding key, or the free slot where it belongs (the table is
    // never more than half full, so there is one).
    size_t slotOf(const Key &key) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t index = Hasher()(key, m_seed) & mask;
        while (m_slots[index].used && !(m_slots[index].key == key))
            index = (index + 1) & mask;
        return index;
    }

    void rehash(qsizetype capacity)
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size_t(capacity)));
        for (Slot &slot : old) {
            if (slot.used)
                m_slots[slotOf(slot.key)] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    qsizetype m_size = 0;
    size_t m_seed = QtCompat::hashSeed();
};

} // namespace Lumora
