#pragma once

#include "TepoKit/Model/AttributedString.h"

#include <QTextLayout>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class TapGestureRecognizer;

// Shows a post's display text and turns a tap on it into the URL of the link
// under the pointer, or none. The text is drawn from one QTextLayout and the
// tapped character is found on that same layout, so a tap lands on the
// character drawn under it whatever the alignment and the label's size.
class LinkLabel : public QWidget {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);
    ~LinkLabel() override;

    // Called once per tap with the tapped link's URL, or none off the links.
    std::function<void(std::optional<QUrl>)> didTap;

    // Shows `text`. The first call installs the tap recognizer; later calls
    // only replace the text.
    void setLinkText(const AttributedString &text);
    const std::optional<AttributedString> &attributedText() const { return m_text; }
    TapGestureRecognizer *touchRecognizer() const { return m_touchRecognizer; }

    // 0 shows every line.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // Horizontal placement of each line; the text block is centred vertically
    // when the label is taller than the text.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // The character drawn at `point` (label coordinates): the nearest one of
    // the line under the point, none off every line.
    std::optional<qsizetype> characterIndex(QPointF point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

public Q_SLOTS:
    void didTapText(TapGestureRecognizer *recognizer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        qreal width = -1;
        int lineCount = 0; // lines shown
        qreal height = 0;
    };
    const Laid &laidOut(qreal width) const;
    void invalidate();
    // Where the laid-out text starts inside the label.
    QPointF textOrigin(const Laid &laid) const;

    std::optional<AttributedString> m_text;
    TapGestureRecognizer *m_touchRecognizer = nullptr;
    int m_numberOfLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    // Layouts are kept for the current width, for the unlimited width that
    // gives the natural size, and for one other width that a layout asks
    // about, so that measuring a row and then drawing it lay the text out
    // once at each width instead of again for every question.
    mutable Laid m_laid;
    mutable Laid m_natural;
    mutable Laid m_measure;
};
