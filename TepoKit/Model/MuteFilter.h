#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Item;

// Drops the posts that a muted word hits. A post's test text is its author's
// user name (empty when none), a blank, the author's name, a blank and the
// plain display text; a word hits when it occurs in it as a substring,
// case-sensitively, with canonically equivalent sequences matching each
// other. An empty word hits nothing.
class MuteFilter {
public:
    // With the muted words of the shared settings, read once.
    static QList<std::shared_ptr<Item>> filtered(const QList<std::shared_ptr<Item>> &items);
    static QList<std::shared_ptr<Item>> filtered(const QList<std::shared_ptr<Item>> &items,
                                                 const QStringList &mutedWords);
};
