/*
 * Builds a popup menu from the stored actions and turns its closing into at most one handler call.
 * Presenting adds the optional header, then the ordinary entries, then the cancel entries, and
 * pops the menu up without waiting. Triggering an entry only records its index; the queued close
 * step reads that index and the dismissal flag to pick a handler, ends the presentation and then
 * runs it. Both a user's choice and a dismissal end in that same step.
 */
#include "Platform/UI/AlertController.h"

#include "Platform/UI/Accessibility.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ViewController.h"

#include <QAction>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int headerWidth = 320;

// QMenu takes a single "&" as a shortcut marker and draws a doubled one as a plain character, so
// "Save & Close" is passed as "Save && Close".
QString menuText(QString title)
{
    return title.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The title and message above the actions: plain text, wrapped, never
// chosen. The action is disabled so the keys pass over it; its labels keep
// their normal colours.
QWidgetAction *makeHeader(QMenu *menu, const std::optional<QString> &title, const std::optional<QString> &message)
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    QPalette palette = header->palette();
    // Disabling the action also disables its widget, which would grey the text; copying the active
    // colours into the disabled group prevents that.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    auto addLabel = [&](const QString &text, bool bold) {
        auto *label = new Label(text, header);
        label->setObjectName(bold ? QStringLiteral("alertTitle") : QStringLiteral("alertMessage"));
        label->setAlignment(Qt::AlignHCenter);
        label->setPalette(palette);
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        layout->addWidget(label);
    };
    if (title && !title->isEmpty())
        addLabel(*title, true);
    if (message && !message->isEmpty())
        addLabel(*message, false);
    header->setFixedWidth(headerWidth);
    // The height depends on where the text wraps, so it is worked out for the same fixed width the
    // header gets.
    header->setFixedHeight(layout->heightForWidth(headerWidth));

    auto *action = new QWidgetAction(menu);
    // The action takes ownership of the header widget and is itself a child of the menu, so
    // deleting the menu frees both.
    action->setDefaultWidget(header);
    action->setEnabled(false);
    return action;
}

const char destructiveProperty[] = "alertDestructive";

// Red on the menu's background, readable on light and dark palettes.
QColor destructiveColor(const QPalette &palette)
{
    // Lightness runs from 0 to 255: a window colour of 40 gets the pale red, one of 240 the dark
    // red.
    return palette.color(QPalette::Window).lightness() < 128 ? QColor(0xff, 0x7b, 0x6b) : QColor(0xb3, 0x1b, 0x1b);
}

// The sheet's menu: destructive entries are drawn in red, and red with
// white text while highlighted, so they never look like the others.
class AlertMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        // An entry that never had the property set yields an invalid variant, which reads as
        // false, so it keeps the normal palette.
        if (!action || !action->property(destructiveProperty).toBool())
            return;
        const QColor red = destructiveColor(option->palette);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                option->palette.setColor(group, role, red);
            option->palette.setColor(group, QPalette::Highlight, red);
            option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
    }
};

} // namespace

AlertController::AlertController(std::optional<QString> title, std::optional<QString> message, QObject *parent)
    : PopupController(parent), m_title(std::move(title)), m_message(std::move(message))
{}

AlertController::~AlertController()
{
    // The menu is a child of the presenter's view and may already have gone with it; the guarded
    // pointer is then null and the delete does nothing.
    delete m_menu;
}

void AlertController::addAction(AlertAction action)
{
    m_actions.append(std::move(action));
}

QAction *AlertController::menuAction(int index) const
{
    // The index follows the order of addAction() calls, not the order on screen. Out of range, or
    // before present() has filled the list, the result is null.
    return index >= 0 && index < m_menuActions.size() ? m_menuActions.at(index).data() : nullptr;
}

void AlertController::present(ViewController *presenter)
{
    // A refused presentation returns before any menu exists, so nothing has to be undone.
    if (!beginPresentation(presenter))
        return;
    m_menu = new AlertMenu(presenter->view());
    m_menu->setObjectName(QStringLiteral("alertMenu"));
    // The accessible name is the title, or the message when the title is absent or empty.
    const QString name = m_title.value_or(QString()).isEmpty() ? m_message.value_or(QString()) : *m_title;
    if (!name.isEmpty())
        m_menu->setAccessibleName(name);
    if ((m_title && !m_title->isEmpty()) || (m_message && !m_message->isEmpty())) {
        m_menu->addAction(makeHeader(m_menu, m_title, m_message));
        m_menu->addSeparator();
    }

    // Sized up front because entries are stored by action index but created in another order. With
    // Cancel, Delete and Share added in that order, the menu shows Delete, Share, Cancel, yet
    // index 0 still finds Cancel.
    m_menuActions.resize(m_actions.size());
    auto addEntry = [this](int index) {
        QAction *entry = m_menu->addAction(menuText(m_actions.at(index).title()));
        connect(entry, &QAction::triggered, this, [this, index] {
            m_chosen = index;
            // A click has closed the menu already; an entry an assistive
            // tool triggers has not, and the choice runs once it closes.
            if (m_menu && m_menu->isVisible())
                m_menu->hide();
        });
        if (m_actions.at(index).style() == AlertAction::Style::destructive) {
            entry->setProperty(destructiveProperty, true);
            Accessibility::setDescription(entry, tr("Destructive"));
        }
        m_menuActions[index] = entry;
    };
    for (int index = 0; index < m_actions.size(); ++index) {
        if (m_actions.at(index).style() != AlertAction::Style::cancel)
            addEntry(index);
    }
    bool separated = false;
    for (int index = 0; index < m_actions.size(); ++index) {
        if (m_actions.at(index).style() != AlertAction::Style::cancel)
            continue;
        // One separator precedes the first cancel entry, and none is added when the menu is still
        // empty.
        if (!separated && !m_menu->isEmpty())
            m_menu->addSeparator();
        separated = true;
        addEntry(index);
    }

    // The menu hides before it reports the chosen entry: finish afterwards.
    connect(m_menu, &QMenu::aboutToHide, this, &AlertController::menuClosed, Qt::QueuedConnection);
    m_menu->popup(popupPosition(m_menu->sizeHint()));
}

void AlertController::dismiss()
{
    if (!isPresented())
        return;
    // Set before hiding, because menuClosed() runs later from the queue and must then know to skip
    // every handler, the cancel one included.
    m_dismissing = true;
    if (m_menu && m_menu->isVisible())
        m_menu->hide();
    else
        menuClosed();
}

void AlertController::menuClosed()
{
    // A direct call from dismiss() can overtake a queued one; whichever comes second finds the
    // presentation over and stops here.
    if (!isPresented())
        return;
    if (m_menu)
        m_menu->deleteLater();
    m_menu = nullptr;
    // Held as a local copy, so the call at the end no longer reads the action list.
    AlertAction::Handler handler;
    if (!m_dismissing) {
        if (m_chosen) {
            handler = m_actions.at(*m_chosen).handler();
        } else {
            for (const AlertAction &action : m_actions) {
                if (action.style() == AlertAction::Style::cancel) {
                    handler = action.handler();
                    break;
                }
            }
        }
    }
    // Closed first, so that the handler may present from the same screen.
    endPresentation();
    if (handler)
        handler();
}

QPoint AlertController::popupPosition(const QSize &menuSize) const
{
    if (m_sourceView) {
        const QRect rect = m_sourceRect.value_or(m_sourceView->rect());
        // Gives the point just below the rectangle's left edge: a top of 20 and a height of 30
        // give y = 50, whereas QRect::bottom() would give 49.
        return m_sourceView->mapToGlobal(QPoint(rect.left(), rect.top() + rect.height()));
    }
    QWidget *view = presentingViewController() ? presentingViewController()->viewIfLoaded() : nullptr;
    if (!view)
        return QPoint();
    const QPoint centre = view->mapToGlobal(view->rect().center());
    // Shifts by half the menu's size so their centres coincide: a 200 by 100 menu around (500,
    // 400) opens at (400, 350).
    return centre - QPoint(menuSize.width() / 2, menuSize.height() / 2);
}
