#include "TepoKit/ViewModel/ViewType.h"

#include "TepoKit/Model/Item.h"

#include <QHashFunctions>

std::shared_ptr<Item> ViewType::itemValue() const
{
    if (const auto *item = std::get_if<std::shared_ptr<Item>>(&m_value))
        return *item;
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
    if (kind() == Kind::item) {
        const std::shared_ptr<Item> a = itemValue();
        const std::shared_ptr<Item> b = other.itemValue();
        return a && b ? *a == *b : a == b;
    }
    return m_value == other.m_value;
}

size_t qHash(const ViewType &row, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, size_t(row.m_value.index()));
    switch (row.kind()) {
    case ViewType::Kind::author:
        return combine(seed, qHash(*row.authorValue()));
    case ViewType::Kind::item: {
        const std::shared_ptr<Item> item = row.itemValue();
        return item ? combine(seed, qHash(*item)) : seed;
    }
    case ViewType::Kind::loadMore:
        break;
    }
    const auto &loadMore = std::get<ViewType::LoadMore>(row.m_value);
    return combine(combine(seed, size_t(loadMore.index)), size_t(loadMore.trailing));
}
