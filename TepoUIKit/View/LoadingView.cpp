/*
 * Draws a coloured message banner, keeps it against an edge of a root widget and slides it by an
 * anchor constant. The constructor sets text and colours; attach() then gives the banner its
 * parent and its anchor, and before that setAnchorConstant() does nothing. Moving the anchor,
 * adding a button and resizing the root all end in place(), which takes the height from
 * bannerHeight() and has layoutContents() arrange label and button. An overlaid banner moves as a
 * whole, while one in the root's box layout changes its row height instead.
 */
#include "TepoUIKit/View/LoadingView.h"

#include "Platform/UI/ReadablePalette.h"
#include "Platform/UI/ViewState.h"
#include "TepoKit/Model/Font.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QEvent>

namespace {

constexpr int inset = 4;
constexpr int buttonSpacing = 8;

// A banner reads as an alert or a status line with its text as name; its
// label and button stay its children.
QAccessibleInterface *bannerAccessible(const QString &className, QObject *object)
{
    // Null means this factory has nothing for the object, so Qt goes on to ask the others.
    if (className != QLatin1String("LoadingView"))
        return nullptr;
    auto *banner = qobject_cast<LoadingView *>(object);
    if (!banner)
        return nullptr;
    const QAccessible::Role role = banner->announcement() == LoadingView::Announcement::status
                                       ? QAccessible::StatusBar
                                       : QAccessible::AlertMessage;
    return new QAccessibleWidget(banner, role);
}

void installAccessibleFactoryOnce()
{
    // The static is initialised by the first banner only, so later banners do not register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(bannerAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

LoadingView::LoadingView(const QString &text, const QColor &color, LoadingPosition position, Announcement announcement)
    : m_label(new Label(this)), m_position(position), m_announcement(announcement)
{
    installAccessibleFactoryOnce();
    setObjectName(QStringLiteral("LoadingView"));
    m_label->setNumberOfLines(0);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(Font().boldBody());
    // White on the banner's colour, unless the palette made that colour so
    // light (the dark look's lighter blue) that dark text reads better.
    const QColor white(Qt::white);
    const QColor dark(0x12, 0x12, 0x12);
    const QColor textColor =
        ReadablePalette::contrast(white, color) >= ReadablePalette::contrast(dark, color) ? white : dark;
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, textColor);
    m_label->setPalette(labelPalette);
    m_label->setText(text);

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAccessibleName(text);
}

void LoadingView::setAction(const QString &title, std::function<void()> handler)
{
    if (!m_actionButton) {
        m_actionButton = new QPushButton(this);
        m_actionButton->setObjectName(QStringLiteral("LoadingViewAction"));
        m_actionButton->setFocusPolicy(Qt::StrongFocus);
        m_actionButton->show();
    }
    // Titles are shown as they are: "&" is no mnemonic.
    m_actionButton->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_actionButton->setAccessibleName(title);
    // Drops the earlier click connection, so a second setAction() replaces the handler instead of
    // running both.
    m_actionButton->disconnect(this);
    connect(m_actionButton, &QPushButton::clicked, this, [handler = std::move(handler)] {
        if (handler)
            handler();
    });
    place();
}

void LoadingView::attach(QWidget *root, bool takesSpace)
{
    setParent(root);
    root->installEventFilter(this);
    m_anchor = 0;
    auto *layout = takesSpace ? qobject_cast<QBoxLayout *>(root->layout()) : nullptr;
    m_takesSpace = layout != nullptr;
    if (layout) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->insertWidget(m_position == LoadingPosition::top ? 0 : layout->count(), this);
    }
    place();
    raise();
    // setParent() hides a widget, so it has to be shown again.
    show();
}

void LoadingView::setAnchorConstant(qreal constant)
{
    // Tests whether an anchor exists, not its value: a constant of 0 is accepted once attached.
    if (!m_anchor)
        return;
    m_anchor = constant;
    place();
}

int LoadingView::labelWidth(int bannerWidth) const
{
    // A banner 320 wide gives the label 312; with a button 80 wide it gets 320 - 8 - 80 - 8 = 224.
    int width = bannerWidth - 2 * inset;
    if (m_actionButton)
        width -= m_actionButton->sizeHint().width() + buttonSpacing;
    return std::max(1, width);
}

int LoadingView::bannerHeight() const
{
    const int width = parentWidget() ? parentWidget()->width() : this->width();
    int height = m_label->heightForWidth(labelWidth(width));
    if (m_actionButton)
        height = std::max(height, m_actionButton->sizeHint().height());
    return height + 2 * inset;
}

qreal LoadingView::alpha() const
{
    return ViewState::alpha(this);
}

void LoadingView::setAlpha(qreal alpha)
{
    ViewState::setAlpha(this, alpha);
}

void LoadingView::place()
{
    QWidget *root = parentWidget();
    if (!root)
        return;
    const int height = bannerHeight();
    const int constant = qRound(anchorConstant());
    // At a height of 48, a constant of -12 gives a row 36 high and -48 gives 0; the clamp stops it
    // there.
    if (m_takesSpace) {
        // Its row is as tall as the part slid in; the contents slide with it.
        setFixedHeight(std::clamp(height - std::abs(constant), 0, height));
        layoutContents();
        return;
    }
    const QRect safeArea = root->contentsRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: contents from 0 to 599
    // and a height of 48 give y = 552 at constant 0.
    const int y =
        m_position == LoadingPosition::top ? safeArea.top() + constant : safeArea.bottom() + 1 - height + constant;
    setGeometry(0, y, root->width(), height);
    layoutContents();
}

void LoadingView::layoutContents()
{
    const int full = bannerHeight();
    // In a row of its own, the contents sit where they would if the whole
    // banner were slid in by the anchor.
    const int shift = m_takesSpace && m_position == LoadingPosition::top ? height() - full : 0;
    // With 36 of 48 shown at the top, shift is -12 and the label starts at 4 - 12 = -8, cutting
    // its upper part; a bottom row keeps shift 0.
    const int labelHeight = full - 2 * inset;
    m_label->setGeometry(inset, inset + shift, labelWidth(width()), labelHeight);
    if (m_actionButton) {
        const QSize size = m_actionButton->sizeHint();
        m_actionButton->setGeometry(width() - inset - size.width(), shift + (full - size.height()) / 2, size.width(),
                                    size.height());
    }
}

void LoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

bool LoadingView::eventFilter(QObject *watched, QEvent *event)
{
    // The root is only observed and still gets the event. A new width can wrap the text
    // differently and so change the height.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange))
        place();
    return QWidget::eventFilter(watched, event);
}
