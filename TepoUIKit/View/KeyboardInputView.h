#pragma once

#include "TepoKit/ViewModel/ImageState.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

// The bar at the bottom of the compose screen: Post, Link and Image, a
// button that cancels a running image upload with the upload's progress
// beside it, and a character counter. It is either idle or uploading, as
// the last update() said; it keeps no other state. Its buttons do nothing
// by themselves: whoever shows the bar connects their clicks.
class KeyboardInputView : public QWidget {
    Q_OBJECT
public:
    // Builds the bar and sets it up (titles, colours, the idle state with
    // no text).
    static KeyboardInputView *instantiate(QWidget *parent = nullptr);

    // The text, number of attached images and upload state to show.
    void update(const QString &text, int numberOfImages, const ImageState &imageState);

    std::optional<QString> text() const { return m_text; }

    QPushButton *postButton() const { return m_postButton; }
    QPushButton *linkButton() const { return m_linkButton; }
    QPushButton *imageButton() const { return m_imageButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QProgressBar *progressView() const { return m_progressView; }
    QLabel *characterCountLabel() const { return m_characterCountLabel; }

    // What the counter shows for `text`: its user-perceived characters
    // followed by "c", or nothing for no text.
    static QString characterCount(const std::optional<QString> &text);
    // The counter in words, its accessible name: "26 characters"; empty
    // with the counter.
    static QString spokenCharacterCount(const std::optional<QString> &text);

private:
    explicit KeyboardInputView(QWidget *parent);
    void buildLayout();
    void awakeFromNib();
    void setText(const std::optional<QString> &text);

    void setPostButton(QPushButton *button);
    void setLinkButton(QPushButton *button);
    void setImageButton(QPushButton *button);
    void setCancelButton(QPushButton *button);
    void setProgressView(QProgressBar *progressView);
    void setCharacterCountLabel(QLabel *label);

    std::optional<QString> m_text;
    QPointer<QPushButton> m_postButton;
    QPointer<QPushButton> m_linkButton;
    QPointer<QPushButton> m_imageButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QProgressBar> m_progressView;
    QPointer<QLabel> m_characterCountLabel;
};
