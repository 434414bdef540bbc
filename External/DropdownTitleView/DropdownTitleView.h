#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointer>

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A navigation-bar title that can be clicked: a bold first line, an
// optional smaller second line and a small downward chevron, centred in
// the room it gets. The labels shrink their font to fit down to three
// quarters of its size and then cut the start of the text. While pressed
// the content dims to half. It is one button for screen readers, read out
// by its accessibility label or else its title; `clicked` tells a press.
class DropdownTitleView : public QAbstractButton {
    Q_OBJECT
public:
    DropdownTitleView();

    void configure(const QString &title, const std::optional<QString> &subtitle = std::nullopt,
                   bool chevronEnabled = true, const std::optional<QString> &accessibilityLabel = std::nullopt,
                   const std::optional<QString> &accessibilityHint = std::nullopt);

    // The opacity of the labels and the chevron, at once.
    void fadeControls(qreal alpha);

    std::optional<QColor> chevronTintColor() const { return m_chevronTint; }
    void setChevronTintColor(const std::optional<QColor> &color);
    QFont titleFont() const;
    void setTitleFont(const QFont &font);
    QColor titleColor() const;
    void setTitleColor(const QColor &color);
    QFont subtitleFont() const;
    void setSubtitleFont(const QFont &font);
    QColor subtitleColor() const;
    void setSubtitleColor(const QColor &color);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subtitleLabel() const { return m_subtitleLabel; }
    QLabel *chevron() const { return m_chevron; }
    qreal controlsAlpha() const { return m_alpha; }

    QSize sizeThatFits(const QSize &size) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The small downward chevron, drawn in `color`.
    static QPixmap chevronImage(const QColor &color, qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateChevron();
    void fitLabels();

    QLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QLabel *m_chevron;
    QWidget *m_horizontalStackView;
    QWidget *m_verticalStackView;
    QString m_title;
    QString m_subtitle;
    QFont m_titleFont;
    QFont m_subtitleFont;
    std::optional<QColor> m_chevronTint;
    qreal m_alpha = 1.0;
};
