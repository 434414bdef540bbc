#pragma once

#include "Platform/UI/BarButtonItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// What a screen shows in the navigation bar while it is on top: a title
// (or a title view in its place) and the bar buttons on either side.
// The bar is rebuilt whenever `changed` fires.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // Shown in place of the title. The item owns it: a replaced title view
    // is deleted later, and the last one goes with the item.
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    // The items are not owned either; usually their parent is the screen.
    QList<BarButtonItem *> leftBarButtonItems() const { return m_left; }
    QList<BarButtonItem *> rightBarButtonItems() const { return m_right; }
    BarButtonItem *leftBarButtonItem() const { return m_left.value(0); }
    BarButtonItem *rightBarButtonItem() const { return m_right.value(0); }
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items);
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);
    void setLeftBarButtonItem(BarButtonItem *item);
    void setRightBarButtonItem(BarButtonItem *item);

    // Hides the back button while this item is on top.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<BarButtonItem *> m_left;
    QList<BarButtonItem *> m_right;
    bool m_hidesBackButton = false;
};
