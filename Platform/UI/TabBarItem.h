#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class ViewController;

// What a tab shows in the tab bar: a title and an image. Each screen has at
// most one, made on first use and owned by the screen.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    static TabBarItem *of(ViewController *screen);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image);

Q_SIGNALS:
    void changed();

private:
    using QObject::QObject;
    QString m_title;
    QIcon m_image;
};
