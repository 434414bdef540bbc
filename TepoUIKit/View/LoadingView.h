#pragma once

#include "Platform/UI/Label.h"
#include "TepoUIKit/Helper/LoadingPosition.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

// One message banner: bold text, wrapped and centred, 4 points inside a
// coloured strip as wide as the screen, with an optional button at its end.
// The text is white, or near-black where the strip's colour is too light for
// white to read.
// It sits on the screen's root view with its top (or bottom) edge tied to the
// top (or bottom) of the safe area, the root view's contents rectangle; the
// anchor's constant moves it off that edge, which is how it slides in and
// out.
//
// Placed over the root view, it covers what lies beneath; placed in the root
// view's layout (attach with `takesSpace`), it is a row of its own and what
// lies beneath moves aside as it slides in, so it never hides a text.
//
// Screen readers meet it as an alert (spoken when it appears) or, for
// progress, as a status line, named by its text.
class LoadingView : public QWidget {
    Q_OBJECT
public:
    enum class Announcement { alert, status };

    LoadingView(const QString &text, const QColor &color, LoadingPosition position,
                Announcement announcement = Announcement::alert);

    QLabel *label() const { return m_label; }
    LoadingPosition position() const { return m_position; }
    Announcement announcement() const { return m_announcement; }
    QString text() const { return m_label->text(); }

    // A button at the banner's end; null until setAction.
    QPushButton *actionButton() const { return m_actionButton; }
    void setAction(const QString &title, std::function<void()> handler);

    // Puts the banner on `root`, spanning its width, and keeps it placed
    // there as `root` is resized. With `takesSpace` and a box layout on
    // `root` it goes into that layout, first (top) or last (bottom).
    void attach(QWidget *root, bool takesSpace = false);
    bool takesSpace() const { return m_takesSpace; }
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
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void layoutContents();
    int labelWidth(int bannerWidth) const;

    Label *m_label;
    QPointer<QPushButton> m_actionButton;
    std::optional<qreal> m_anchor;
    LoadingPosition m_position;
    Announcement m_announcement;
    bool m_takesSpace = false;
};
