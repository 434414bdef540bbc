#pragma once

#include "TepoKit/Model/Author.h"

#include <QtGlobal>

#include <memory>
#include <variant>

class Item;

// One row of a list as its diffable snapshot sees it
// (ListViewModel::ViewType): the profile header, a post, or a load-more row.
// Post rows are equal when their posts have the same id, whichever Item
// objects they hold; author rows when the authors are equal in every field;
// load-more rows when they carry the same index and stand in the same place.
class ViewType {
public:
    enum class Kind { author, item, loadMore };

    static ViewType author(Author author) { return ViewType(std::make_shared<const Author>(std::move(author))); }
    static ViewType item(std::shared_ptr<Item> item);
    // With the id key the list keeps for the post (ItemList::idKey of its
    // id), so a row is made without reading the post's id.
    static ViewType item(std::shared_ptr<Item> item, quint64 idKey);
    // `index`: the position the row stands for. `trailing` tells the row at
    // the end of the list from a row inside it, which can carry the same
    // index when one post lies below a gap.
    static ViewType loadMore(qint64 index, bool trailing = false) { return ViewType(LoadMore{index, trailing}); }

    Kind kind() const { return Kind(m_value.index()); }
    const Author *authorValue() const;
    std::shared_ptr<Item> itemValue() const;
    // The index of a load-more row; none for the others.
    std::optional<qint64> loadMoreIndex() const;
    bool isTrailingLoadMore() const;

    bool operator==(const ViewType &other) const;

private:
    struct ItemRow {
        std::shared_ptr<Item> item;
        // The post's id key, kept so hashing and comparing rows need not
        // reach into the post.
        quint64 idKey;
    };
    struct LoadMore {
        qint64 index;
        bool trailing;
        bool operator==(const LoadMore &) const = default;
    };
    template <typename V>
    explicit ViewType(V value) : m_value(std::move(value))
    {}
    // Small rows: the author sits behind a pointer.
    std::variant<std::shared_ptr<const Author>, ItemRow, LoadMore> m_value;

    friend size_t qHash(const ViewType &row, size_t seed);
};

size_t qHash(const ViewType &row, size_t seed = 0);
