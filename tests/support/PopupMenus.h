#pragma once

// For widget test programs (the core-only tree builds no Platform/UI).
#include "Platform/UI/AlertController.h"
#include "Platform/UI/PopupController.h"
#include "Platform/UI/ViewController.h"
#include "tests/support/EventLoop.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTest>

namespace PopupMenus {

// The action sheet that `presenter` shows, or null.
inline AlertController *presentedAlert(const ViewController *presenter)
{
    return qobject_cast<AlertController *>(PopupController::presentedPopup(presenter));
}

// The entries of a menu as a person reads them, separators left out.
inline QStringList entryTitles(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            titles.append(QString(action->text()).replace(QLatin1String("&&"), QLatin1String("&")));
    }
    return titles;
}

// Clicks the entry titled `title` (as shown) with the mouse and waits until
// the sheet has closed and run its handler. False when there is no such entry.
inline bool choose(AlertController *alert, const QString &title)
{
    QMenu *menu = alert ? alert->menu() : nullptr;
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || QString(action->text()).replace(QLatin1String("&&"), QLatin1String("&")) != title)
            continue;
        QPointer<AlertController> guard(alert);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return runUntil([&] { return !guard || !guard->isPresented(); });
    }
    return false;
}

// Closes the sheet as Escape does, and waits until it has closed.
inline bool escape(AlertController *alert)
{
    if (!alert || !alert->menu())
        return false;
    QPointer<AlertController> guard(alert);
    QTest::keyClick(alert->menu(), Qt::Key_Escape);
    return runUntil([&] { return !guard || !guard->isPresented(); });
}

} // namespace PopupMenus
