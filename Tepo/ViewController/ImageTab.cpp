/*
 * Paints a sidebar entry as a tinted pictogram and presents it to assistive technology as a tab.
 * The first entry constructed registers a factory with Qt, which calls it when an accessible
 * object is needed; that object reads the selection from the widget and turns a press into a
 * click. The selection is set only at construction, so showing another state takes a new entry.
 */
#include "Tepo/ViewController/ImageTab.h"

#include "TepoKit/Model/Color.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

// Screen readers meet a sidebar entry as a tab that says whether it is the
// current one, and press it like a button.
class ImageTabAccessible : public QAccessibleWidget {
public:
    explicit ImageTabAccessible(ImageTab *tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // The selection lives in the widget's own flag, not in the button's checked state, so the
        // base class cannot report it.
        state.selected = static_cast<ImageTab *>(widget())->isSelected();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<ImageTab *>(widget())->click();
    }
};

QAccessibleInterface *imageTabAccessible(const QString &className, QObject *object)
{
    // Null leaves other classes to the remaining factories.
    if (className == QLatin1String("ImageTab") && object && object->isWidgetType())
        return new ImageTabAccessible(static_cast<ImageTab *>(object));
    return nullptr;
}

} // namespace

ImageTab::ImageTab(bool selected, Image image, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_selected(selected), m_image(std::move(image))
{
    static const bool installed = [] {
        QAccessible::installFactory(imageTabAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(title);
    setToolTip(title);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ImageTab::sizeHint() const
{
    // 30 + 2 * 8 gives a 46 by 46 square.
    return QSize(imageSize + 2 * padding, imageSize + 2 * padding);
}

void ImageTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = m_selected ? Color::accent() : Color::secondaryTextColor();
    // Centres the frame at any size: at 46 wide it starts at x = 8.
    const QRect frame((width() - imageSize) / 2, (height() - imageSize) / 2, imageSize, imageSize);
    painter.drawPixmap(frame, m_image.pixmap(frame.size(), color, devicePixelRatioF()));
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        painter.setPen(pen);
        // The inset keeps the two-pixel outline from being clipped at the widget's edge.
        painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 6, 6);
    }
}
