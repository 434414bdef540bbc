#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/ViewController.h"
#include "Tepo/ViewController/ScrollToTop.h"

#include <QPointer>

#include <memory>

class ItemNavigatorProtocol;
class ListViewModel;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// A plain list of a view model's posts, one line of text each, with the
// sign-in prompt for lists that need an account. It stands in for the full
// list screen until that one is made by ScreenFactory::makeListViewController.
class PlaceholderListViewController : public ViewController, public ScrollToTop {
    Q_OBJECT
public:
    PlaceholderListViewController(std::shared_ptr<ListViewModel> viewModel,
                                  std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                  NotificationCenter &notificationCenter, QObject *parent = nullptr);

    const std::shared_ptr<ListViewModel> &viewModel() const { return m_viewModel; }
    QListWidget *listWidget() const { return m_list; }
    void scrollToTop() override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void reload();

    std::shared_ptr<ListViewModel> m_viewModel;
    std::shared_ptr<ItemNavigatorProtocol> m_itemNavigator;
    NotificationCenter &m_notificationCenter;
    NotificationCenter::ObserverToken m_refreshObserver;
    QStackedWidget *m_stack = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_loginPrompt = nullptr;
};
