/*
 * Checks that Snapshot keeps sections and their items in one running order and finds the place of
 * each item in it after edits, refused edits and copies. The small tests start from twoSections
 * and compare with orders written out by hand. The two large ones make the same change to a
 * snapshot and to a plain QList, then compare order and places, which catches an index that has
 * fallen behind the items.
 */
#include "Platform/Core/Snapshot.h"

#include <QString>

#include <QHash>

#include <algorithm>
#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace {

enum class Section { main, extra, footer };

using S = Snapshot<Section, QString>;
using Ids = QList<QString>;

// Gives a, b, c and z the places 0 to 3. Section::extra is left out so that tests can insert it or
// use it as a missing section.
S twoSections()
{
    S s;
    s.appendSections({Section::main, Section::footer});
    s.appendItems({"a", "b", "c"}, Section::main);
    s.appendItems({"z"}); // the last section
    return s;
}

} // namespace

TEST(Snapshot, AppendsInsertsAndIndexesInOneRunningOrder)
{
    S s = twoSections();
    EXPECT_EQ(s.itemIdentifiers(), (Ids{"a", "b", "c", "z"}));
    EXPECT_EQ(s.itemIdentifiers(Section::footer), (Ids{"z"}));
    EXPECT_EQ(s.numberOfItems(), 4);
    EXPECT_EQ(s.numberOfItems(Section::main), 3);

    // Step by step: a x y b c z, then q behind z, then the empty extra section before footer, and
    // e into it. Main then holds places 0 to 4, so e is at 5, z at 6 and q at 7.
    s.insertItems({"x", "y"}, "b");
    s.insertItemsAfter({"q"}, "z");
    s.insertSections({Section::extra}, Section::footer);
    s.appendItems({"e"}, Section::extra);
    EXPECT_EQ(s.itemIdentifiers(), (Ids{"a", "x", "y", "b", "c", "e", "z", "q"}));
    EXPECT_EQ(s.sectionIdentifiers(), (QList<Section>{Section::main, Section::extra, Section::footer}));

    EXPECT_EQ(s.indexOfItem("a"), 0);
    EXPECT_EQ(s.indexOfItem("e"), 5);
    EXPECT_EQ(s.indexOfItem("q"), 7);
    EXPECT_EQ(s.indexOfItem("nope"), std::nullopt);
    // Footer was section 1 until extra went in before it.
    EXPECT_EQ(s.indexOfSection(Section::footer), 2);
    EXPECT_EQ(s.sectionIdentifier("e"), Section::extra);

    // The index follows later changes.
    s.deleteItems({"a", "x"});
    // y stood at 2 and both items before it are gone. The lookups above came before the deletion,
    // so places remembered from then would show up here as wrong.
    EXPECT_EQ(s.indexOfItem("y"), 0);
    EXPECT_EQ(s.indexOfItem("a"), std::nullopt);
    EXPECT_EQ(s.numberOfItems(), 6);
}

TEST(Snapshot, DeletingSectionsAndAllItemsForgetsTheirItems)
{
    S s = twoSections();
    // Marks one item in each section: deleting main must drop the mark on a and keep the one on z.
    s.reloadItems({"a", "z"});
    s.deleteSections({Section::main});
    EXPECT_EQ(s.itemIdentifiers(), (Ids{"z"}));
    EXPECT_FALSE(s.contains("a"));
    EXPECT_EQ(s.reloadedItemIdentifiers(), (QSet<QString>{"z"}));
    // An item of a deleted section can come back.
    s.appendItems({"a"});
    // Footer is now the last section, so a goes in behind z, which holds place 0.
    EXPECT_EQ(s.indexOfItem("a"), 1);

    s.deleteAllItems();
    // Deleting all items takes the sections away as well, not just their contents.
    EXPECT_EQ(s.numberOfSections(), 0);
    EXPECT_EQ(s.numberOfItems(), 0);
    EXPECT_TRUE(s.reloadedItemIdentifiers().isEmpty());
}

TEST(Snapshot, MistakesChangeNothing)
{
    const S before = twoSections();
    const struct {
        const char *what;
        std::function<void(S &)> change;
    } cases[] = {
        {"duplicate item", [](S &s) { s.appendItems({"b"}, Section::footer); }},
        {"duplicate section", [](S &s) { s.appendSections({Section::main}); }},
        {"insert before a missing item", [](S &s) { s.insertItems({"n"}, "missing"); }},
        {"insert after a missing item", [](S &s) { s.insertItemsAfter({"n"}, "missing"); }},
        {"append to a missing section", [](S &s) { s.appendItems({"n"}, Section::extra); }},
        {"delete a missing item", [](S &s) { s.deleteItems({"missing"}); }},
        {"reload a missing item", [](S &s) { s.reloadItems({"missing"}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a fresh copy, so one mistake that did get through cannot disturb the rows
        // after it.
        S s = before;
        c.change(s);
        EXPECT_EQ(s.itemIdentifiers(), before.itemIdentifiers());
        EXPECT_EQ(s.sectionIdentifiers(), before.sectionIdentifiers());
        EXPECT_TRUE(s.reloadedItemIdentifiers().isEmpty());
    }
    // Without any section there is no last one to append to, so the item is dropped.
    S empty;
    empty.appendItems({"a"});
    EXPECT_EQ(empty.numberOfItems(), 0);
}

TEST(Snapshot, DuplicatesInsideOneCallAreKeptOnce)
{
    S s;
    s.appendSections({Section::main});
    s.appendItems({"a", "b", "a"});
    // The first a keeps its place and the repeat is ignored, leaving a at 0 and b at 1.
    EXPECT_EQ(s.itemIdentifiers(), (Ids{"a", "b"}));
    EXPECT_EQ(s.indexOfItem("b"), 1);

    // Before the first item, where every place held moves by the number
    // given: refusing them all leaves the places as they were.
    for (const Ids &again : {Ids{"a"}, Ids{"b", "a"}}) {
        s.insertItems(again, "a");
        EXPECT_EQ(s.itemIdentifiers(), (Ids{"a", "b"}));
        EXPECT_EQ(s.indexOfItem("a"), 0);
        EXPECT_EQ(s.indexOfItem("b"), 1);
    }
}

TEST(Snapshot, LongListsAnswerLikeAPlainIndexThroughCopiesAndChanges)
{
    // Enough items for the table of places to grow several times, appended
    // in uneven runs with repeats; a copy changed afterwards leaves the
    // original as it was.
    Snapshot<Section, int> s;
    s.appendSections({Section::main, Section::footer});
    QList<int> main;
    // The starts run 0, 1, 2, 3, 5, 7, 10 and so on, and each run goes up to twice its start. The
    // run from 5 is 5 to 10 and the next is 7 to 14, so 7 to 10 come twice, while no number below
    // 6000 is left out.
    for (int start = 0; start < 6000; start += 1 + start / 3) {
        QList<int> run;
        for (int i = start; i < std::min(6000, 2 * start + 1); ++i)
            run << i;
        s.appendItems(run, Section::main);
        for (int i : run) {
            if (!main.contains(i))
                main << i;
        }
    }
    // 5 is already in main, so only -1 and -2 enter the footer; an item may occur once in the
    // whole snapshot, not once per section.
    s.appendItems({-1, -2, 5}, Section::footer);
    const QList<int> all = main + QList<int>{-1, -2};

    Snapshot<Section, int> changed = s;
    // Takes out the very first item, one from the middle of main and one from the footer.
    changed.deleteItems({0, 4000, -1});
    changed.insertItems({9000, 9001}, 10);
    QList<int> changedAll = all;
    changedAll.removeAll(0);
    changedAll.removeAll(4000);
    changedAll.removeAll(-1);
    // 9001 goes in before 10 and then 9000 before 9001, which gives 9000, 9001, 10 as the single
    // insertItems call does.
    changedAll.insert(changedAll.indexOf(10), 9001);
    changedAll.insert(changedAll.indexOf(9001), 9000);

    // Both are checked only after the copy was changed, so a change leaking into the original
    // would show.
    for (const auto &[snapshot, expected] : {std::pair{&s, &all}, {&changed, &changedAll}}) {
        ASSERT_EQ(snapshot->itemIdentifiers(), *expected);
        ASSERT_EQ(snapshot->numberOfItems(), expected->size());
        for (int i = 0; i < expected->size(); ++i)
            ASSERT_EQ(snapshot->indexOfItem(expected->at(i)), i) << expected->at(i);
        // 6000 is one past the largest number appended; -3 and 9002 lie just beyond the other
        // numbers used.
        for (int missing : {6000, -3, 9002})
            EXPECT_FALSE(snapshot->contains(missing));
    }
    EXPECT_EQ(changed.sectionIdentifier(-2), Section::footer);
    EXPECT_FALSE(changed.contains(0));
    EXPECT_TRUE(s.contains(0));
}

// Random changes at the ends and in the middle of one-section and
// two-section snapshots, with copies taken along the way: every item is
// where a plain list says, and a copy keeps what it held. Either every item
// is looked up after each change, or (items appended unchecked) a few are,
// so the changes also meet a table that holds only the first places.
TEST(Snapshot, ChangesAtEitherEndKeepEveryPlace)
{
    // The fixed seed repeats the same changes on every run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    for (const auto &[twoSections, fewLookups] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << "two sections " << twoSections << ", few lookups " << fewLookups);
        Snapshot<Section, int> s;
        s.appendSections(twoSections ? QList<Section>{Section::main, Section::footer} : QList<Section>{Section::main});
        QList<int> main, footer;
        if (twoSections) {
            // The footer stays as it is from here on. Its negative numbers cannot clash with the
            // fresh ones, which count up from 0.
            s.appendItems({-1, -2}, Section::footer);
            footer = {-1, -2};
        }
        // Numbers are never given out twice, so each fresh item is really new to the snapshot.
        int next = 0;
        std::vector<std::pair<Snapshot<Section, int>, QList<int>>> copies;
        for (int step = 0; step < 400; ++step) {
            const int count = 1 + int(random() % 20);
            QList<int> fresh;
            for (int i = 0; i < count; ++i)
                fresh << next++;
            switch (random() % 6) {
            case 0:
                // This call names no section, so it is used only where main is the only one.
                if (fewLookups && !twoSections)
                    s.appendDistinctItems(fresh);
                else
                    s.appendItems(fresh, Section::main);
                main += fresh;
                break;
            case 1:
                if (main.isEmpty())
                    break;
                s.insertItems(fresh, main.first());
                main = fresh + main;
                break;
            case 2: {
                // The first few, given in any order.
                const QList<int> gone = main.mid(0, std::min<qsizetype>(count, main.size()));
                QList<int> shuffled = gone;
                std::shuffle(shuffled.begin(), shuffled.end(), random);
                s.deleteItems(shuffled);
                main.remove(0, gone.size());
                break;
            }
            case 3: {
                // With a footer present, the end of main lies in the middle of the running order,
                // so the footer's places have to move too.
                const qsizetype n = std::min<qsizetype>(count, main.size());
                s.deleteItems(main.mid(main.size() - n));
                main.remove(main.size() - n, n);
                break;
            }
            case 4: {
                // Three items leave two after the removal, so the middle is 1 and there is always
                // an item to insert before.
                if (main.size() < 3)
                    break;
                s.deleteItems({main.at(1)});
                main.removeAt(1);
                const qsizetype middle = main.size() / 2;
                s.insertItems(fresh, main.at(middle));
                for (int i = 0; i < fresh.size(); ++i)
                    main.insert(middle + i, fresh.at(i));
                break;
            }
            default:
                // Items already there, with a new one: the new one alone goes in.
                if (main.isEmpty())
                    break;
                // With main at 4 5 6 and next at 9, the call offers 6 and 9; 6 is refused and the
                // order becomes 9 4 5 6.
                s.insertItems({main.last(), next}, main.first());
                main.prepend(next++);
                break;
            }
            // Copies are taken at steps 0, 50 and so on up to 350, each with the list it must
            // still match at the end.
            if (step % 50 == 0)
                copies.emplace_back(s, main + footer);
            const QList<int> all = main + footer;
            ASSERT_EQ(s.itemIdentifiers(), all) << step;
            // Full lookups happen only at steps 24, 49, 74 and so on; the steps between ask for
            // three random items at most.
            if (fewLookups && step % 25 != 24) {
                for (int lookups = 0; lookups < 3 && !all.isEmpty(); ++lookups) {
                    const int i = int(random() % all.size());
                    ASSERT_EQ(s.indexOfItem(all.at(i)), i) << "step " << step << " item " << all.at(i);
                }
                continue;
            }
            for (int i = 0; i < all.size(); ++i)
                ASSERT_EQ(s.indexOfItem(all.at(i)), i) << "step " << step << " item " << all.at(i);
            // next has not been given out yet, so it must be unknown even right after the inserts.
            EXPECT_FALSE(s.contains(next));
            EXPECT_FALSE(s.contains(-3));
        }
        // By now the snapshot has gone through all 400 steps, so a copy that shared its places
        // with it would no longer match.
        for (const auto &[copy, items] : copies) {
            ASSERT_EQ(copy.itemIdentifiers(), items);
            for (int i = 0; i < items.size(); ++i)
                ASSERT_EQ(copy.indexOfItem(items.at(i)), i);
        }
    }
}
