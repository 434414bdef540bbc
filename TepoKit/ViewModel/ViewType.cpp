/*
 * Builds list rows, reads them back and gives them the equality and hash that a snapshot diff
 * relies on. Each accessor answers only for its own kind of row and returns null, none or false
 * for the others. Equality and hash both work from the stored id key, so posts are seldom touched.
 */
#include "TepoKit/ViewModel/ViewType.h"

#include "TepoKit/Model/Item.h"
#include "TepoKit/ViewModel/ItemList.h"

#include <QHashFunctions>

const Author *ViewType::authorValue() const
{
    const auto *author = std::get_if<std::shared_ptr<const Author>>(&m_value);
    return author ? author->get() : nullptr;
}

ViewType ViewType::item(std::shared_ptr<Item> item)
{
    // Taken before the move below, which would leave the pointer null. A null post gets key 0.
    const quint64 idKey = item ? ItemList::idKey(item->id()) : 0;
    return ViewType(ItemRow{std::move(item), idKey});
}

ViewType ViewType::item(std::shared_ptr<Item> item, quint64 idKey)
{
    return ViewType(ItemRow{std::move(item), idKey});
}

std::shared_ptr<Item> ViewType::itemValue() const
{
    if (const auto *row = std::get_if<ItemRow>(&m_value))
        return row->item;
    return nullptr;
}

std::optional<qint64> ViewType::loadMoreIndex() const
{
    if (const auto *row = std::get_if<LoadMore>(&m_value))
        return row->index;
    return std::nullopt;
}

bool ViewType::isTrailingLoadMore() const
{
    const auto *row = std::get_if<LoadMore>(&m_value);
    return row && row->trailing;
}

bool ViewType::operator==(const ViewType &other) const
{
    if (m_value.index() != other.m_value.index())
        return false;
    // kind() is the variant's index cast to Kind, so both must list the kinds in the same order,
    // or std::get throws.
    switch (kind()) {
    case Kind::author: {
        const Author *a = authorValue();
        const Author *b = other.authorValue();
        return a && b ? *a == *b : a == b;
    }
    case Kind::item: {
        const ItemRow &a = std::get<ItemRow>(m_value);
        const ItemRow &b = std::get<ItemRow>(other.m_value);
        if (a.idKey != b.idKey)
            return false;
        if (!a.item || !b.item)
            return a.item == b.item;
        // Equal keys settle it when the key is exact; otherwise different ids might share a key,
        // so the posts themselves are compared.
        return ItemList::isExactKey(a.idKey) || *a.item == *b.item;
    }
    case Kind::loadMore:
        break;
    }
    return std::get<LoadMore>(m_value) == std::get<LoadMore>(other.m_value);
}

// Equal rows must hash alike, so a post adds only its id key, never its pointer. Posts that share
// a key merely collide, and operator== tells them apart.
size_t qHash(const ViewType &row, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, size_t(row.m_value.index()));
    switch (row.kind()) {
    case ViewType::Kind::author: {
        const Author *author = row.authorValue();
        return author ? combine(seed, qHash(*author)) : seed;
    }
    case ViewType::Kind::item:
        return combine(seed, size_t(std::get<ViewType::ItemRow>(row.m_value).idKey));
    case ViewType::Kind::loadMore:
        break;
    }
    const auto &loadMore = std::get<ViewType::LoadMore>(row.m_value);
    return combine(combine(seed, size_t(loadMore.index)), size_t(loadMore.trailing));
}
