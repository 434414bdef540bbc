#pragma once

#include "Platform/UI/IndexPath.h"

#include <QObject>

#include <memory>

class ItemNavigatorProtocol;
class ListViewModel;
class QMenu;
class TableView;

// Builds the context menu of a post row when it is asked for: share,
// reply, favourite (or unfavourite), and "Mute @name" for an author with a
// user name. The menu's actions hold the
// configurator weakly and the post strongly, so an action chosen after the
// list screen has gone does nothing.
class EditActionsConfigurator : public QObject {
    Q_OBJECT
public:
    EditActionsConfigurator(std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                            std::shared_ptr<ListViewModel> viewModel, QObject *parent = nullptr);

    // A new menu, owned by the caller: "Main Menu" with its entries for
    // a post row on screen, an empty one for any other row, for a post row
    // without a cell on screen and for a row the list no longer has.
    QMenu *contextMenu(TableView &tableView, const IndexPath &forRow) const;

private:
    std::shared_ptr<ItemNavigatorProtocol> m_itemNavigator;
    std::shared_ptr<ListViewModel> m_viewModel;
};
