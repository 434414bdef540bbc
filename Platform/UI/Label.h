#pragma once

#include <QLabel>

// A label for text from outside: always plain text, never guessed as rich
// text, so markup in a post or a name shows as written. Zero lines (the
// default) wraps the text onto as many lines as it needs; one line keeps it
// on one line and, when it does not fit, cuts its end with an ellipsis (a
// one-line label can shrink to the ellipsis). Screen readers get the
// whole text.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);

    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // The text as drawn: elided when one line does not hold it.
    QString displayedText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_numberOfLines = 0;
};
