#include "Tepo/ViewController/UserListView.h"

#include "Tepo/ViewController/UserListRow.h"
#include "Tepo/ViewController/UserListViewModel.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QVBoxLayout>

namespace {
const QString rowIdentifier = QStringLiteral("UserListRow");
}

UserListView::UserListView(std::shared_ptr<UserListViewModel> viewModel,
                           std::shared_ptr<ItemNavigatorProtocol> itemNavigator, QWidget *parent)
    : QWidget(parent), m_viewModel(std::move(viewModel)), m_itemNavigator(std::move(itemNavigator))
{
    setObjectName(QStringLiteral("userListView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new TableView(this);
    m_tableView->setAccessibleName(tr("Following"));
    // The same readable column as the timelines.
    m_tableView->setMaximumRowWidth(720);
    m_tableView->registerCell(rowIdentifier, [] { return new UserListRow; });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    layout->addWidget(m_tableView);

    // Announced before the change: read the new state on a later turn.
    connect(m_viewModel.get(), &UserListViewModel::objectWillChange, this, &UserListView::refresh,
            Qt::QueuedConnection);
    refresh();
}

// The table is a child, deleted by the QWidget destructor when m_rows and this class's overrides
// are already gone, so it is detached here.
UserListView::~UserListView()
{
    // The table asks its data source while it goes.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void UserListView::refresh()
{
    const QList<Author> *authors = m_viewModel->state().value();
    // Has to be set before the reload, which reads it.
    m_rows = authors ? *authors : QList<Author>();
    m_tableView->reloadData();
}

int UserListView::numberOfRows(TableView &, int) const
{
    return int(m_rows.size());
}

qreal UserListView::heightForRow(TableView &, const IndexPath &)
{
    // 56 fits the row's avatar of 40 with its margins of 8 above and below.
    return rowHeight;
}

TableViewCell *UserListView::cellForRow(TableView &tableView, const IndexPath &indexPath)
{
    // The cast relies on the constructor registering UserListRow under this identifier.
    auto *row = static_cast<UserListRow *>(tableView.dequeueReusableCell(rowIdentifier, indexPath));
    const Author author = m_rows.value(indexPath.row);
    row->configure(author);
    // Each row keeps its own author, so two users of one name open their own profiles.
    row->pressed = [navigator = std::weak_ptr<ItemNavigatorProtocol>(m_itemNavigator), author] {
        if (const auto itemNavigator = navigator.lock())
            itemNavigator->open(author);
    };
    return row;
}
