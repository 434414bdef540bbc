/*
 * Styles a message strip and ties it to one edge of its parent's contents rectangle. attach() has
 * to come first: without an anchor setAnchorConstant() does nothing. From then on a new constant,
 * a resize or a margin change of the root leads to place(), which works out height and position
 * together.
 */
#include "TepoUIKit/View/LoadingView.h"

#include "Platform/UI/ViewState.h"
#include "TepoKit/Model/Font.h"

#include <QEvent>

namespace {
constexpr int inset = 4;
}

LoadingView::LoadingView(const QString &text, const QColor &color, LoadingPosition position)
    : m_label(new Label(this)), m_position(position)
{
    setObjectName(QStringLiteral("LoadingView"));
    m_label->setNumberOfLines(0);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(Font().boldBody());
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(labelPalette);
    m_label->setText(text);

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAccessibleName(text);
}

void LoadingView::attach(QWidget *root)
{
    setParent(root);
    root->installEventFilter(this);
    m_anchor = 0;
    // Needs the parent set above. Changing the parent hides a widget, hence the show() at the end.
    place();
    raise();
    show();
}

void LoadingView::setAnchorConstant(qreal constant)
{
    if (!m_anchor)
        return;
    m_anchor = constant;
    place();
}

int LoadingView::bannerHeight() const
{
    const int width = parentWidget() ? parentWidget()->width() : this->width();
    // A root 320 wide leaves 312 for the label; if the text then needs 40, the banner is 48 high.
    return m_label->heightForWidth(std::max(1, width - 2 * inset)) + 2 * inset;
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
    const QRect safeArea = root->contentsRect();
    const int height = bannerHeight();
    const int constant = qRound(anchorConstant());
    // With contents rows 0 to 599 and a height of 48, a bottom banner rests at 599 + 1 - 48 = 552,
    // the 1 being there because QRect's bottom is the last row inside. A constant of 48 moves it
    // to 600, just out of sight; a top banner needs -48.
    const int y =
        m_position == LoadingPosition::top ? safeArea.top() + constant : safeArea.bottom() + 1 - height + constant;
    setGeometry(0, y, root->width(), height);
    m_label->setGeometry(inset, inset, root->width() - 2 * inset, height - 2 * inset);
}

bool LoadingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange))
        place();
    return QWidget::eventFilter(watched, event);
}
