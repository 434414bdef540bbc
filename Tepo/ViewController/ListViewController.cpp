#include "Tepo/ViewController/ListViewController.h"

#include "External/Dequeueable/TableViewDequeueable.h"
#include "External/DropdownTitleView/DropdownTitleView.h"
#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/StringTable.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/TableViewScrolling.h"
#include "Tepo/Helper/LoggingCategories.h"
#include "Tepo/ViewController/EditActionsConfigurator.h"
#include "Tepo/ViewController/LoadMoreTableViewCell.h"
#include "Tepo/ViewController/ProfileTableViewCell.h"
#include "Tepo/ViewController/ProfileViewConfigurator.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/PreferredTextSize.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "TepoUIKit/View/ItemCellConfigurator.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Once per process: the first time a list paints rows of posts.
bool firstRowsDrawnReported = false;

} // namespace

ListViewController::ListViewController(std::shared_ptr<ListViewModel> viewModel,
                                       std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                       NotificationCenter &notificationCenter, QObject *parent)
    : ViewController(parent), m_viewModel(std::move(viewModel)), m_itemNavigator(std::move(itemNavigator)),
      m_notificationCenter(notificationCenter),
      m_cellConfigurator(std::make_unique<ItemCellConfigurator>(m_itemNavigator)),
      m_profileViewConfigurator(std::make_unique<ProfileViewConfigurator>(m_itemNavigator, m_viewModel)),
      m_editActionsConfigurator(std::make_unique<EditActionsConfigurator>(m_itemNavigator, m_viewModel))
{
    setObjectName(QStringLiteral("ListViewController"));
    setTitle(m_viewModel->title());
}

ListViewController::~ListViewController()
{
    // The view model can outlive the screen (a cache read keeps it alive):
    // what it reports from now on goes nowhere.
    m_viewModel->didStartLoading = [] {};
    m_viewModel->didFinishLoading = [](bool) {};
    m_viewModel->didFinishWithError = [](const AnyError &) {};
    m_viewModel->afterRowsDrawn = [](std::function<void()> block) { DispatchQueue::main().async(std::move(block)); };
    // What waited for a paint that will not come runs all the same.
    releaseAfterPaint();
    m_observers.clear();
    if (m_tableView) {
        m_tableView->viewport()->removeEventFilter(this);
        m_tableView->setDelegate(nullptr);
    }
}

RefreshControl *ListViewController::refreshControl() const
{
    return m_tableView ? m_tableView->refreshControl() : nullptr;
}

// The view, as the interface file "ListViewController" lays it out: the
// table filling the screen, the unread badge over its top right corner,
// and the sign-in prompt covering it.
void ListViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("listView"));
    auto *layout = new QGridLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *table = new TableView;
    table->setObjectName(QStringLiteral("tableView"));
    table->setAccessibleName(title());
    layout->addWidget(table, 0, 0);

    auto *unread = new QWidget;
    unread->setObjectName(QStringLiteral("unreadView"));
    setBackground(unread, Color::accent());
    auto *unreadLayout = new QVBoxLayout(unread);
    unreadLayout->setContentsMargins(10, 3, 10, 3);
    auto *unreadLabel = new QLabel;
    unreadLabel->setObjectName(QStringLiteral("unreadLabel"));
    unreadLabel->setTextFormat(Qt::PlainText);
    unreadLabel->setAlignment(Qt::AlignCenter);
    QFont badgeFont = unreadLabel->font();
    badgeFont.setBold(true);
    unreadLabel->setFont(badgeFont);
    QPalette badgeText = unreadLabel->palette();
    badgeText.setColor(QPalette::WindowText, Qt::white);
    unreadLabel->setPalette(badgeText);
    unreadLayout->addWidget(unreadLabel);
    unread->setAttribute(Qt::WA_TransparentForMouseEvents);
    unread->hide();
    // Placed by placeUnreadView(), at the top right of the rows' column.
    unread->setParent(root);
    unread->setContentsMargins(0, 0, 0, 0);

    auto *login = new QWidget;
    login->setObjectName(QStringLiteral("loginView"));
    setBackground(login, Color::backgroundColor());
    auto *loginLayout = new QVBoxLayout(login);
    loginLayout->addStretch(1);
    auto *loginLabel = new QLabel(text("LISTVIEWCONTROLLER_LOGIN_TEXT"));
    loginLabel->setObjectName(QStringLiteral("loginLabel"));
    loginLabel->setTextFormat(Qt::PlainText);
    loginLabel->setAlignment(Qt::AlignCenter);
    loginLabel->setWordWrap(true);
    auto *loginButton = new QPushButton(text("LISTVIEWCONTROLLER_LOGIN_BUTTON"));
    loginButton->setObjectName(QStringLiteral("loginButton"));
    loginLayout->addWidget(loginLabel);
    loginLayout->addWidget(loginButton, 0, Qt::AlignHCenter);
    loginLayout->addStretch(1);
    layout->addWidget(login, 0, 0);
    connect(loginButton, &QPushButton::clicked, this, &ListViewController::loginPressed);

    m_unreadView = unread;
    m_unreadLabel = unreadLabel;
    m_loginView = login;
    m_loginLabel = loginLabel;
    m_loginButton = loginButton;
    m_tableView = table;
    setupTableView();
    unread->raise();
    login->raise();
    setView(root);
}

void ListViewController::setupTableView()
{
    auto *refresh = new RefreshControl;
    connect(refresh, &RefreshControl::valueChanged, m_viewModel.get(), &ListViewModel::load);
    m_tableView->setRefreshControl(refresh);

    registerCellType<ItemTableViewCell>(*m_tableView);
    registerCellType<ProfileTableViewCell>(*m_tableView);
    registerCellType<LoadMoreTableViewCell>(*m_tableView);
    m_tableView->setEstimatedRowHeight(TableView::automaticDimension);
    m_tableView->setRowHeight(TableView::automaticDimension);
    m_tableView->setSeparatorColor(Color::separatorColor());
    // Lines of post text stay readable in wide windows.
    m_tableView->setMaximumRowWidth(maximumRowWidth);
    m_tableView->setDelegate(this);
    m_tableView->viewport()->installEventFilter(this);
}

void ListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QPointer<ListViewController> weak(this);
    m_dataSource = std::make_unique<DataSource>(
        m_tableView, [weak](TableView &tableView, const IndexPath &indexPath, const ListViewModel::ViewType &row) {
            return weak ? weak->cellForRow(tableView, indexPath, row) : nullptr;
        });

    m_observers.append(
        m_notificationCenter.addObserver(QStringLiteral("mainMenuRefresh"), {}, [weak](const Notification &) {
            if (weak)
                weak->refreshFromCommand();
        }));
    updateUnreadView();
    m_viewModel->afterRowsDrawn = [weak](std::function<void()> block) {
        if (weak)
            weak->afterNextPaint(std::move(block));
        else
            DispatchQueue::main().async(std::move(block));
    };
    m_observers.append(
        m_notificationCenter.addObserver(PreferredTextSize::notificationName, {}, [weak](const Notification &) {
            if (weak)
                weak->refreshContent();
        }));

    // Categories that arrive after the screen was made (the first start's)
    // reach a discover list on screen at once; the stores have taken them.
    m_observers.append(NotificationCenter::defaultCenter().addObserver(DiscoveryCategoryStore::didUpdateNotification,
                                                                       {}, [weak](const Notification &) {
                                                                           if (weak && weak->isAppeared()) {
                                                                               weak->setupTitleView();
                                                                               weak->updateAppearance();
                                                                           }
                                                                       }));

    m_observers.append(NotificationCenter::defaultCenter().addObserver(
        ComposeViewController::didPostNotificationName(), {}, [weak](const Notification &notification) {
            if (weak)
                weak->reloadAfterPost(notification.userInfo.value(QStringLiteral("replyToID")).toString());
        }));

    m_viewModel->didStartLoading = [weak] {
        if (weak)
            weak->showLoadingBanner();
    };
    m_viewModel->didFinishLoading = [weak](bool fromCache) {
        if (weak)
            weak->didFinishLoading(fromCache);
    };
    m_viewModel->didFinishWithError = [weak](const AnyError &error) {
        if (weak)
            weak->showErrorBanner(error);
    };

    Responder::attach(view(), this);
}

TableViewCell *ListViewController::cellForRow(TableView &tableView, const IndexPath &indexPath,
                                              const ListViewModel::ViewType &row)
{
    switch (row.kind()) {
    case ListViewModel::ViewType::Kind::item: {
        auto *cell = dequeueCell<ItemTableViewCell>(tableView, indexPath);
        m_cellConfigurator->configure(cell, row.itemValue());
        return cell;
    }
    case ListViewModel::ViewType::Kind::loadMore: {
        auto *cell = dequeueCell<LoadMoreTableViewCell>(tableView, indexPath);
        // The row's place is looked up when it is pressed: a refresh may
        // have moved it since it was filled.
        QPointer<ListViewController> weak(this);
        QPointer<LoadMoreTableViewCell> weakCell(cell);
        cell->didPressLoadMore = [weak, weakCell] {
            if (!weak || !weakCell || !weak->m_tableView)
                return;
            const std::optional<IndexPath> path = weak->m_tableView->indexPathForCell(weakCell);
            if (path)
                weak->m_viewModel->loadMore(path->row - 1);
        };
        return cell;
    }
    case ListViewModel::ViewType::Kind::author: {
        auto *cell = dequeueCell<ProfileTableViewCell>(tableView, indexPath);
        m_profileViewConfigurator->configure(cell, *row.authorValue());
        return cell;
    }
    }
    return nullptr;
}

void ListViewController::showLoadingBanner()
{
    m_isLoading = true;
    showLoading(LoadingPosition::bottom, LoadingIndicatorDismissalTime::forever());
}

void ListViewController::didFinishLoading(bool fromCache)
{
    // A cache result may already have cleared the flag while the network
    // load still ran: the rows shown while these rows are applied and while
    // the list scrolls to the last-read post must not move the marker.
    m_isLoading = true;
    if (!fromCache) {
        endRefreshing();
        hideMessage();
    }
    // The window may have taken the table with it while a load still ran.
    if (m_dataSource && m_tableView) {
        m_viewModel->applicableSnapshot([this](const ListViewModel::DataSourceSnapshot &snapshot) {
            m_dataSource->apply(snapshot, false);
            // The rows come into sight now, while the marker is guarded,
            // not on a later turn of the event loop.
            // A cached answer can arrive after the view has gone.
            if (m_tableView && m_tableView->isVisible())
                m_tableView->layoutIfNeeded();
        });
    }
    if (m_showNewestAfterLoad && !fromCache) {
        m_showNewestAfterLoad = false;
        showNewestPost();
    } else if (const std::optional<int> unread = m_viewModel->numberOfUnreadItems(); unread && *unread > 0) {
        updateUnreadView();
        scrollToLastReadPost();
    }
    m_isLoading = false;
}

void ListViewController::showNewestPost()
{
    if (!m_tableView || m_viewModel->numberOfItems() == 0)
        return;
    m_tableView->scrollToRow({0, 0}, TableView::ScrollPosition::top, false);
    // The newest post is in sight, so it is read.
    if (const std::optional<int> position = m_viewModel->itemIndex(0))
        m_viewModel->setLastReadRow(*position);
    updateUnreadView();
}

void ListViewController::reloadAfterPost(const QString &replyToID)
{
    if (!isViewLoaded() || m_viewModel->showsLoginView())
        return;
    const ListType &type = m_viewModel->type();
    if (type.kind() == ListType::Kind::conversation) {
        const QList<std::shared_ptr<Item>> &items = m_viewModel->items();
        const bool answered = !replyToID.isEmpty() && std::any_of(items.begin(), items.end(), [&](const auto &item) {
            return item->id() == replyToID;
        });
        if (answered)
            m_viewModel->load();
        return;
    }
    if (type.kind() != ListType::Kind::timeline)
        return;
    // Only a list in sight shows the newest post at once; a tab out of sight
    // counts it as unread until it is looked at.
    if (m_tableView && m_tableView->isVisible() && m_tableView->contentOffset() <= 0) {
        m_showNewestAfterLoad = true;
    } else if (m_tableView && !m_viewModel->numberOfUnreadItems()) {
        // Without a last-read post among the posts (rows shown while a load
        // ends never set it) the topmost row in sight becomes the reading
        // place, so the new post counts as unread above it.
        const QList<IndexPath> visible = m_tableView->indexPathsForVisibleRows();
        if (!visible.isEmpty()) {
            if (const std::optional<int> position = m_viewModel->itemIndex(visible.first().row))
                m_viewModel->setLastReadRow(*position);
        }
    }
    m_viewModel->load();
}

void ListViewController::scrollToLastReadPost()
{
    // The count is the last-read post's place among the posts; its row lies
    // below any load-more rows above it.
    const std::optional<int> unread = m_viewModel->numberOfUnreadItems();
    if (!m_tableView || !unread || *unread >= m_viewModel->items().size())
        return;
    const QString id = m_viewModel->items().at(*unread)->id();
    for (int row = 0; row < m_viewModel->numberOfItems(); ++row) {
        const std::shared_ptr<Item> item = m_viewModel->viewType(row).itemValue();
        if (item && item->id() == id) {
            m_tableView->scrollToRow({0, row}, TableView::ScrollPosition::top, false);
            return;
        }
    }
}

void ListViewController::showErrorBanner(const AnyError &error)
{
    m_showNewestAfterLoad = false;
    endRefreshing();
    showError(error, LoadingPosition::bottom);
    m_isLoading = false;
}

void ListViewController::endRefreshing()
{
    if (RefreshControl *refresh = refreshControl())
        refresh->endRefreshing();
}

void ListViewController::updateUnreadView()
{
    if (!m_unreadView || !m_unreadLabel)
        return;
    const std::optional<int> unread = m_viewModel->numberOfUnreadItems();
    if (!unread) {
        m_unreadView->hide();
        return;
    }
    m_unreadLabel->setText(QString::number(*unread));
    m_unreadView->setAccessibleName(text("LISTVIEWCONTROLLER_UNREAD_ACCESSIBILITY").arg(*unread));
    m_unreadView->setVisible(*unread != 0);
    placeUnreadView();
}

void ListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    updateAppearance();
    setupTitleView();
    if (m_loginView) {
        m_loginView->setVisible(m_viewModel->showsLoginView());
        // Posts under the prompt are not drawn, so screen readers must not
        // reach them either (an account just signed out of left them there).
        if (m_tableView)
            m_tableView->setVisible(!m_viewModel->showsLoginView());
    }
    const bool enabled = m_viewModel->barButtonEnabled();
    for (BarButtonItem *item : navigationItem()->rightBarButtonItems())
        item->setEnabled(enabled);
    for (BarButtonItem *item : navigationItem()->leftBarButtonItems())
        item->setEnabled(enabled);
}

void ListViewController::viewWillTransition(const QSize &size)
{
    // Heights measured for the old size are no estimate for the new one.
    m_rowHeightEstimate.clear();
    ViewController::viewWillTransition(size);
}

void ListViewController::traitCollectionDidChange(const TraitCollection &previous)
{
    // A light/dark change alters colours only: the heights stay.
    ViewController::traitCollectionDidChange(previous);
    updateAppearance();
}

void ListViewController::updateAppearance()
{
    if (m_titleView) {
        m_titleView->setTitleColor(Color::textColor());
        m_titleView->setSubtitleColor(Color::secondaryTextColor());
    }
    if (!m_tableView)
        return;
    setBackground(view(), Color::backgroundColor());
    setBackground(m_tableView->viewport(), Color::backgroundColor());
    // A root list hides its bar unless the bar carries something: buttons
    // (compose, photos, settings) or a title view (the discover categories).
    if (NavigationController *navigation = navigationController()) {
        const NavigationItem *item = navigationItem();
        const bool carriesSomething =
            !item->leftBarButtonItems().isEmpty() || !item->rightBarButtonItems().isEmpty() || item->titleView();
        navigation->setNavigationBarHidden(navigation->viewControllers().size() < 2 && !carriesSomething);
    }
}

void ListViewController::setupTitleView()
{
    if (!m_viewModel->showsDiscoverySections())
        return;
    auto *titleView = new DropdownTitleView;
    m_titleView = titleView;
    updateAppearance();
    titleView->configure(m_viewModel->title(), m_viewModel->discoverySubtitle(), true);
    navigationItem()->setTitleView(titleView);
    connect(titleView, &DropdownTitleView::clicked, this, &ListViewController::onTitle);
}

void ListViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // A load of the home timeline reads its cache as well; the read runs in
    // the background, so reading it here first would read and apply the
    // same file twice.
    if (m_viewModel->shouldLoad())
        m_viewModel->load();
    else
        m_viewModel->loadFromCache();
}

void ListViewController::willDisplay(TableView &tableView, TableViewCell *cell, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_viewModel->numberOfItems())
        return;
    const std::shared_ptr<Item> item = m_viewModel->viewType(indexPath.row).itemValue();
    if (!item)
        return;
    if (!m_isLoading) {
        const QList<IndexPath> visible = tableView.indexPathsForVisibleRows();
        if (!visible.isEmpty()) {
            // The marker goes by the post's place among the posts, which a
            // load-more row above it would shift by one.
            if (const std::optional<int> position = m_viewModel->itemIndex(visible.first().row))
                m_viewModel->setLastReadRow(*position);
        }
    }
    m_rowHeightEstimate.insert(item->id(), cell->height());
    updateUnreadView();
    // With the start-up log on, the first paint of a post's row is told.
    if (!firstRowsDrawnReported && lcStartup().isInfoEnabled())
        cell->installEventFilter(this);
}

// The table keeps the height it measured for a row while the row stays
// (snapshots map rows by post), and measures again when its width changes;
// a height it is given is final and would be kept at any width. So the
// heights measured here serve as estimates for rows the table meets anew
// (after a full reload), and the table measures every row itself.
qreal ListViewController::heightForRow(TableView &, const IndexPath &)
{
    return TableView::automaticDimension;
}

qreal ListViewController::estimatedHeightForRow(TableView &, const IndexPath &indexPath)
{
    // The table asks for every row it has not measured (all of them on a
    // first show); with nothing measured yet none is looked at.
    if (m_rowHeightEstimate.isEmpty() || indexPath.row < 0 || indexPath.row >= m_viewModel->numberOfItems())
        return TableView::automaticDimension;
    const std::shared_ptr<Item> item = m_viewModel->viewType(indexPath.row).itemValue();
    if (!item)
        return TableView::automaticDimension;
    return m_rowHeightEstimate.value(item->id(), TableView::automaticDimension);
}

void ListViewController::didSelectRow(TableView &, const IndexPath &indexPath)
{
    if (!m_viewModel->shouldShowConversationOnClick())
        return;
    if (indexPath.row < 0 || indexPath.row >= m_viewModel->numberOfItems())
        return;
    if (const std::shared_ptr<Item> item = m_viewModel->viewType(indexPath.row).itemValue())
        m_itemNavigator->openConversation(item);
}

QMenu *ListViewController::contextMenuForRow(TableView &tableView, const IndexPath &indexPath, const QPoint &)
{
    QMenu *menu = m_editActionsConfigurator->contextMenu(tableView, indexPath);
    if (menu->isEmpty()) {
        // Nothing to offer: no menu pops up at all.
        delete menu;
        return nullptr;
    }
    return menu;
}

void ListViewController::afterNextPaint(std::function<void()> block)
{
    QWidget *window = m_tableView ? m_tableView->window() : nullptr;
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!m_tableView || !m_tableView->isVisible() || !handle || !handle->isExposed()) {
        DispatchQueue::main().async(std::move(block));
        return;
    }
    m_afterPaint.append(std::move(block));
    if (m_paintWindow == window)
        return;
    if (m_paintWindow)
        m_paintWindow->removeEventFilter(this);
    m_paintWindow = window;
    window->installEventFilter(this);
    // So that the window handles an update even when the rows changed
    // nothing in sight.
    m_tableView->viewport()->update();
}

void ListViewController::releaseAfterPaint()
{
    if (m_paintWindow)
        m_paintWindow->removeEventFilter(this);
    m_paintWindow = nullptr;
    for (std::function<void()> &block : m_afterPaint)
        DispatchQueue::main().async(std::move(block));
    m_afterPaint.clear();
}

bool ListViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_paintWindow && event->type() == QEvent::UpdateRequest) {
        // The window paints while it handles this event; the blocks run
        // after it, on the next turn of the main queue.
        releaseAfterPaint();
        return ViewController::eventFilter(watched, event);
    }
    if (m_tableView && watched == m_tableView->viewport() && event->type() == QEvent::Resize) {
        tableWidthChanged();
        placeUnreadView();
    }
    if (event->type() == QEvent::Paint && qobject_cast<ItemTableViewCell *>(watched)) {
        watched->removeEventFilter(this);
        reportFirstRowsDrawn();
    }
    return ViewController::eventFilter(watched, event);
}

void ListViewController::reportFirstRowsDrawn()
{
    if (firstRowsDrawnReported)
        return;
    firstRowsDrawnReported = true;
    // Said on the next turn of the event loop, once this paint has reached
    // the window.
    QMetaObject::invokeMethod(
        this, [title = title()] { qCInfo(lcStartup).noquote() << "first rows drawn:" << title; }, Qt::QueuedConnection);
}

// The badge stands at the top right of the rows' column: beside it where
// the window leaves room, else just inside it. Either way it keeps clear of
// the scroll bar at the window's edge.
void ListViewController::placeUnreadView()
{
    if (!m_unreadView || !m_tableView || !m_unreadView->parentWidget())
        return;
    constexpr int inset = 8;
    m_unreadView->adjustSize();
    const QWidget *viewport = m_tableView->viewport();
    const QPoint origin = viewport->mapTo(m_unreadView->parentWidget(), QPoint(0, 0));
    const int columnRight = origin.x() + m_tableView->rowLeft() + m_tableView->rowWidth();
    const int badge = m_unreadView->width();
    const bool beside = origin.x() + viewport->width() - columnRight >= badge + 2 * inset;
    const int left = beside ? columnRight + inset : columnRight - inset - badge;
    m_unreadView->move(std::max(origin.x(), left), origin.y() + inset);
}

void ListViewController::tableWidthChanged()
{
    const int width = m_tableView->rowWidth();
    if (width == m_measuredWidth)
        return;
    m_measuredWidth = width;
    // Heights from another width are wrong for every row; the table
    // measures the rows it shows again by itself.
    m_rowHeightEstimate.clear();
}

QList<KeyCommand> ListViewController::keyCommands() const
{
    QPointer<ListViewController> self(const_cast<ListViewController *>(this));
    const auto command = [self](const QString &input, Qt::KeyboardModifiers modifiers, const QString &title,
                                void (ListViewController::*slot)(), const char *actionName) {
        KeyCommand made(input, modifiers, [self, slot](const KeyCommand &) {
            if (self)
                (self->*slot)();
        });
        made.setDiscoverabilityTitle(title);
        made.setActionName(QString::fromLatin1(actionName));
        return made;
    };
    return {
        command(QStringLiteral("r"), Qt::ControlModifier, QStringLiteral("Refresh"),
                &ListViewController::refreshFromCommand, "refreshFromCommand"),
        command(KeyCommand::inputUpArrow, Qt::ControlModifier, QStringLiteral("Scroll up"),
                &ListViewController::scrollUpFromCommand, "scrollUpFromCommand"),
        command(KeyCommand::inputDownArrow, Qt::ControlModifier, QStringLiteral("Scroll down"),
                &ListViewController::scrollDownFromCommand, "scrollDownFromCommand"),
        command(KeyCommand::inputUpArrow, Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral("Scroll to top"),
                &ListViewController::scrollToTopFromCommand, "scrollToTopFromCommand"),
        command(KeyCommand::inputDownArrow, Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral("Scroll to bottom"),
                &ListViewController::scrollToBottomFromCommand, "scrollToBottomFromCommand"),
    };
}

void ListViewController::scrollToTop()
{
    scrollToTopFromCommand();
}

void ListViewController::loginPressed()
{
    m_itemNavigator->showLogin();
}

void ListViewController::onTitle()
{
    QWidget *source = m_titleView ? static_cast<QWidget *>(m_titleView) : view();
    m_itemNavigator->showDiscoverCategories(m_viewModel->discoveryCategories(), source);
}

void ListViewController::refreshContent()
{
    m_viewModel->resetContent();
    m_rowHeightEstimate.clear();
    if (m_tableView)
        m_tableView->reloadData();
}

void ListViewController::refreshFromCommand()
{
    if (!isViewLoaded())
        return;
    // The spinner shows until the load (or the one already running) ends;
    // behind the sign-in prompt nothing loads, so nothing spins.
    RefreshControl *refresh = refreshControl();
    if (refresh && !m_viewModel->showsLoginView())
        refresh->beginRefreshing();
    m_viewModel->load();
}

void ListViewController::scrollUpFromCommand()
{
    if (m_tableView)
        TableViewScrolling::scrollOneRowUp(*m_tableView);
}

void ListViewController::scrollDownFromCommand()
{
    if (m_tableView)
        TableViewScrolling::scrollOneRowDown(*m_tableView);
}

void ListViewController::scrollToTopFromCommand()
{
    if (m_tableView)
        TableViewScrolling::scrollToTop(*m_tableView);
}

void ListViewController::scrollToBottomFromCommand()
{
    if (m_tableView)
        TableViewScrolling::scrollToBottom(*m_tableView);
}
