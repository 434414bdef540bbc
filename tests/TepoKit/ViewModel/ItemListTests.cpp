#include "TepoKit/Model/Item.h"
#include "TepoKit/ViewModel/ItemList.h"
#include "tests/support/TimelineJSON.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Items = QList<std::shared_ptr<Item>>;

// Decimal ids of every length the keys treat differently, ids that are
// decimal only but for a leading zero (two posts, not one), and ids that
// are not decimal at all.
const QStringList idPool = {
    "0",
    "7",
    "07",
    "007",
    "8",
    "9",
    "10",
    "11",
    "12",
    "123456789012345678",
    "123456789012345679",
    "1234567890123456789",
    "12345678901234567890",
    "a",
    "b",
    "post-3",
    "٣",
};

std::shared_ptr<Item> post(const QString &id, int minute)
{
    return TimelineJSON::makeItem(TimelineJSON::Post{id, minute});
}

Items firstCopies(const Items &items)
{
    Items kept;
    QSet<QString> seen;
    for (const std::shared_ptr<Item> &item : items) {
        if (!seen.contains(item->id())) {
            seen.insert(item->id());
            kept << item;
        }
    }
    return kept;
}

// What merging must give: the page before the list, the first copy of each
// id, stably sorted newest first.
Items merged(const Items &page, const Items &list)
{
    Items all = firstCopies(page + list);
    std::stable_sort(all.begin(), all.end(), [](const std::shared_ptr<Item> &a, const std::shared_ptr<Item> &b) {
        return a->date_published() > b->date_published();
    });
    return all;
}

QString describe(const Items &items)
{
    QStringList parts;
    for (const std::shared_ptr<Item> &item : items)
        parts << QStringLiteral("%1@%2").arg(item->id(), item->date_published().toString(Qt::ISODate));
    return parts.join(u' ');
}

Items randomPosts(QRandomGenerator &random, int count)
{
    Items items;
    for (int i = 0; i < count; ++i)
        items << post(idPool.at(random.bounded(int(idPool.size()))), random.bounded(4));
    return items;
}

} // namespace

TEST(ItemList, MergesAsAStableSortOfThePageBeforeTheList)
{
    // Few ids and few distinct times: pages repeat posts of the list and of
    // themselves, and most posts tie with others.
    QRandomGenerator random(21);
    for (int round = 0; round < 200; ++round) {
        // Half the lists come in any order, as a cache file may hold them.
        Items expected = firstCopies(randomPosts(random, random.bounded(12)));
        if (round % 2)
            expected = merged({}, expected);
        ItemList list(expected);
        ASSERT_TRUE(list.items() == expected) << describe(expected).toStdString();
        for (int step = 0; step < 4; ++step) {
            const Items page = randomPosts(random, random.bounded(8));
            const Items before = list.items();
            const bool overlaps = firstCopies(page + before).size() < firstCopies(page).size() + before.size();
            EXPECT_EQ(list.containsAnyOf(page), overlaps) << describe(page).toStdString();
            expected = merged(page, before);
            const ItemList::Change change = list.merge(page);
            ASSERT_TRUE(list.items() == expected)
                << "page " << describe(page).toStdString() << "\nlist " << describe(before).toStdString() << "\nmerged "
                << describe(list.items()).toStdString();
            // Below the part it names, the list is what it was.
            ASSERT_LE(change.removed, before.size());
            ASSERT_LE(change.inserted, list.size());
            const qsizetype kept = list.size() - change.inserted - change.appended;
            EXPECT_EQ(kept, before.size() - change.removed);
            EXPECT_TRUE(list.items().mid(change.inserted, kept) == before.mid(change.removed))
                << describe(page).toStdString();
            if (!expected.isEmpty() && random.bounded(2)) {
                const int at = random.bounded(int(expected.size()));
                expected.removeAt(at);
                list.remove(at);
            }
        }
        for (const QString &id : idPool) {
            const auto at = std::find_if(expected.cbegin(), expected.cend(),
                                         [&](const std::shared_ptr<Item> &item) { return item->id() == id; });
            const std::optional<qsizetype> want =
                at == expected.cend() ? std::nullopt : std::optional<qsizetype>(at - expected.cbegin());
            EXPECT_EQ(list.indexOf(id), want) << id.toStdString();
        }
    }
}
