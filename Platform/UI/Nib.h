#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// What a view is built from, by name: a factory that builds the widget
// tree in code (or from a Designer .ui file) and hands it over, unparented,
// to the caller.
class Nib {
public:
    using Factory = std::function<QWidget *()>;

    Nib(QString name, Factory factory) : m_name(std::move(name)), m_factory(std::move(factory)) {}

    const QString &name() const { return m_name; }
    // A new view, or null when the nib has no factory.
    QWidget *instantiate() const { return m_factory ? m_factory() : nullptr; }

private:
    QString m_name;
    Factory m_factory;
};
