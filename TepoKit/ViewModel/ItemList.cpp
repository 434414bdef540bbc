#include "TepoKit/ViewModel/ItemList.h"

#include "TepoKit/Model/Item.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// An open-addressing table from id keys to positions, at most half full:
// a look-up reads only the table, and reaches into the posts only when two
// hashed keys agree. The process's hash seed keeps a server from choosing
// ids that all land in one run of slots.
class KeyTable {
public:
    explicit KeyTable(qsizetype count)
    {
        int bits = 4;
        while ((qsizetype(1) << bits) < 2 * count)
            ++bits;
        m_shift = 64 - bits;
        m_slots.assign(size_t(1) << bits, Slot{0, -1});
    }

    // The position stored with `key` for which `sameId(position)` holds
    // (asked only for hashed keys), or -1.
    template <typename SameId>
    qsizetype find(quint64 key, const SameId &sameId) const
    {
        for (size_t i = slot(key);; i = (i + 1) & mask()) {
            const Slot &s = m_slots[i];
            if (s.position < 0)
                return -1;
            if (s.key == key && (ItemList::isExactKey(key) || sameId(s.position)))
                return s.position;
        }
    }

    void insert(quint64 key, qsizetype position)
    {
        size_t i = slot(key);
        while (m_slots[i].position >= 0)
            i = (i + 1) & mask();
        m_slots[i] = Slot{key, position};
    }

private:
    struct Slot {
        quint64 key;
        qsizetype position;
    };
    size_t slot(quint64 key) const { return size_t(((key ^ m_seed) * 0x9E3779B97F4A7C15ull) >> m_shift); }
    size_t mask() const { return m_slots.size() - 1; }

    std::vector<Slot> m_slots;
    int m_shift = 0;
    quint64 m_seed = quint64(QHashSeed::globalSeed());
};

} // namespace

quint64 ItemList::idKey(QStringView id)
{
    // Up to 18 digits stay below the top bit; a leading zero would let
    // "07" and "7", two ids, share a number.
    if (!id.isEmpty() && id.size() <= 18 && (id.size() == 1 || id.front() != u'0')) {
        quint64 value = 0;
        bool decimal = true;
        for (const QChar c : id) {
            if (c < u'0' || c > u'9') {
                decimal = false;
                break;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (decimal)
            return value;
    }
    return quint64(qHash(id, 0)) | hashedKeyBit;
}

ItemList::Entry ItemList::entry(const Item &item)
{
    return Entry{item.date_published().toMSecsSinceEpoch(), idKey(item.id())};
}

ItemList::ItemList(const QList<std::shared_ptr<Item>> &items)
{
    m_items.reserve(items.size());
    m_entries.reserve(size_t(items.size()));
    KeyTable seen(items.size());
    for (const std::shared_ptr<Item> &item : items) {
        const Entry e = entry(*item);
        if (seen.find(e.idKey, [&](qsizetype at) { return m_items.at(at)->id() == item->id(); }) >= 0)
            continue;
        seen.insert(e.idKey, m_items.size());
        m_items.append(item);
        m_entries.push_back(e);
    }
    m_newestFirst = isNewestFirst();
}

bool ItemList::isNewestFirst() const
{
    return std::is_sorted(m_entries.cbegin(), m_entries.cend(),
                          [](const Entry &a, const Entry &b) { return a.published > b.published; });
}

std::optional<qsizetype> ItemList::indexOf(QStringView id) const
{
    const quint64 key = idKey(id);
    const bool exact = isExactKey(key);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].idKey == key && (exact || m_items.at(qsizetype(i))->id() == id))
            return qsizetype(i);
    }
    return std::nullopt;
}

bool ItemList::containsAnyOf(const QList<std::shared_ptr<Item>> &items) const
{
    if (items.isEmpty() || m_items.isEmpty())
        return false;
    KeyTable keys(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.insert(idKey(items.at(i)->id()), i);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const auto sameId = [&](qsizetype at) { return items.at(at)->id() == m_items.at(qsizetype(i))->id(); };
        if (keys.find(m_entries[i].idKey, sameId) >= 0)
            return true;
    }
    return false;
}

void ItemList::merge(const QList<std::shared_ptr<Item>> &newItems)
{
    if (newItems.isEmpty() && m_newestFirst)
        return;

    // The page's posts, the first copy of each id, in arrival order.
    struct PagePost {
        Entry entry;
        qsizetype source;
    };
    std::vector<PagePost> page;
    page.reserve(size_t(newItems.size()));
    KeyTable pageKeys(newItems.size());
    for (qsizetype i = 0; i < newItems.size(); ++i) {
        const Item &item = *newItems.at(i);
        const Entry e = entry(item);
        if (pageKeys.find(e.idKey, [&](qsizetype at) { return newItems.at(at)->id() == item.id(); }) >= 0)
            continue;
        pageKeys.insert(e.idKey, i);
        page.push_back(PagePost{e, i});
    }

    // The list's posts that the page does not replace move up over the
    // replaced ones; the posts are moved, not copied, so their reference
    // counts are not touched.
    std::shared_ptr<Item> *items = m_items.data();
    const qsizetype count = m_items.size();
    qsizetype kept = 0;
    for (qsizetype r = 0; r < count; ++r) {
        const auto sameId = [&](qsizetype at) { return newItems.at(at)->id() == items[r]->id(); };
        if (pageKeys.find(m_entries[size_t(r)].idKey, sameId) >= 0)
            continue;
        if (kept != r) {
            m_entries[size_t(kept)] = m_entries[size_t(r)];
            items[kept] = std::move(items[r]);
        }
        ++kept;
    }

    if (!m_newestFirst) {
        // The page, then the rest of the list, sorted whole.
        struct Placed {
            Entry entry;
            qsizetype source; // a position in the list, or -1 - a position in the page
        };
        std::vector<Placed> all;
        all.reserve(page.size() + size_t(kept));
        for (const PagePost &post : page)
            all.push_back(Placed{post.entry, -1 - post.source});
        for (qsizetype r = 0; r < kept; ++r)
            all.push_back(Placed{m_entries[size_t(r)], r});
        std::stable_sort(all.begin(), all.end(),
                         [](const Placed &a, const Placed &b) { return a.entry.published > b.entry.published; });
        QList<std::shared_ptr<Item>> merged;
        merged.reserve(qsizetype(all.size()));
        std::vector<Entry> entries;
        entries.reserve(all.size());
        for (const Placed &placed : all) {
            merged.append(placed.source >= 0 ? std::move(items[placed.source]) : newItems.at(-1 - placed.source));
            entries.push_back(placed.entry);
        }
        m_items = std::move(merged);
        m_entries = std::move(entries);
        m_newestFirst = true;
        return;
    }

    // Both runs are newest first: merge them from the back, into room made at
    // the end. On equal times a post of the page goes first, so from the back
    // the list's post is placed first.
    std::stable_sort(page.begin(), page.end(),
                     [](const PagePost &a, const PagePost &b) { return a.entry.published > b.entry.published; });
    const qsizetype total = kept + qsizetype(page.size());
    m_items.resize(total);
    m_entries.resize(size_t(total));
    items = m_items.data();
    qsizetype r = kept - 1;
    qsizetype w = total - 1;
    for (qsizetype p = qsizetype(page.size()) - 1; p >= 0; --w) {
        if (r >= 0 && m_entries[size_t(r)].published <= page[size_t(p)].entry.published) {
            m_entries[size_t(w)] = m_entries[size_t(r)];
            items[w] = std::move(items[r]);
            --r;
        } else {
            m_entries[size_t(w)] = page[size_t(p)].entry;
            items[w] = newItems.at(page[size_t(p)].source);
            --p;
        }
    }
}

void ItemList::remove(qsizetype index, qsizetype count)
{
    m_items.remove(index, count);
    m_entries.erase(m_entries.begin() + index, m_entries.begin() + index + count);
}
