#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

class Item;

// The posts of a list with one post per id, and beside them, in one
// contiguous array, each post's id key and publication time, with an index
// from id keys to publication times. Finding a post looks its key up in the
// index and its place up by its time, so it reads neither the list nor its
// posts; merging a page changes only the part of the list the page reaches
// (the top, for a refresh), so its cost is by the page and that part, not
// by the length of the list.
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
    quint64 idKey(qsizetype index) const { return m_entries.at(index).idKey; }

    // The position of the post with that id.
    std::optional<qsizetype> indexOf(QStringView id) const;
    bool contains(QStringView id) const { return indexOf(id).has_value(); }
    // Whether any of `items` has the id of a post in the list.
    bool containsAnyOf(const QList<std::shared_ptr<Item>> &items) const;

    // What a merge changed: the first `removed` posts of the list before it
    // are now the first `inserted` posts, and `appended` posts follow the
    // last; the rest are the same posts in the same order.
    struct Change {
        qsizetype removed = 0;
        qsizetype inserted = 0;
        qsizetype appended = 0;
    };
    // Puts `newItems` before the list, one post per id (the first copy wins,
    // so a post of the page replaces the list's copy), newest first; posts
    // published at the same moment keep that order (a list that was not
    // newest first is sorted even by an empty page, and changes whole).
    Change merge(const QList<std::shared_ptr<Item>> &newItems);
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
    // Where the post with that key, published then, stands, for which
    // `sameId(position)` holds (asked only for hashed keys); -1 for none.
    template <typename SameId>
    qsizetype positionOf(const Entry &e, const SameId &sameId) const;
    template <typename SameId>
    qsizetype find(quint64 key, const SameId &sameId) const;

    // Id keys and publication times of the posts, open addressing, at most
    // half full; a key of two posts (hashed keys that agree) has two slots.
    class Index {
    public:
        void reset(qsizetype count);
        void insert(const Entry &e);
        void erase(const Entry &e);
        // Calls `f(published)` for each slot of `key` until it returns true.
        template <typename F>
        bool forEach(quint64 key, const F &f) const;

    private:
        size_t slot(quint64 key) const;
        size_t mask() const { return m_slots.size() - 1; }
        void grow();

        std::vector<Entry> m_slots;
        std::vector<bool> m_used;
        qsizetype m_count = 0;
        int m_shift = 64;
        quint64 m_seed = 0;
    };

    QList<std::shared_ptr<Item>> m_items;
    // Kept in a QList, as m_items is, so that posts put before or taken
    // from the top use the free room kept at the front instead of moving
    // the rest of the list.
    QList<Entry> m_entries;
    Index m_index;
    // Whether m_entries is newest first. A list read from elsewhere (the
    // cache file) may not be; the first merge sorts it whole.
    bool m_newestFirst = true;
};
