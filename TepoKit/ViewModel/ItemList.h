#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

class Item;

// The posts of a list with one post per id, and beside them, in one
// contiguous array, each post's id key and publication time. Merging a page
// and finding a post read that array instead of reaching into every post,
// so their cost stays proportional to the length of the list even when the
// posts themselves no longer fit in the processor's caches.
//
// An id key is the id's number when the id is a plain decimal of up to 18
// digits (the service's ids), which tells ids apart exactly; any other id
// is keyed by a hash of its text with the top bit set, and posts whose keys
// agree are then compared by their ids.
class ItemList {
public:
    ItemList() = default;
    // The posts in the given order, keeping the first copy of each id.
    explicit ItemList(const QList<std::shared_ptr<Item>> &items);

    const QList<std::shared_ptr<Item>> &items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const std::shared_ptr<Item> &at(qsizetype index) const { return m_items.at(index); }
    const std::shared_ptr<Item> &first() const { return m_items.first(); }
    quint64 idKey(qsizetype index) const { return m_entries[size_t(index)].idKey; }

    // The position of the post with that id.
    std::optional<qsizetype> indexOf(QStringView id) const;
    bool contains(QStringView id) const { return indexOf(id).has_value(); }
    // Whether any of `items` has the id of a post in the list.
    bool containsAnyOf(const QList<std::shared_ptr<Item>> &items) const;

    // Puts `newItems` before the list, one post per id (the first copy wins,
    // so a post of the page replaces the list's copy), newest first; posts
    // published at the same moment keep that order (a list that was not
    // newest first is sorted even by an empty page). Only the page is
    // sorted; a list that is newest first already (any list merged before)
    // takes it in one pass.
    void merge(const QList<std::shared_ptr<Item>> &newItems);
    void remove(qsizetype index, qsizetype count = 1);

    static quint64 idKey(QStringView id);
    // Whether equal keys mean equal ids (keys of decimal ids).
    static bool isExactKey(quint64 key) { return !(key & hashedKeyBit); }

private:
    static constexpr quint64 hashedKeyBit = quint64(1) << 63;

    struct Entry {
        qint64 published;
        quint64 idKey;
    };
    static Entry entry(const Item &item);
    bool isNewestFirst() const;

    QList<std::shared_ptr<Item>> m_items;
    std::vector<Entry> m_entries;
    // Whether m_entries is newest first. A list read from elsewhere (the
    // cache file) may not be; the first merge sorts it whole.
    bool m_newestFirst = true;
};
