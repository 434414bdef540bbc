#pragma once

#include "Platform/UI/Label.h"
#include "TepoUIKit/Helper/LoadingPosition.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

// One message banner: white bold text, wrapped and centred, 4 points inside a
// coloured strip as wide as the screen. It sits on the screen's root view,
// outside its layout, with its top (or bottom) edge tied to the top (or
// bottom) of the safe area, the root view's contents rectangle; the anchor's
// constant moves it off that edge, which is how it slides in and out.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    LoadingView(const QString &text, const QColor &color, LoadingPosition position);

    QLabel *label() const { return m_label; }
    LoadingPosition position() const { return m_position; }

    // Puts the banner on `root`, spanning its width, and keeps it placed
    // there as `root` is resized.
    void attach(QWidget *root);
    bool hasAnchor() const { return m_anchor.has_value(); }
    qreal anchorConstant() const { return m_anchor.value_or(0); }
    void setAnchorConstant(qreal constant);
    // As tall as the wrapped text plus 8 points, at the root's width.
    int bannerHeight() const;

    // 0 hides it from sight and lets clicks through to what lies beneath.
    qreal alpha() const;
    void setAlpha(qreal alpha);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    Label *m_label;
    std::optional<qreal> m_anchor;
    LoadingPosition m_position;
};
