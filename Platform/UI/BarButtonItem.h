#pragma once

#include <QAction>
#include <QIcon>
#include <QObject>
#include <QString>

// A button of a navigation bar or toolbar: a title or an icon, enabled or
// not, and what a click does. It is a QAction underneath, so the same item
// can sit in a bar and in a menu. A title from data keeps its "&" as text.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    explicit BarButtonItem(const QString &title, QObject *parent = nullptr);
    BarButtonItem(const QIcon &icon, const QString &accessibleTitle, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isEnabled() const { return m_action->isEnabled(); }
    void setEnabled(bool enabled) { m_action->setEnabled(enabled); }
    QAction *action() const { return m_action; }

Q_SIGNALS:
    void triggered();

private:
    QString m_title;
    QAction *m_action;
};
