/*
 * Keeps a push button's font in step with the preferred text size. Both constructors run the same
 * setup, which applies the font and subscribes to the size notification; each notification then
 * leads to a refit on the widget's own thread.
 */
#include "TepoUIKit/View/FakeTableCellButton.h"

#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/PreferredTextSize.h"

#include <QPointer>
#include <QThread>

FakeTableCellButton::FakeTableCellButton(QWidget *parent) : QPushButton(parent)
{
    setUp();
}

FakeTableCellButton::FakeTableCellButton(const QString &title, QWidget *parent) : QPushButton(title, parent)
{
    setUp();
}

void FakeTableCellButton::setUp()
{
    setFont(Font().body());
    QPointer<FakeTableCellButton> self(this);
    m_textSizeObserver = NotificationCenter::defaultCenter().addObserver(
        PreferredTextSize::notificationName, {}, [self](const Notification &) {
            if (!self)
                return;
            // Widgets may be changed only on their own thread, so from another one the refit is
            // queued.
            if (QThread::currentThread() == self->thread())
                self->textSizeChanged();
            else
                QMetaObject::invokeMethod(self.data(), &FakeTableCellButton::textSizeChanged, Qt::QueuedConnection);
        });
}

void FakeTableCellButton::textSizeChanged()
{
    setFont(Font().body());
    updateGeometry();
    // A button in a layout is sized by it; a free one sizes itself.
    if (!parentWidget() || !parentWidget()->layout())
        adjustSize();
}
