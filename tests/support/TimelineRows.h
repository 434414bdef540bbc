#pragma once

// For programs that link TepoUIKit (TestSupport itself does not).
#include "External/Dequeueable/TableViewDequeueable.h"
#include "Platform/UI/TableView.h"
#include "TepoKit/Model/Item.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "TepoUIKit/View/ItemCellConfigurator.h"
#include "TepoUIKit/View/ItemTableViewCell.h"

#include <memory>
#include <vector>

// Goes nowhere: for rows that are only looked at, never tapped.
class SilentNavigator : public ItemNavigatorProtocol {
public:
    void open(const QUrl &) override {}
    void open(const Author &) override {}
    void open(const QString &) override {}
    void openFollowing(const Author &) override {}
    void openConversation(const std::shared_ptr<Item> &) override {}
    void openMedia(const QList<Media> &, int) override {}
    void reply(const std::shared_ptr<Item> &) override {}
    void share(const std::shared_ptr<Item> &, QWidget *) override {}
    void showLinks(const Links &, const QString &, QWidget *) override {}
    void showMoreActions(const std::shared_ptr<Item> &, QWidget *) override {}
    void showDiscoverCategories(const QList<DiscoveryCategory> &, QWidget *) override {}
    void showLogin() override {}
};

// One section of timeline rows: an ItemTableViewCell per item, filled by a
// configurator with a SilentNavigator. The table must have the cell type
// registered.
struct TimelineRows : TableViewDataSource {
    std::vector<std::shared_ptr<Item>> items;
    ItemCellConfigurator configurator{std::make_shared<SilentNavigator>()};

    int numberOfRows(TableView &, int) const override { return int(items.size()); }
    TableViewCell *cellForRow(TableView &table, const IndexPath &path) override
    {
        auto *cell = dequeueCell<ItemTableViewCell>(table, path);
        configurator.configure(cell, items.at(path.row));
        return cell;
    }
};
