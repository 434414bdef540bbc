#pragma once

#include "Platform/Core/LoggingCategories.h"

#include <QDebug>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// The rows of a list as plain values: ordered sections, each with ordered
// item identifiers, and no widgets. A view model builds one; a
// DiffableDataSource applies it to a table or collection view, keeping
// the cells and measured heights of items that stay.
//
// SectionId needs `==`; ItemId needs `==` and a `qHash(const T &, size_t
// seed)` overload found by argument-dependent look-up. Identifiers are unique across the whole snapshot: an item or a
// section that is already there is not added again, and an operation that
// names an item or section the snapshot does not hold changes nothing;
// both print a warning, since they point at a mistake in the caller.
//
// Items are counted in one running order over all sections: indexOfItem()
// of the first item of the second section is the number of items in the
// first.
//
// Membership is a table of item hashes and places, so copying a snapshot
// and looking items up read the identifiers only where hashes agree; items
// appended to a section that is empty share the caller's list. The table
// holds the items from the first place on as far as lookups and checks
// have needed: a lookup that does not find its item there takes the next
// items in until it does. appendDistinctItems() adds items without
// checking them, so a list built whole from items known to be distinct
// costs by the rows looked up, not by the length of the list. The table
// keeps through items put before the first or after the last and taken from
// either end of a one-section snapshot, so a list changed at its ends costs
// by the change; a change anywhere else starts it again from the first
// place.
template <typename SectionId, typename ItemId>
class Snapshot {
public:
    // Sections

    int numberOfSections() const { return int(m_sections.size()); }
    QList<SectionId> sectionIdentifiers() const
    {
        QList<SectionId> ids;
        ids.reserve(m_sections.size());
        for (const auto &section : m_sections)
            ids.append(section.id);
        return ids;
    }
    std::optional<int> indexOfSection(const SectionId &section) const
    {
        for (int i = 0; i < int(m_sections.size()); ++i) {
            if (m_sections[i].id == section)
                return i;
        }
        return std::nullopt;
    }

    void appendSections(const QList<SectionId> &sections) { insertSectionsAt(int(m_sections.size()), sections); }
    void insertSections(const QList<SectionId> &sections, const SectionId &beforeSection)
    {
        if (const auto at = sectionIndexOrWarn(beforeSection))
            insertSectionsAt(*at, sections);
    }
    void insertSectionsAfter(const QList<SectionId> &sections, const SectionId &afterSection)
    {
        if (const auto at = sectionIndexOrWarn(afterSection))
            insertSectionsAt(*at + 1, sections);
    }
    // Removes the sections with all their items.
    void deleteSections(const QList<SectionId> &sections)
    {
        for (const auto &id : sections) {
            const auto at = sectionIndexOrWarn(id);
            if (!at)
                continue;
            for (const auto &item : m_sections[*at].items)
                m_reloaded.remove(item);
            m_count -= int(m_sections[*at].items.size());
            m_sections.removeAt(*at);
            placesMoved();
        }
    }

    // Items

    int numberOfItems() const { return m_count; }
    int numberOfItems(const SectionId &section) const
    {
        const auto at = indexOfSection(section);
        return at ? int(m_sections[*at].items.size()) : 0;
    }
    QList<ItemId> itemIdentifiers() const
    {
        if (m_sections.size() == 1)
            return m_sections.first().items;
        QList<ItemId> ids;
        ids.reserve(m_count);
        for (const auto &section : m_sections)
            ids.append(section.items);
        return ids;
    }
    QList<ItemId> itemIdentifiers(const SectionId &section) const
    {
        const auto at = indexOfSection(section);
        return at ? m_sections[*at].items : QList<ItemId>{};
    }
    bool contains(const ItemId &item) const { return find(item) >= 0; }
    // The item at a place in the running order (below numberOfItems()).
    const ItemId &itemAt(int position) const
    {
        const auto [section, index] = place(position);
        return m_sections[section].items[index];
    }
    // The item's place in the running order over all sections.
    std::optional<int> indexOfItem(const ItemId &item) const
    {
        const int position = find(item);
        return position >= 0 ? std::optional<int>(position) : std::nullopt;
    }
    std::optional<SectionId> sectionIdentifier(const ItemId &containingItem) const
    {
        const int position = find(containingItem);
        if (position < 0)
            return std::nullopt;
        return m_sections[place(position).first].id;
    }

    // Appends to the given section, or to the last one when none is named.
    void appendItems(const QList<ItemId> &items)
    {
        if (m_sections.isEmpty()) {
            qCWarning(lcPlatformCore, "Snapshot: items appended before any section");
            return;
        }
        insertItemsAt(int(m_sections.size()) - 1, int(m_sections.last().items.size()), items);
    }
    // Appends to the last section items the caller knows to be distinct from
    // each other and from those held (say, rows made one per post of a list
    // that keeps one post per id), without checking them.
    void appendDistinctItems(const QList<ItemId> &items)
    {
        if (m_sections.isEmpty()) {
            qCWarning(lcPlatformCore, "Snapshot: items appended before any section");
            return;
        }
        Q_ASSERT_X(areDistinctFromHeld(items), "Snapshot::appendDistinctItems", "an item is given twice or held");
        auto &list = m_sections.last().items;
        if (list.isEmpty())
            list = items;
        else
            list.append(items);
        // The table keeps its first places; the new ones come last.
        m_count += int(items.size());
    }
    void appendItems(const QList<ItemId> &items, const SectionId &toSection)
    {
        if (const auto at = sectionIndexOrWarn(toSection))
            insertItemsAt(*at, int(m_sections[*at].items.size()), items);
    }
    void insertItems(const QList<ItemId> &items, const ItemId &beforeItem)
    {
        if (const auto at = placeOrWarn(beforeItem))
            insertItemsAt(at->first, at->second, items);
    }
    void insertItemsAfter(const QList<ItemId> &items, const ItemId &afterItem)
    {
        if (const auto at = placeOrWarn(afterItem))
            insertItemsAt(at->first, at->second + 1, items);
    }
    void deleteItems(const QList<ItemId> &items)
    {
        // All places are found first, then removed from the back, so the
        // table of places is built once.
        std::vector<int> positions;
        positions.reserve(size_t(items.size()));
        for (const auto &item : items) {
            const int position = find(item);
            if (position < 0 || std::find(positions.cbegin(), positions.cend(), position) != positions.cend()) {
                qCWarning(lcPlatformCore, "Snapshot: no such item");
                continue;
            }
            positions.push_back(position);
        }
        if (positions.empty())
            return;
        std::sort(positions.begin(), positions.end(), std::greater<>());
        if (deleteAtAnEnd(positions))
            return;
        for (const int position : positions) {
            const auto [section, index] = place(position);
            m_reloaded.remove(m_sections[section].items.at(index));
            m_sections[section].items.removeAt(index);
        }
        m_count -= int(positions.size());
        placesMoved();
    }
    // Removes every item and every section.
    void deleteAllItems()
    {
        m_sections.clear();
        m_reloaded.clear();
        m_count = 0;
        placesMoved();
    }

    // Marks items whose contents changed, so the view fills and measures
    // their rows anew even though their identifiers stayed.
    void reloadItems(const QList<ItemId> &items)
    {
        for (const auto &item : items) {
            if (contains(item))
                m_reloaded.insert(item);
            else
                qCWarning(lcPlatformCore, "Snapshot: reload of an item it does not hold");
        }
    }
    const QSet<ItemId> &reloadedItemIdentifiers() const { return m_reloaded; }

private:
    struct Section {
        SectionId id;
        QList<ItemId> items;
    };

    std::optional<int> sectionIndexOrWarn(const SectionId &id) const
    {
        const auto at = indexOfSection(id);
        if (!at)
            qCWarning(lcPlatformCore, "Snapshot: no such section");
        return at;
    }

    // (section index, index in that section) of a place in the running order
    std::pair<int, int> place(int position) const
    {
        int section = 0;
        while (position >= int(m_sections[section].items.size())) {
            position -= int(m_sections[section].items.size());
            ++section;
        }
        return {section, position};
    }

    std::optional<std::pair<int, int>> placeOrWarn(const ItemId &item) const
    {
        const int position = find(item);
        if (position < 0) {
            qCWarning(lcPlatformCore, "Snapshot: no such item");
            return std::nullopt;
        }
        return place(position);
    }

    void insertSectionsAt(int at, const QList<SectionId> &sections)
    {
        for (const auto &id : sections) {
            if (indexOfSection(id)) {
                qCWarning(lcPlatformCore, "Snapshot: section added twice");
                continue;
            }
            m_sections.insert(at++, Section{id, {}});
        }
        placesMoved();
    }

    void insertItemsAt(int section, int at, const QList<ItemId> &items)
    {
        if (items.isEmpty())
            return;
        // Each new item is checked against every one held, so all of those
        // must be in the table first.
        reserveSlots(m_count + int(items.size()));
        indexAll();
        // Before the first item of a one-section snapshot, the new items take
        // the first places and every place in the table moves by their number
        // (the offset); elsewhere, while they are checked against the
        // snapshot and each other, they stand after the last one in the order
        // given. Refusing one moves the places of those after it, so the
        // table is built again.
        const bool atFront = m_sections.size() == 1 && at == 0 && m_count > 0;
        const int given = int(items.size());
        if (atFront)
            m_offset -= quint32(given);
        std::vector<int> refused;
        forEachHash(items, 0, true, [&](int i, size_t hash) {
            const ItemId &item = items[i];
            const auto same = [&](int position) {
                if (atFront)
                    return (position < given ? items[position] : itemAt(position - given)) == item;
                return (position < m_count ? itemAt(position) : items[position - m_count]) == item;
            };
            if (findOrStore(hash, same, atFront ? i : m_count + i) >= 0)
                refused.push_back(i);
            return true;
        });
        QList<ItemId> added;
        if (!refused.empty()) {
            qCWarning(lcPlatformCore, "Snapshot: item added twice");
            std::sort(refused.begin(), refused.end());
            added.reserve(items.size() - qsizetype(refused.size()));
            auto next = refused.cbegin();
            for (int i = 0; i < int(items.size()); ++i) {
                if (next != refused.cend() && *next == i)
                    ++next;
                else
                    added.append(items[i]);
            }
        }
        const QList<ItemId> &kept = refused.empty() ? items : added;
        const int count = int(kept.size());
        if (count == 0) {
            // Nothing was stored, so the places are those before.
            if (atFront)
                m_offset += quint32(given);
            return;
        }

        const bool atEnd = section == int(m_sections.size()) - 1 && at == int(m_sections[section].items.size());
        auto &list = m_sections[section].items;
        if (list.isEmpty()) {
            list = kept;
        } else if (at == 0) {
            // The room QList keeps before its first item takes these.
            for (int i = count - 1; i >= 0; --i)
                list.prepend(kept[i]);
        } else {
            list.append(kept);
            if (at != list.size() - count)
                std::rotate(list.begin() + at, list.end() - count, list.end());
        }
        m_count += count;
        // Items put before others move those, and their places in the table.
        if ((!atEnd && !atFront) || !refused.empty())
            placesMoved();
        else
            m_indexed = m_count;
    }

    // The table of places: a slot holds the upper half of an item's hash
    // (its lowest bit set, so no slot in use is 0) and its place plus the
    // offset, modulo 2^32; 0 is an empty slot and 1 one whose item was taken
    // away. It holds the items of the first m_indexed places (or none, while
    // it is empty) and has room for every item held, at most half full
    // counting the slots of items taken away. Appending at the end keeps it,
    // and so do the changes at the ends of a one-section snapshot (the offset
    // follows the first place); anything else that moves places empties it.
    static constexpr quint64 kRemoved = 1;
    static size_t seed() { return QHashSeed::globalSeed(); }
    static quint32 tag(size_t hash) { return quint32(quint64(hash) >> 32) | 1u; }
    size_t firstSlot(size_t hash) const { return size_t((quint64(hash) * 0x9E3779B97F4A7C15ull) >> m_shift); }
    quint64 slotFor(size_t hash, int position) const
    {
        return (quint64(tag(hash)) << 32) | quint32(quint32(position) + m_offset);
    }
    int placeIn(quint64 slot) const { return int(quint32(slot) - m_offset); }

    template <typename Same>
    int find(size_t hash, const Same &same) const
    {
        if (m_slots.isEmpty())
            return -1;
        const quint64 *table = m_slots.constData();
        const size_t mask = size_t(m_slots.size()) - 1;
        for (size_t i = firstSlot(hash);; i = (i + 1) & mask) {
            const quint64 slot = table[i];
            if (!slot)
                return -1;
            if (quint32(slot >> 32) == tag(hash) && same(placeIn(slot)))
                return placeIn(slot);
        }
    }
    // Like find(), but stores `position` for the hash (in the first slot
    // freed on the way, or where the search ended) when no item is found.
    template <typename Same>
    int findOrStore(size_t hash, const Same &same, int position)
    {
        quint64 *table = m_slots.data();
        const size_t mask = size_t(m_slots.size()) - 1;
        size_t freed = size_t(-1);
        for (size_t i = firstSlot(hash);; i = (i + 1) & mask) {
            const quint64 slot = table[i];
            if (!slot) {
                if (freed != size_t(-1)) {
                    i = freed;
                    --m_tombstones;
                }
                table[i] = slotFor(hash, position);
                return -1;
            }
            if (slot == kRemoved) {
                if (freed == size_t(-1))
                    freed = i;
                continue;
            }
            if (quint32(slot >> 32) == tag(hash) && same(placeIn(slot)))
                return placeIn(slot);
        }
    }
    int find(const ItemId &item) const
    {
        const size_t hash = qHash(item, seed());
        const int found = find(hash, [&](int position) { return itemAt(position) == item; });
        if (found >= 0 || m_indexed == m_count)
            return found;
        return indexOnwards([&](size_t held, const ItemId &other) { return held == hash && other == item; }, false);
    }

    // Takes the items after the first m_indexed places into the table, in
    // order, until `stop(hash, item)` holds for one: gives back its place,
    // or -1 once every item is in. `all`: no item will stop it.
    template <typename Stop>
    int indexOnwards(const Stop &stop, bool all) const
    {
        reserveSlots(m_count);
        if (m_indexed == m_count)
            return -1;
        // Detached once, here, for the whole run of items.
        quint64 *table = m_slots.data();
        const size_t mask = size_t(m_slots.size()) - 1;
        int position = m_indexed;
        int found = -1;
        auto [section, from] = place(position);
        for (; found < 0 && section < int(m_sections.size()); ++section, from = 0) {
            const QList<ItemId> &items = m_sections[section].items;
            forEachHash(items, from, all, [&](int i, size_t hash) {
                // The items held are told apart already: no check.
                size_t slot = firstSlot(hash);
                while (table[slot])
                    slot = (slot + 1) & mask;
                table[slot] = slotFor(hash, position);
                if (stop(hash, items[i]))
                    found = position;
                ++position;
                return found < 0;
            });
        }
        m_indexed = position;
        return found;
    }

    void indexAll() const
    {
        indexOnwards([](size_t, const ItemId &) { return false; }, true);
    }

    // Whether `items` are distinct from each other and from those held.
    bool areDistinctFromHeld(const QList<ItemId> &items) const
    {
        Snapshot check;
        check.appendSections({m_sections.first().id});
        check.appendItems(itemIdentifiers());
        check.appendItems(items);
        return check.numberOfItems() == m_count + int(items.size());
    }

    // Frees the slot of the item at `position`, one of the first m_indexed.
    void forget(int position)
    {
        const size_t hash = qHash(itemAt(position), seed());
        quint64 *table = m_slots.data();
        const size_t mask = size_t(m_slots.size()) - 1;
        for (size_t i = firstSlot(hash); table[i]; i = (i + 1) & mask) {
            if (table[i] != kRemoved && quint32(table[i] >> 32) == tag(hash) && placeIn(table[i]) == position) {
                table[i] = kRemoved;
                ++m_tombstones;
                return;
            }
        }
    }

    // Takes the items at `positions` (highest first) away when they are the
    // first or the last of a one-section snapshot, keeping the table; false,
    // changing nothing, otherwise.
    bool deleteAtAnEnd(const std::vector<int> &positions)
    {
        const int count = int(positions.size());
        const bool last = positions.front() == m_count - 1 && positions.back() == m_count - count;
        const bool first = positions.front() == count - 1 && positions.back() == 0;
        if (m_sections.size() != 1 || !(first || last))
            return false;
        // The items were found, so the table holds them.
        auto &list = m_sections.first().items;
        for (const int position : positions) {
            m_reloaded.remove(list.at(position));
            forget(position);
        }
        list.remove(first ? 0 : m_count - count, count);
        m_count -= count;
        if (first) {
            m_offset += quint32(count);
            m_indexed -= count;
        } else {
            m_indexed = std::min(m_indexed, m_count);
        }
        return true;
    }

    // Room for `count` items; a table that grows starts again from the
    // first place.
    void reserveSlots(int count) const
    {
        if (2 * (qsizetype(count) + m_tombstones) <= m_slots.size())
            return;
        int bits = 4;
        while ((qsizetype(1) << bits) < 2 * qsizetype(count))
            ++bits;
        m_shift = 64 - bits;
        m_slots = QList<quint64>(qsizetype(1) << bits, 0);
        m_tombstones = 0;
        m_offset = 0;
        m_indexed = 0;
    }

    // Calls `f(index, hash)` for the items from `from` on, in order, while it
    // returns true, and asks for the slot of the item a few steps ahead to
    // be brought into the cache: a long list's slots are spread over a table
    // larger than the processor's caches, and waiting for each in turn would
    // make every item of a long list cost more than one of a short list.
    // Unless `all` are wanted, the first few go one by one, as a lookup that
    // takes in one more item should hash no more than that one.
    template <typename F>
    void forEachHash(const QList<ItemId> &items, int from, bool all, const F &f) const
    {
        constexpr int ahead = 8;
        const int count = int(items.size());
        const size_t hashSeed = seed();
        int i = from;
        if (!all) {
            for (; i < std::min(count, from + ahead); ++i) {
                if (!f(i, qHash(items[i], hashSeed)))
                    return;
            }
        }
        size_t upcoming[ahead];
        const auto fetch = [&](int j) {
            const size_t hash = qHash(items[j], hashSeed);
            upcoming[j % ahead] = hash;
            __builtin_prefetch(m_slots.constData() + firstSlot(hash));
        };
        for (int j = i; j < std::min(count, i + ahead); ++j)
            fetch(j);
        for (; i < count; ++i) {
            const size_t hash = upcoming[i % ahead];
            if (i + ahead < count)
                fetch(i + ahead);
            if (!f(i, hash))
                return;
        }
    }
    void placesMoved()
    {
        m_slots = QList<quint64>();
        m_tombstones = 0;
        m_offset = 0;
        m_indexed = 0;
    }

    QList<Section> m_sections;
    int m_count = 0;
    QSet<ItemId> m_reloaded;
    mutable QList<quint64> m_slots;
    mutable qsizetype m_tombstones = 0;
    mutable quint32 m_offset = 0;
    mutable int m_shift = 64;
    mutable int m_indexed = 0;
};
