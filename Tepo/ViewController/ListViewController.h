#pragma once

#include "External/DropdownTitleView/DropdownTitleView.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/DiffableDataSource.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Tepo/Helper/ScrollToTop.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "TepoUIKit/ViewController/LoadingViewController.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

class EditActionsConfigurator;
class ItemCellConfigurator;
class ItemNavigatorProtocol;
class ProfileViewConfigurator;
class RefreshControl;

// The one screen of every list: the home timeline, mentions, favourites,
// discover and its categories, photos, a profile and a conversation. What
// differs between them lives in its ListViewModel; the screen shows the
// rows, the loading and error banners, the unread badge of the home
// timeline and the sign-in prompt, keeps the last-read marker moving as
// the person scrolls up, and hands every tap to its item navigator.
//
// The view is built on first use; the screen loads its list when it first
// appears and reloads it on its refresh command and on every
// "mainMenuRefresh" once its view is loaded.
class ListViewController : public ViewController,
                           public TableViewDelegate,
                           public LoadingViewController,
                           public ScrollToTop,
                           public Responder {
    Q_OBJECT
public:
    using DataSource = DiffableDataSource<ListViewModel::Section, ListViewModel::ViewType>;

    ListViewController(std::shared_ptr<ListViewModel> viewModel, std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                       NotificationCenter &notificationCenter, QObject *parent = nullptr);
    ~ListViewController() override;

    const std::shared_ptr<ListViewModel> &viewModel() const { return m_viewModel; }
    const std::shared_ptr<ItemNavigatorProtocol> &itemNavigator() const { return m_itemNavigator; }

    // Outlets of the view, null before it is loaded.
    TableView *tableView() const { return m_tableView; }
    QWidget *unreadView() const { return m_unreadView; }
    QLabel *unreadLabel() const { return m_unreadLabel; }
    QWidget *loginView() const { return m_loginView; }
    QLabel *loginLabel() const { return m_loginLabel; }
    QPushButton *loginButton() const { return m_loginButton; }
    RefreshControl *refreshControl() const;
    DropdownTitleView *titleView() const { return m_titleView; }
    DataSource *dataSource() const { return m_dataSource.get(); }

    bool isLoading() const { return m_isLoading; }
    // Measured heights of post rows by post id, at the table's present width.
    const QHash<QString, qreal> &rowHeightEstimate() const { return m_rowHeightEstimate; }

    // The list's own commands, made anew on every call: Ctrl+R refresh,
    // Ctrl+Up and Ctrl+Down a screenful back and on, Shift+Ctrl+Up and
    // Shift+Ctrl+Down to the top and the bottom. The window's dispatcher
    // asks for them while the focus is inside the list.
    QList<KeyCommand> keyCommands() const override;
    void viewWillTransition(const QSize &size) override;
    void traitCollectionDidChange(const TraitCollection &previous) override;

    void scrollToTop() override;

    // After a post or reply was made (in any window): the home timeline
    // and the conversation holding the answered post load again. A list
    // at its top then shows the newest post at the top; any other keeps
    // its reading place (the last-read post, else the topmost row in
    // sight), the new post counting as unread above it.
    void reloadAfterPost(const QString &replyToID);

public Q_SLOTS:
    void loginPressed();
    void onTitle();
    // After a change of the text size: texts rebuilt, heights measured anew.
    void refreshContent();
    void refreshFromCommand();
    void scrollUpFromCommand();
    void scrollDownFromCommand();
    void scrollToTopFromCommand();
    void scrollToBottomFromCommand();

public:
    // TableViewDelegate
    void willDisplay(TableView &tableView, TableViewCell *cell, const IndexPath &indexPath) override;
    qreal heightForRow(TableView &tableView, const IndexPath &indexPath) override;
    qreal estimatedHeightForRow(TableView &tableView, const IndexPath &indexPath) override;
    void didSelectRow(TableView &tableView, const IndexPath &indexPath) override;
    QMenu *contextMenuForRow(TableView &tableView, const IndexPath &indexPath, const QPoint &viewportPoint) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widest the rows' column grows in a wide window.
    static constexpr int maximumRowWidth = 720;
    void setupTableView();
    void setupTitleView();
    void updateAppearance();
    void updateUnreadView();
    void showLoadingBanner();
    void didFinishLoading(bool fromCache);
    void showErrorBanner(const AnyError &error);
    void scrollToLastReadPost();
    void showNewestPost();
    void endRefreshing();
    TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath, const ListViewModel::ViewType &row);
    // With the start-up log on: tells, once per process, that a post's row
    // was first painted.
    void reportFirstRowsDrawn();
    // The height cache goes with the width it was measured at.
    void tableWidthChanged();
    void placeUnreadView();
    // Runs the block once the window has painted the table (a paint is asked
    // for), or soon when the table is not on screen.
    void afterNextPaint(std::function<void()> block);
    // Stops watching for the paint and runs the waiting blocks on the next
    // turn of the main queue.
    void releaseAfterPaint();

    const std::shared_ptr<ListViewModel> m_viewModel;
    const std::shared_ptr<ItemNavigatorProtocol> m_itemNavigator;
    NotificationCenter &m_notificationCenter;
    std::unique_ptr<ItemCellConfigurator> m_cellConfigurator;
    std::unique_ptr<ProfileViewConfigurator> m_profileViewConfigurator;
    std::unique_ptr<EditActionsConfigurator> m_editActionsConfigurator;
    QPointer<DropdownTitleView> m_titleView;
    QPointer<TableView> m_tableView;
    QPointer<QWidget> m_unreadView;
    QPointer<QLabel> m_unreadLabel;
    QPointer<QLabel> m_loginLabel;
    QPointer<QWidget> m_loginView;
    QPointer<QPushButton> m_loginButton;
    bool m_isLoading = false;
    // The next finished load shows the newest post at the top.
    bool m_showNewestAfterLoad = false;
    QHash<QString, qreal> m_rowHeightEstimate;
    int m_measuredWidth = -1;
    std::unique_ptr<DataSource> m_dataSource;
    QList<NotificationCenter::ObserverToken> m_observers;
    // Blocks waiting for the next paint of the window m_paintWindow.
    QList<std::function<void()>> m_afterPaint;
    QPointer<QWidget> m_paintWindow;
};
