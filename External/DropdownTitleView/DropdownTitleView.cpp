/*
 * Shows a clickable title made of two labels and a chevron nested in layouts, and keeps the text
 * fitted to the button's width. The full strings and fonts stay in members while the labels hold
 * only the shrunk or cut result, so every refit starts from the originals. configure() and the
 * font setters refit and then announce a new size hint; a resize only refits. Mouse and cancel
 * events drive fadeControls(), and a palette change redraws the chevron, whose colour is fixed in
 * its pixmap.
 */
#include "External/DropdownTitleView/DropdownTitleView.h"

#include "Platform/UI/ViewState.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A 16 pt font goes down to 12 pt at the least before its text is cut.
constexpr qreal minimumScaleFactor = 0.75;
constexpr int chevronSide = 12;
// With chevronSide this makes the 16 pixels that sizeHint() adds and fitLabels() takes away for a
// shown chevron; the layout has to use the same two values.
constexpr int spacing = 4;

QLabel *centredLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    // Titles appear literally, even when they contain something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the text go to the button behind it; the chevron and both containers set the same
    // attribute.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Narrower than its text when the bar is: the text shrinks and is cut
    // instead of widening the bar.
    label->setMinimumWidth(1);
    return label;
}

// The text at the label's font if it fits, else at a font shrunk to fit down
// to three quarters, else cut at its start.
void fit(QLabel *label, const QString &text, const QFont &font, int width)
{
    QFont shown = font;
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    // With a natural width of 200 and room for 180 the first try is 0.9 of the size, then 0.88,
    // 0.86 and so on. With a natural width of 400 and room for 200 the ratio 0.5 is raised to
    // 0.75, the loop is skipped and the elision below cuts the text.
    if (natural > width && natural > 0) {
        // Text does not narrow in proportion to its size: step down until it fits.
        qreal factor = std::max(minimumScaleFactor, qreal(width) / natural);
        shown.setPointSizeF(font.pointSizeF() * factor);
        while (factor > minimumScaleFactor && QFontMetrics(shown).horizontalAdvance(text) > width) {
            factor = std::max(minimumScaleFactor, factor - 0.02);
            shown.setPointSizeF(font.pointSizeF() * factor);
        }
    }
    label->setFont(shown);
    label->setText(QFontMetrics(shown).elidedText(text, Qt::ElideLeft, std::max(0, width)));
}

} // namespace

// The child widgets start without a parent. Adding them to the layouts, the outermost of which
// sits on this button, puts them in its widget tree, which then owns them.
DropdownTitleView::DropdownTitleView()
    : m_titleLabel(centredLabel(QStringLiteral("titleLabel"))),
      m_subtitleLabel(centredLabel(QStringLiteral("subtitleLabel"))), m_chevron(new QLabel),
      m_horizontalStackView(new QWidget), m_verticalStackView(new QWidget)
{
    setObjectName(QStringLiteral("dropdownTitleView"));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not focus it, so the ring in paintEvent() does not
    // appear on a mouse press.
    setFocusPolicy(Qt::TabFocus);

    m_titleFont = QApplication::font();
    m_titleFont.setBold(true);
    m_subtitleFont = QApplication::font();
    m_subtitleFont.setPointSizeF(m_subtitleFont.pointSizeF() * 0.8);
    m_titleLabel->setFont(m_titleFont);
    m_subtitleLabel->setFont(m_subtitleFont);
    setTitleColor(QColor(Qt::black));
    setSubtitleColor(QColor(Qt::darkGray));

    m_chevron->setObjectName(QStringLiteral("chevron"));
    m_chevron->setFixedSize(chevronSide, chevronSide);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateChevron();

    auto *vertical = new QVBoxLayout(m_verticalStackView);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);
    vertical->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    vertical->addWidget(m_subtitleLabel, 0, Qt::AlignHCenter);
    m_verticalStackView->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *horizontal = new QHBoxLayout(m_horizontalStackView);
    horizontal->setContentsMargins(0, 0, 0, 0);
    horizontal->setSpacing(spacing);
    horizontal->addWidget(m_verticalStackView, 0, Qt::AlignVCenter);
    horizontal->addWidget(m_chevron, 0, Qt::AlignVCenter);
    m_horizontalStackView->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_horizontalStackView, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// An empty subtitle counts as none and loses its row. Visibility has to be set before fitLabels(),
// which checks whether the chevron is hidden to work out the room for the text.
void DropdownTitleView::configure(const QString &title, const std::optional<QString> &subtitle, bool chevronEnabled,
                                  const std::optional<QString> &accessibilityLabel,
                                  const std::optional<QString> &accessibilityHint)
{
    m_title = title;
    m_subtitle = subtitle.value_or(QString());
    setAccessibleName(accessibilityLabel.value_or(title));
    setAccessibleDescription(accessibilityHint.value_or(QString()));
    m_chevron->setHidden(!chevronEnabled);
    m_subtitleLabel->setHidden(m_subtitle.isEmpty());
    fitLabels();
    updateGeometry();
}

void DropdownTitleView::fadeControls(qreal alpha)
{
    m_alpha = alpha;
    ViewState::setAlpha(m_titleLabel, alpha);
    ViewState::setAlpha(m_subtitleLabel, alpha);
    ViewState::setAlpha(m_chevron, alpha);
}

void DropdownTitleView::setChevronTintColor(const std::optional<QColor> &color)
{
    m_chevronTint = color;
    updateChevron();
}

QFont DropdownTitleView::titleFont() const
{
    return m_titleFont;
}

void DropdownTitleView::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    fitLabels();
    updateGeometry();
}

QColor DropdownTitleView::titleColor() const
{
    return m_titleLabel->palette().color(QPalette::WindowText);
}

// The label's palette is the only store of this colour, and titleColor() reads it back from there.
// Changing a copy of the palette keeps its other roles.
void DropdownTitleView::setTitleColor(const QColor &color)
{
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    m_titleLabel->setPalette(palette);
}

QFont DropdownTitleView::subtitleFont() const
{
    return m_subtitleFont;
}

void DropdownTitleView::setSubtitleFont(const QFont &font)
{
    m_subtitleFont = font;
    fitLabels();
    updateGeometry();
}

QColor DropdownTitleView::subtitleColor() const
{
    return m_subtitleLabel->palette().color(QPalette::WindowText);
}

void DropdownTitleView::setSubtitleColor(const QColor &color)
{
    QPalette palette = m_subtitleLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    m_subtitleLabel->setPalette(palette);
}

// Asks the inner layout, so it reflects the labels as currently fitted, unlike sizeHint(). Each
// dimension is capped separately: 120 x 40 within 100 x 60 gives 100 x 40.
QSize DropdownTitleView::sizeThatFits(const QSize &size) const
{
    const QSize natural = m_horizontalStackView->sizeHint();
    return natural.boundedTo(size);
}

// Measures the stored strings, not the labels, so a title shrunk in a narrow bar still asks for
// its full width. A title of 80 over a subtitle of 50 with a chevron gives 80 + 4 + 12 + 2 = 98.
QSize DropdownTitleView::sizeHint() const
{
    // The natural size of the content at full font size.
    const int title = QFontMetrics(m_titleFont).horizontalAdvance(m_title);
    const int subtitle = m_subtitle.isEmpty() ? 0 : QFontMetrics(m_subtitleFont).horizontalAdvance(m_subtitle);
    int width = std::max(title, subtitle);
    if (!m_chevron->isHidden())
        width += spacing + chevronSide;
    int height = QFontMetrics(m_titleFont).height();
    if (!m_subtitle.isEmpty())
        height += QFontMetrics(m_subtitleFont).height();
    return {width + 2, std::max(height, chevronSide)};
}

QSize DropdownTitleView::minimumSizeHint() const
{
    // The width may be squeezed down to 12, but the full text height is kept.
    return {chevronSide, sizeHint().height()};
}

QPixmap DropdownTitleView::chevronImage(const QColor &color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(chevronSide, chevronSide) * devicePixelRatio);
    // Set before the painter opens, so the path below is in 12 x 12 logical units at any ratio; at
    // ratio 2 the pixmap itself has 24 x 24 pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    path.moveTo(2.5, 4.5);
    path.lineTo(6, 8);
    path.lineTo(9.5, 4.5);
    painter.drawPath(path);
    return pixmap;
}

void DropdownTitleView::updateChevron()
{
    // Without a tint the chevron takes the palette's button text colour, which is why event()
    // calls this again on a palette change.
    const QColor tint = m_chevronTint.value_or(palette().color(QPalette::ButtonText));
    m_chevron->setPixmap(chevronImage(tint, devicePixelRatioF()));
}

void DropdownTitleView::fitLabels()
{
    // A button with no width yet is fitted to its hint. At a width of 100 a shown chevron leaves
    // 84 for the text, and a width below 16 leaves 0.
    int room = width() > 0 ? width() : sizeHint().width();
    if (!m_chevron->isHidden())
        room -= spacing + chevronSide;
    room = std::max(0, room);
    fit(m_titleLabel, m_title, m_titleFont, room);
    fit(m_subtitleLabel, m_subtitle, m_subtitleFont, room);
}

void DropdownTitleView::paintEvent(QPaintEvent *)
{
    if (hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // A one-pixel outline is drawn along the right and bottom edges of the rectangle, so
        // without the -1 those two sides would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DropdownTitleView::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    fitLabels();
}

void DropdownTitleView::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    fadeControls(0.5);
}

void DropdownTitleView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class emits clicked() from here, so directly connected slots run while the content
    // is still dimmed.
    QAbstractButton::mouseReleaseEvent(event);
    fadeControls(1.0);
}

bool DropdownTitleView::event(QEvent *event)
{
    // A press that ends without a release here (the window lost the
    // pointer, a popup took it) is a cancelled touch.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        fadeControls(1.0);
    if (event->type() == QEvent::PaletteChange)
        updateChevron();
    return QAbstractButton::event(event);
}
