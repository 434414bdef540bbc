#pragma once

#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QObject>

#include <memory>

class Item;
class ItemTableViewCell;

// Fills a timeline row from a post and decides what each tap on it does, by
// handing it to the host's item navigator; also gives the row its spoken
// description and spoken actions. A screen owns one and calls it for every
// row it dequeues. The callbacks it sets on a reusable cell hold it weakly,
// so a row of a screen that has gone does nothing when tapped.
class ItemCellConfigurator : public QObject {
    Q_OBJECT
public:
    explicit ItemCellConfigurator(std::shared_ptr<ItemNavigatorProtocol> itemNavigator, QObject *parent = nullptr);

    const std::shared_ptr<ItemNavigatorProtocol> &itemNavigator() const { return m_itemNavigator; }

    // Fills `cell` for `item` and replaces every callback it had.
    void configure(ItemTableViewCell *cell, const std::shared_ptr<Item> &item) const;

private:
    std::shared_ptr<ItemNavigatorProtocol> m_itemNavigator;
};
