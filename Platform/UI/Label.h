#pragma once

#include <QLabel>

// A label for text from outside: always plain text, never guessed as rich
// text, so markup in a post or a name shows as written. Zero lines (the
// default) wraps the text onto as many lines as it needs; one line keeps it
// on one line.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);

    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);

private:
    int m_numberOfLines = 0;
};
