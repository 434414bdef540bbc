/*
 * Shows a view model's posts as plain text rows, or a sign-in prompt when the model asks for one.
 * Both pages sit in a stacked widget built once in loadView(), and each appearance picks the page
 * and starts loading if the model says it should. The model reports back through two callbacks,
 * which both rebuild the rows from its current items. A refresh notification from the main menu
 * goes straight to the model's load().
 */
#include "Tepo/ViewController/PlaceholderListViewController.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/BarButtonItem.h"
#include "Tepo/App/MainMenuKeyCommand.h"
#include "Tepo/App/NavigateBackShortcut.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

PlaceholderListViewController::PlaceholderListViewController(std::shared_ptr<ListViewModel> viewModel,
                                                             std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                                             NotificationCenter &notificationCenter, QObject *parent)
    : ViewController(parent), m_viewModel(std::move(viewModel)), m_itemNavigator(std::move(itemNavigator)),
      m_notificationCenter(notificationCenter)
{
    setTitle(m_viewModel->title());
}

// Creates the stack and its pages, which are null until this has run. The model's callbacks are
// installed after the list exists because reload() uses it without a check.
void PlaceholderListViewController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(root);
    layout->addWidget(m_stack);

    m_list = new QListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setAccessibleName(m_viewModel->title());
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(false);
    m_stack->addWidget(m_list);

    m_loginPrompt = new QWidget(m_stack);
    auto *promptLayout = new QVBoxLayout(m_loginPrompt);
    auto *prompt =
        new QLabel(StringTable::mainTable().text(QStringLiteral("LISTVIEWCONTROLLER_LOGINLABEL_TEXT")), m_loginPrompt);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignCenter);
    auto *button = new QPushButton(
        StringTable::mainTable().text(QStringLiteral("LISTVIEWCONTROLLER_LOGINBUTTON_TITLE")), m_loginPrompt);
    button->setObjectName(QStringLiteral("loginPromptButton"));
    // The stretches of 1 and 2 place the prompt above the middle: of 300 spare pixels, 100 go
    // above it and 200 below.
    promptLayout->addStretch(1);
    promptLayout->addWidget(prompt);
    promptLayout->addWidget(button, 0, Qt::AlignHCenter);
    promptLayout->addStretch(2);
    m_stack->addWidget(m_loginPrompt);
    std::weak_ptr<ItemNavigatorProtocol> navigator = m_itemNavigator;
    connect(button, &QPushButton::clicked, this, [navigator] {
        if (auto target = navigator.lock())
            target->showLogin();
    });
    setView(root);

    // The handlers are stored in the view model, which is shared and can outlive this controller.
    // QPointer becomes null when the controller is destroyed, so a late call does nothing.
    QPointer<PlaceholderListViewController> self(this);
    m_viewModel->didFinishLoading = [self](bool) {
        if (self)
            self->reload();
    };
    // A failed load also redraws, so the list shows whatever items the model still holds. The
    // error itself is not displayed.
    m_viewModel->didFinishWithError = [self](const AnyError &) {
        if (self)
            self->reload();
    };
    m_refreshObserver =
        m_notificationCenter.addObserver(MainMenuKeyCommands::mainMenuRefresh, {}, [self](const Notification &) {
            if (self)
                self->m_viewModel->load();
        });
    setupNavigateBackShortcut(this, m_notificationCenter);
}

void PlaceholderListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    const bool enabled = m_viewModel->barButtonEnabled();
    for (BarButtonItem *item : navigationItem()->leftBarButtonItems() + navigationItem()->rightBarButtonItems())
        item->setEnabled(enabled);
    // Decided anew at each appearance, so the prompt gives way to the list the next time the
    // screen appears after the model stops asking for it. Returning early means nothing is loaded
    // while the prompt is up.
    if (m_viewModel->showsLoginView()) {
        m_stack->setCurrentWidget(m_loginPrompt);
        return;
    }
    m_stack->setCurrentWidget(m_list);
    if (m_viewModel->shouldLoad()) {
        // The cache is read ahead of load(), so stored posts can be on screen while the load is
        // under way.
        m_viewModel->loadFromCache();
        m_viewModel->load();
    }
}

void PlaceholderListViewController::reload()
{
    // Rows are rebuilt from scratch rather than compared, so the selection is lost and a repeated
    // call adds no duplicates.
    m_list->clear();
    for (const std::shared_ptr<Item> &item : m_viewModel->items()) {
        const QString name = item->author().name;
        // simplified() trims the text and folds each run of whitespace into one space: "Hi\n
        // there" by Ann becomes "Ann: Hi there". Passing m_list to the constructor appends the row
        // and gives the list ownership of it.
        auto *row = new QListWidgetItem(name + QStringLiteral(": ") + item->content().string().simplified(), m_list);
        row->setData(Qt::UserRole, item->id());
    }
}

void PlaceholderListViewController::scrollToTop()
{
    // The list is null until loadView() has run, and item(0) would be null for an empty list.
    if (m_list && m_list->count() > 0)
        m_list->scrollToItem(m_list->item(0), QAbstractItemView::PositionAtTop);
}
