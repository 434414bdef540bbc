#pragma once

#include "Platform/UI/AlertAction.h"
#include "Platform/UI/PopupController.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

#include <QAction>
#include <QMenu>
#include <QWidget>

// An action sheet: an optional title and message over a list of actions,
// shown as a popup menu that points at the view that asked for it and
// never blocks. The title and message are plain text; action titles are
// shown exactly as given (an "&" stays an "&", it marks no shortcut key).
// Cancel actions come last, after a separator. Destructive actions are
// drawn in red, and a screen reader says "Destructive" after their name.
//
// A choice closes the sheet and then runs the chosen action's handler, on
// a later turn of the event loop, so a handler may present the next thing.
// Closing it without a choice runs the first cancel action's handler;
// dismiss() runs none.
class AlertController : public PopupController {
    Q_OBJECT
public:
    explicit AlertController(std::optional<QString> title = std::nullopt, std::optional<QString> message = std::nullopt,
                             QObject *parent = nullptr);
    ~AlertController() override;

    const std::optional<QString> &title() const { return m_title; }
    const std::optional<QString> &message() const { return m_message; }

    // Actions added after present() are not shown.
    void addAction(AlertAction action);
    const QList<AlertAction> &actions() const { return m_actions; }

    // Where the sheet points: the source view and a rectangle in its
    // coordinates (none: the view's bounds). Without a source view it is
    // centred over the presenter's view.
    QWidget *sourceView() const { return m_sourceView; }
    void setSourceView(QWidget *view) { m_sourceView = view; }
    const std::optional<QRect> &sourceRect() const { return m_sourceRect; }
    void setSourceRect(std::optional<QRect> rect) { m_sourceRect = rect; }

    // Shows the sheet over `presenter` (see PopupController for refusals).
    void present(ViewController *presenter);
    void dismiss() override;

    // The open menu (null before present() and after closing), and the
    // menu entry of action `index`.
    QMenu *menu() const { return m_menu; }
    QAction *menuAction(int index) const;

private:
    void menuClosed();
    QPoint popupPosition(const QSize &menuSize) const;

    std::optional<QString> m_title;
    std::optional<QString> m_message;
    QList<AlertAction> m_actions;
    QPointer<QWidget> m_sourceView;
    std::optional<QRect> m_sourceRect;
    QPointer<QMenu> m_menu;
    QList<QPointer<QAction>> m_menuActions;
    std::optional<int> m_chosen;
    bool m_dismissing = false;
};
