#pragma once

#include "Platform/Core/LoggingCategories.h"

#include <QDebug>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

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
            for (const auto &item : m_sections[*at].items) {
                m_members.remove(item);
                m_reloaded.remove(item);
            }
            m_sections.removeAt(*at);
            changed();
        }
    }

    // Items

    int numberOfItems() const { return int(m_members.size()); }
    int numberOfItems(const SectionId &section) const
    {
        const auto at = indexOfSection(section);
        return at ? int(m_sections[*at].items.size()) : 0;
    }
    QList<ItemId> itemIdentifiers() const
    {
        QList<ItemId> ids;
        ids.reserve(m_members.size());
        for (const auto &section : m_sections)
            ids.append(section.items);
        return ids;
    }
    QList<ItemId> itemIdentifiers(const SectionId &section) const
    {
        const auto at = indexOfSection(section);
        return at ? m_sections[*at].items : QList<ItemId>{};
    }
    bool contains(const ItemId &item) const { return m_members.contains(item); }
    // The item's place in the running order over all sections.
    std::optional<int> indexOfItem(const ItemId &item) const
    {
        if (!m_members.contains(item))
            return std::nullopt;
        buildIndex();
        return m_index.value(item);
    }
    std::optional<SectionId> sectionIdentifier(const ItemId &containingItem) const
    {
        for (const auto &section : m_sections) {
            if (section.items.contains(containingItem))
                return section.id;
        }
        return std::nullopt;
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
    void appendItems(const QList<ItemId> &items, const SectionId &toSection)
    {
        if (const auto at = sectionIndexOrWarn(toSection))
            insertItemsAt(*at, int(m_sections[*at].items.size()), items);
    }
    void insertItems(const QList<ItemId> &items, const ItemId &beforeItem)
    {
        if (const auto place = placeOrWarn(beforeItem))
            insertItemsAt(place->first, place->second, items);
    }
    void insertItemsAfter(const QList<ItemId> &items, const ItemId &afterItem)
    {
        if (const auto place = placeOrWarn(afterItem))
            insertItemsAt(place->first, place->second + 1, items);
    }
    void deleteItems(const QList<ItemId> &items)
    {
        for (const auto &item : items) {
            const auto place = placeOrWarn(item);
            if (!place)
                continue;
            m_sections[place->first].items.removeAt(place->second);
            m_members.remove(item);
            m_reloaded.remove(item);
            changed();
        }
    }
    // Removes every item and every section.
    void deleteAllItems()
    {
        m_sections.clear();
        m_members.clear();
        m_reloaded.clear();
        changed();
    }

    // Marks items whose contents changed, so the view fills and measures
    // their rows anew even though their identifiers stayed.
    void reloadItems(const QList<ItemId> &items)
    {
        for (const auto &item : items) {
            if (m_members.contains(item))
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

    void changed() { m_indexValid = false; }

    std::optional<int> sectionIndexOrWarn(const SectionId &id) const
    {
        const auto at = indexOfSection(id);
        if (!at)
            qCWarning(lcPlatformCore, "Snapshot: no such section");
        return at;
    }

    // (section index, index in that section)
    std::optional<std::pair<int, int>> placeOrWarn(const ItemId &item) const
    {
        if (m_members.contains(item)) {
            for (int s = 0; s < int(m_sections.size()); ++s) {
                const int i = int(m_sections[s].items.indexOf(item));
                if (i >= 0)
                    return std::make_pair(s, i);
            }
        }
        qCWarning(lcPlatformCore, "Snapshot: no such item");
        return std::nullopt;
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
        changed();
    }

    void insertItemsAt(int section, int at, const QList<ItemId> &items)
    {
        auto &list = m_sections[section].items;
        list.reserve(list.size() + items.size());
        for (const auto &item : items) {
            if (m_members.contains(item)) {
                qCWarning(lcPlatformCore, "Snapshot: item added twice");
                continue;
            }
            m_members.insert(item);
            list.insert(at++, item);
        }
        changed();
    }

    void buildIndex() const
    {
        if (m_indexValid)
            return;
        m_index.clear();
        m_index.reserve(m_members.size());
        int running = 0;
        for (const auto &section : m_sections) {
            for (const auto &item : section.items)
                m_index.insert(item, running++);
        }
        m_indexValid = true;
    }

    QList<Section> m_sections;
    QSet<ItemId> m_members;
    QSet<ItemId> m_reloaded;
    mutable QHash<ItemId, int> m_index;
    mutable bool m_indexValid = false;
};
