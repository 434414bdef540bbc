#pragma once

#include "Platform/UI/TableView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

struct Author;
class ItemNavigatorProtocol;
class UserListViewModel;

// The following list: one row per followed user of a loaded answer, none
// while loading or after a failure. A row opens its own user's profile on
// the same stack, also when two users share a name. Redraws after each
// change its view model announces.
class UserListView : public QWidget, private TableViewDataSource, private TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 56;

    UserListView(std::shared_ptr<UserListViewModel> viewModel, std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                 QWidget *parent = nullptr);
    ~UserListView() override;

    const std::shared_ptr<UserListViewModel> &viewModel() const { return m_viewModel; }
    const std::shared_ptr<ItemNavigatorProtocol> &itemNavigator() const { return m_itemNavigator; }
    TableView *tableView() const { return m_tableView; }
    // The authors shown, in order.
    const QList<Author> &rows() const { return m_rows; }

private:
    int numberOfRows(TableView &tableView, int section) const override;
    TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath) override;
    qreal heightForRow(TableView &tableView, const IndexPath &indexPath) override;

    void refresh();

    std::shared_ptr<UserListViewModel> m_viewModel;
    std::shared_ptr<ItemNavigatorProtocol> m_itemNavigator;
    QPointer<TableView> m_tableView;
    QList<Author> m_rows;
};
