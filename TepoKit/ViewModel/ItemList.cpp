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
    m_entries.reserve(items.size());
    KeyTable seen(items.size());
    for (const std::shared_ptr<Item> &item : items) {
        const Entry e = entry(*item);
        if (seen.find(e.idKey, [&](qsizetype at) { return m_items.at(at)->id() == item->id(); }) >= 0)
            continue;
        seen.insert(e.idKey, m_items.size());
        m_items.append(item);
        m_entries.append(e);
    }
    m_newestFirst = isNewestFirst();
    m_index.reset(m_entries.size());
    for (const Entry &e : std::as_const(m_entries))
        m_index.insert(e);
}

bool ItemList::isNewestFirst() const
{
    return std::is_sorted(m_entries.cbegin(), m_entries.cend(),
                          [](const Entry &a, const Entry &b) { return a.published > b.published; });
}

// Index

void ItemList::Index::reset(qsizetype count)
{
    int bits = 4;
    while ((qsizetype(1) << bits) < 2 * count)
        ++bits;
    m_shift = 64 - bits;
    m_slots.assign(size_t(1) << bits, Entry{0, 0});
    m_used.assign(size_t(1) << bits, false);
    m_count = 0;
    m_seed = quint64(QHashSeed::globalSeed());
}

size_t ItemList::Index::slot(quint64 key) const
{
    return size_t(((key ^ m_seed) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

void ItemList::Index::grow()
{
    const std::vector<Entry> slots = std::move(m_slots);
    const std::vector<bool> used = std::move(m_used);
    reset(2 * (m_count + 1));
    for (size_t i = 0; i < slots.size(); ++i) {
        if (used[i])
            insert(slots[i]);
    }
}

void ItemList::Index::insert(const Entry &e)
{
    if (2 * (m_count + 1) > qsizetype(m_slots.size()))
        grow();
    size_t i = slot(e.idKey);
    while (m_used[i])
        i = (i + 1) & mask();
    m_slots[i] = e;
    m_used[i] = true;
    ++m_count;
}

void ItemList::Index::erase(const Entry &e)
{
    if (m_slots.empty())
        return;
    size_t hole = slot(e.idKey);
    for (; m_used[hole]; hole = (hole + 1) & mask()) {
        if (m_slots[hole].idKey == e.idKey && m_slots[hole].published == e.published)
            break;
    }
    if (!m_used[hole])
        return;
    // Later slots of the run move back into the hole when their own first
    // slot does not lie between the hole and them, so no search stops short.
    for (size_t j = (hole + 1) & mask(); m_used[j]; j = (j + 1) & mask()) {
        const size_t home = slot(m_slots[j].idKey);
        if (((j - home) & mask()) >= ((j - hole) & mask())) {
            m_slots[hole] = m_slots[j];
            hole = j;
        }
    }
    m_used[hole] = false;
    --m_count;
}

template <typename F>
bool ItemList::Index::forEach(quint64 key, const F &f) const
{
    if (m_slots.empty())
        return false;
    for (size_t i = slot(key); m_used[i]; i = (i + 1) & mask()) {
        if (m_slots[i].idKey == key && f(m_slots[i].published))
            return true;
    }
    return false;
}

template <typename SameId>
qsizetype ItemList::positionOf(const Entry &e, const SameId &sameId) const
{
    const bool exact = isExactKey(e.idKey);
    if (!m_newestFirst) {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).idKey == e.idKey && (exact || sameId(i)))
                return i;
        }
        return -1;
    }
    // Newest first: the posts of that time stand together.
    const auto first = std::partition_point(m_entries.cbegin(), m_entries.cend(),
                                            [&](const Entry &other) { return other.published > e.published; });
    for (auto at = first; at != m_entries.cend() && at->published == e.published; ++at) {
        const qsizetype i = at - m_entries.cbegin();
        if (at->idKey == e.idKey && (exact || sameId(i)))
            return i;
    }
    return -1;
}

template <typename SameId>
qsizetype ItemList::find(quint64 key, const SameId &sameId) const
{
    qsizetype position = -1;
    m_index.forEach(key, [&](qint64 published) {
        position = positionOf(Entry{published, key}, sameId);
        return position >= 0;
    });
    return position;
}

std::optional<qsizetype> ItemList::indexOf(QStringView id) const
{
    const qsizetype at = find(idKey(id), [&](qsizetype position) { return m_items.at(position)->id() == id; });
    return at >= 0 ? std::optional<qsizetype>(at) : std::nullopt;
}

bool ItemList::containsAnyOf(const QList<std::shared_ptr<Item>> &items) const
{
    for (const std::shared_ptr<Item> &item : items) {
        const QString id = item->id();
        if (find(idKey(id), [&](qsizetype position) { return m_items.at(position)->id() == id; }) >= 0)
            return true;
    }
    return false;
}

ItemList::Change ItemList::merge(const QList<std::shared_ptr<Item>> &newItems)
{
    if (newItems.isEmpty() && m_newestFirst)
        return {};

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

    if (!m_newestFirst) {
        // The page, then the list's posts it does not replace, sorted whole.
        struct Placed {
            Entry entry;
            qsizetype source; // a position in the list, or -1 - a position in the page
        };
        std::vector<Placed> all;
        all.reserve(page.size() + size_t(m_items.size()));
        for (const PagePost &post : page)
            all.push_back(Placed{post.entry, -1 - post.source});
        for (qsizetype r = 0; r < m_items.size(); ++r) {
            const auto sameId = [&](qsizetype at) { return newItems.at(at)->id() == m_items.at(r)->id(); };
            if (pageKeys.find(m_entries.at(r).idKey, sameId) < 0)
                all.push_back(Placed{m_entries.at(r), r});
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const Placed &a, const Placed &b) { return a.entry.published > b.entry.published; });
        const qsizetype before = m_items.size();
        QList<std::shared_ptr<Item>> merged;
        merged.reserve(qsizetype(all.size()));
        QList<Entry> entries;
        entries.reserve(qsizetype(all.size()));
        for (const Placed &placed : all) {
            merged.append(placed.source >= 0 ? m_items.at(placed.source) : newItems.at(-1 - placed.source));
            entries.append(placed.entry);
        }
        m_items = std::move(merged);
        m_entries = std::move(entries);
        m_newestFirst = true;
        m_index.reset(m_entries.size());
        for (const Entry &e : std::as_const(m_entries))
            m_index.insert(e);
        return Change{before, m_items.size()};
    }

    std::stable_sort(page.begin(), page.end(),
                     [](const PagePost &a, const PagePost &b) { return a.entry.published > b.entry.published; });
    // The list's copies of the page's posts, found through the index.
    std::vector<qsizetype> replaced;
    for (const PagePost &post : page) {
        const QString id = newItems.at(post.source)->id();
        const qsizetype at =
            find(post.entry.idKey, [&](qsizetype position) { return m_items.at(position)->id() == id; });
        if (at >= 0)
            replaced.push_back(at);
    }
    std::sort(replaced.begin(), replaced.end());

    // The part of the list the page reaches: down to where its oldest post
    // goes (before the list's posts of the same time) and to the last post
    // it replaces. Below that the list stays as it is.
    const qint64 oldest = page.back().entry.published;
    qsizetype reach = std::partition_point(m_entries.cbegin(), m_entries.cend(),
                                           [&](const Entry &e) { return e.published > oldest; }) -
                      m_entries.cbegin();
    if (!replaced.empty())
        reach = std::max(reach, replaced.back() + 1);

    // A page older than the whole list (paging at its end) goes after it.
    if (replaced.empty() && !m_entries.isEmpty() && page.front().entry.published < m_entries.last().published) {
        for (const PagePost &post : page) {
            m_items.append(newItems.at(post.source));
            m_entries.append(post.entry);
            m_index.insert(post.entry);
        }
        return Change{0, 0, qsizetype(page.size())};
    }

    // That part without the replaced posts and the page, both newest first,
    // merged; on equal times the page's post goes first.
    const qsizetype inserted = reach - qsizetype(replaced.size()) + qsizetype(page.size());
    std::vector<std::shared_ptr<Item>> frontItems;
    std::vector<Entry> frontEntries;
    frontItems.reserve(size_t(inserted));
    frontEntries.reserve(size_t(inserted));
    size_t p = 0;
    auto nextReplaced = replaced.cbegin();
    std::shared_ptr<Item> *items = m_items.data();
    for (qsizetype r = 0; r < reach; ++r) {
        if (nextReplaced != replaced.cend() && *nextReplaced == r) {
            ++nextReplaced;
            continue;
        }
        const Entry e = m_entries.at(r);
        for (; p < page.size() && page[p].entry.published >= e.published; ++p) {
            frontItems.push_back(newItems.at(page[p].source));
            frontEntries.push_back(page[p].entry);
        }
        frontItems.push_back(std::move(items[r]));
        frontEntries.push_back(e);
    }
    for (; p < page.size(); ++p) {
        frontItems.push_back(newItems.at(page[p].source));
        frontEntries.push_back(page[p].entry);
    }

    for (const qsizetype r : replaced)
        m_index.erase(m_entries.at(r));
    for (const PagePost &post : page)
        m_index.insert(post.entry);

    // The new front takes the place of the old one; posts put on top use the
    // room QList keeps before its first element.
    if (inserted > reach) {
        m_items.insert(0, inserted - reach, nullptr);
        m_entries.insert(0, inserted - reach, Entry{0, 0});
    } else if (inserted < reach) {
        m_items.remove(0, reach - inserted);
        m_entries.remove(0, reach - inserted);
    }
    items = m_items.data();
    Entry *entries = m_entries.data();
    for (qsizetype i = 0; i < inserted; ++i) {
        items[i] = std::move(frontItems[size_t(i)]);
        entries[i] = frontEntries[size_t(i)];
    }
    return Change{reach, inserted};
}

void ItemList::remove(qsizetype index, qsizetype count)
{
    for (qsizetype i = index; i < index + count; ++i)
        m_index.erase(m_entries.at(i));
    m_items.remove(index, count);
    m_entries.remove(index, count);
}
