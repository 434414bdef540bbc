#pragma once

#include "Platform/Core/NotificationCenter.h"

#include <QPushButton>

// A button whose title follows the preferred text size: its title uses the
// body font at the current size, and when the size changes the title and
// the button are sized again to fit.
class FakeTableCellButton : public QPushButton {
    Q_OBJECT
public:
    explicit FakeTableCellButton(QWidget *parent = nullptr);
    explicit FakeTableCellButton(const QString &title, QWidget *parent = nullptr);

public Q_SLOTS:
    void textSizeChanged();

private:
    void setUp();

    NotificationCenter::ObserverToken m_textSizeObserver;
};
