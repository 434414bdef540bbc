/*
 * Lays out attributed text with QTextLayout, paints it, reports its size and turns taps into
 * links. Painting, measuring and hit testing all go through laidOut(), which keeps up to three
 * layouts by width; changes to text, line limit, alignment or font must call invalidate() to drop
 * them. A tap runs from the recognizer through characterIndex() to the link at that character, and
 * didTap gets that link, or nullopt when none was hit.
 */
#include "TepoUIKit/View/LinkLabel.h"

#include "Platform/UI/TapGestureRecognizer.h"

#include <QEvent>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// QTextLayout breaks lines only at the Unicode line separator; it has the
// same length as a line feed, so character positions stay as they are.
QString layoutText(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// One spacing serves the whole text, the largest of any run: runs with 2 and 6 give 6. Without
// paragraph styles it is 0.
qreal lineSpacing(const AttributedString &text)
{
    qreal spacing = 0;
    for (const AttributedString::Run &run : text.runs()) {
        if (run.attributes.paragraphStyle)
            spacing = std::max(spacing, run.attributes.paragraphStyle->lineSpacing);
    }
    return spacing;
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar::LineSeparator;
}

// Stands for "do not wrap". laidOut() also compares against it exactly to pick a cache slot, so
// callers must pass this constant itself.
constexpr qreal unlimitedWidth = 1e6;

} // namespace

LinkLabel::LinkLabel(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts call heightForWidth() only when this flag is set.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

LinkLabel::~LinkLabel() = default;

void LinkLabel::setLinkText(const AttributedString &text)
{
    m_text = text;
    setAccessibleName(text.string());
    // Created once, with the first text. Connecting again on later calls would report each tap
    // several times.
    if (!m_touchRecognizer) {
        m_touchRecognizer = new TapGestureRecognizer(this);
        connect(m_touchRecognizer, &TapGestureRecognizer::recognized, this, &LinkLabel::didTapText);
    }
    invalidate();
}

void LinkLabel::setNumberOfLines(int lines)
{
    // 0 means no limit; negative values become 0.
    m_numberOfLines = std::max(0, lines);
    invalidate();
}

void LinkLabel::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped, since textOrigin() does the vertical centring.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    invalidate();
}

void LinkLabel::invalidate()
{
    m_laid = Laid{};
    m_natural = Laid{};
    m_measure = Laid{};
    updateGeometry();
    update();
}

const LinkLabel::Laid &LinkLabel::laidOut(qreal width) const
{
    for (const Laid *kept : {&m_laid, &m_natural, &m_measure}) {
        if (kept->layout && kept->width == width)
            return *kept;
    }
    // Each kind of width has its own slot, so a layout probing width 200 on a label 300 wide does
    // not evict the layout used for painting. The returned reference holds only until its slot is
    // refilled or invalidate() runs.
    Laid &laid = width == unlimitedWidth ? m_natural : width == qreal(this->width()) ? m_laid : m_measure;
    laid = Laid{};
    laid.width = width;
    const AttributedString text = m_text.value_or(AttributedString());
    laid.layout = std::make_unique<QTextLayout>(layoutText(text.string()), font());
    QTextOption option(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    laid.layout->setFormats(text.formats());
    const qreal spacing = lineSpacing(text);
    qreal y = 0;
    laid.layout->beginLayout();
    for (;;) {
        QTextLine line = laid.layout->createLine();
        if (!line.isValid())
            break;
        // A line's height is known only once its width is set, so this comes before y advances.
        // The minimum of 1 covers a label of zero width.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height() + spacing;
        ++laid.lineCount;
        // Text past the limit is never laid out, so it is neither drawn nor tappable.
        if (m_numberOfLines > 0 && laid.lineCount == m_numberOfLines)
            break;
    }
    laid.layout->endLayout();
    // Takes off the spacing after the last line: three lines of 20 with spacing 4 end at y = 72
    // and give 68.
    laid.height = laid.lineCount > 0 ? y - spacing : 0;
    return laid;
}

QPointF LinkLabel::textOrigin(const Laid &laid) const
{
    // Centres the text, or starts it at the top when it is too tall: in a label 100 high, text of
    // 60 starts at 20 and text of 140 at 0. Painting and hit testing share this origin, so taps
    // match what is drawn.
    return QPointF(0, std::max<qreal>(0, (height() - laid.height) / 2));
}

std::optional<qsizetype> LinkLabel::characterIndex(QPointF point) const
{
    if (!m_text || m_text->isEmpty())
        return std::nullopt;
    const Laid &laid = laidOut(width());
    const QPointF p = point - textOrigin(laid);
    const QString &text = m_text->string();
    for (int i = 0; i < laid.lineCount; ++i) {
        const QTextLine line = laid.layout->lineAt(i);
        // The spacing between two lines belongs to neither, so a tap there finds no character.
        if (p.y() < line.y() || p.y() >= line.y() + line.height())
            continue;
        const int start = line.textStart();
        int last = start + line.textLength() - 1;
        // Taps right of a line's end count for its last drawn character,
        // not for the blank that ends a wrapped line.
        while (last > start && isBlank(text.at(last)))
            --last;
        if (last < start)
            return std::nullopt;
        const int index = line.xToCursor(p.x(), QTextLine::CursorOnCharacter);
        // On a line holding characters 10 to 19 with a blank at 19, a tap far to the right gives
        // 18.
        return std::clamp(index, start, last);
    }
    return std::nullopt;
}

void LinkLabel::didTapText(TapGestureRecognizer *recognizer)
{
    if (!m_text)
        return;
    std::optional<QUrl> url;
    if (const std::optional<qsizetype> index = characterIndex(recognizer->location(this))) {
        const std::optional<QUrl> link = m_text->attributes(*index).link;
        if (link && link->isValid())
            url = link;
    }
    // The callback may replace itself (a reused cell configured anew).
    if (auto callback = didTap)
        callback(url);
}

QSize LinkLabel::sizeHint() const
{
    const Laid &laid = laidOut(unlimitedWidth);
    qreal natural = 0;
    // Rounded up below, as a fraction cut off the width would make the widest line wrap.
    for (int i = 0; i < laid.lineCount; ++i)
        natural = std::max(natural, laid.layout->lineAt(i).naturalTextWidth());
    // At its natural width no line wraps: the lines, and so the height, are
    // those of the unlimited layout.
    return QSize(std::max(int(std::ceil(natural)), 1), int(std::ceil(laid.height)));
}

QSize LinkLabel::minimumSizeHint() const
{
    // Lets a layout shrink the label below its text's natural width, so that it wraps.
    return QSize(0, 0);
}

int LinkLabel::heightForWidth(int width) const
{
    return int(std::ceil(laidOut(width).height));
}

void LinkLabel::paintEvent(QPaintEvent *)
{
    if (!m_text || m_text->isEmpty())
        return;
    QPainter painter(this);
    // Colours the characters whose format sets no colour of its own.
    painter.setPen(palette().color(foregroundRole()));
    const Laid &laid = laidOut(width());
    laid.layout->draw(&painter, textOrigin(laid));
}

void LinkLabel::changeEvent(QEvent *event)
{
    // The kept layouts were built with the old font.
    if (event->type() == QEvent::FontChange)
        invalidate();
    QWidget::changeEvent(event);
}
