/*
 * Lays out a one-row bar of count label, progress bar and buttons, fills in its localized strings,
 * then switches it between idle and uploading. instantiate() builds the widgets first and sets
 * them up second, because the setup uses the buttons without null checks. After that update()
 * drives everything: it stores the text, refreshes the counter, and derives what is enabled or
 * visible from its arguments alone, so calls may come in any order.
 */
#include "TepoUIKit/View/KeyboardInputView.h"

#include "TepoKit/Model/Color.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QStyle>
#include <QTextBoundaryFinder>

namespace {

// Sets both roles because push buttons paint with Button and a plain widget fills itself with
// Window; one helper then serves the bar and its buttons. With no colour the palette stays as it
// was.
void setBackground(QWidget *widget, const std::optional<QColor> &color)
{
    if (!color)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Button, *color);
    palette.setColor(QPalette::Window, *color);
    widget->setPalette(palette);
}

QPushButton *makeButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // With TabFocus a click leaves the keyboard focus where it is, so typing can go on after a
    // button is pressed; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    // Titles stay whole in a narrow window; the progress bar gives way.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

KeyboardInputView *KeyboardInputView::instantiate(QWidget *parent)
{
    auto *bar = new KeyboardInputView(parent);
    bar->buildLayout();
    bar->awakeFromNib();
    return bar;
}

KeyboardInputView::KeyboardInputView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KeyboardInputView"));
}

void KeyboardInputView::buildLayout()
{
    // Widgets are added in reading order, and their creation order is also the default Tab order.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);

    auto *count = new QLabel(this);
    count->setObjectName(QStringLiteral("characterCountLabel"));
    count->setTextFormat(Qt::PlainText);
    count->setMinimumWidth(32);
    setCharacterCountLabel(count);
    layout->addWidget(count);

    auto *progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progressView"));
    // Steps of a tenth of a percent. update() scales by maximum(), so the range can change here
    // alone.
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setMaximumHeight(10);
    progress->setMaximumWidth(160);
    progress->setMinimumWidth(24);
    progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProgressView(progress);
    layout->addWidget(progress);

    auto *cancel = makeButton("cancelButton", this);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel->setFlat(true);
    setCancelButton(cancel);
    layout->addWidget(cancel);

    // Takes up the spare width, keeping Link, Image and Post at the far end even while the cancel
    // button and progress bar are hidden and take no room.
    layout->addStretch(1);

    setLinkButton(makeButton("linkButton", this));
    layout->addWidget(m_linkButton);
    setImageButton(makeButton("imageButton", this));
    layout->addWidget(m_imageButton);
    setPostButton(makeButton("postButton", this));
    layout->addWidget(m_postButton);
}

void KeyboardInputView::awakeFromNib()
{
    setAutoFillBackground(true);
    setBackground(this, Color::accentSuperLight());
    setText(std::nullopt);
    const auto text = [](const char *key) { return TepoUIKitBundle::localizedString(QString::fromLatin1(key)); };
    // Titles from the string table are shown as they are: "&" is no mnemonic.
    const auto title = [&](const char *key) { return text(key).replace(QLatin1Char('&'), QStringLiteral("&&")); };
    m_linkButton->setText(title("KEYBOARDINPUTVIEW_LINKBUTTON_TTILE"));
    m_imageButton->setText(title("KEYBOARDINPUTVIEW_IMAGEBUTTON_TITLE"));
    m_postButton->setText(title("KEYBOARDINPUTVIEW_POSTBUTTON_TITLE"));
    // The navigation bar has a Post of its own: same name, and a description
    // that tells the two apart.
    m_postButton->setAccessibleName(text("KEYBOARDINPUTVIEW_POSTBUTTON_TITLE"));
    m_postButton->setAccessibleDescription(text("KEYBOARDINPUTVIEW_POSTBUTTON_ACCESSIBILITYDESCRIPTION"));
    m_postButton->setToolTip(text("KEYBOARDINPUTVIEW_POSTBUTTON_TOOLTIP"));
    // This button shows only an icon, so the name is all a screen reader has. Names use text()
    // rather than title(), whose doubled "&" only makes sense in a button's caption.
    m_cancelButton->setAccessibleName(text("KEYBOARDINPUTVIEW_CANCELBUTTON_TITLE"));
    m_cancelButton->setToolTip(m_cancelButton->accessibleName());
    // Leaves the bar idle with Post disabled. From here text() holds an empty string rather than
    // nullopt; the counter treats both as no text.
    update(QString(), 0, ImageState::idle());
}

void KeyboardInputView::update(const QString &text, int numberOfImages, const ImageState &imageState)
{
    setText(text);
    if (imageState.isUploading()) {
        m_postButton->setEnabled(false);
        m_imageButton->setEnabled(false);
        m_cancelButton->setVisible(true);
        m_progressView->setVisible(true);
        // A fraction of 0.4567 gives 457 of 1000. The clamp matters because QProgressBar ignores
        // values outside its range: without it, 1.2 would leave the bar at its old position
        // instead of full.
        m_progressView->setValue(
            qRound(qBound(0.0f, imageState.fractionCompleted(), 1.0f) * m_progressView->maximum()));
    } else {
        m_cancelButton->setVisible(false);
        m_progressView->setVisible(false);
        // One image without text is enough to post, and so is text alone. Text is not trimmed, so
        // a single space also enables Post.
        m_postButton->setEnabled(numberOfImages > 0 || !text.isEmpty());
        m_imageButton->setEnabled(true);
    }
}

namespace {

// People count what they see: an emoji with a skin tone, a flag or a
// letter with combining marks is one character.
int graphemeCount(const QString &text)
{
    // The finder starts at position 0 and each step lands on the end of the next cluster, so the
    // steps before -1 are the count: "e", a combining accent and "a" stop at 2 and 3, giving 2.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

// "Hello" gives "5c".
QString KeyboardInputView::characterCount(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QString();
    return QString::number(graphemeCount(*text)) + QLatin1Char('c');
}

QString KeyboardInputView::spokenCharacterCount(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QString();
    const int count = graphemeCount(*text);
    // Only a count of exactly 1 takes the singular string; arg() puts the number into whichever
    // was chosen.
    const char *key = count == 1 ? "KEYBOARDINPUTVIEW_CHARACTERCOUNT_ONE_ACCESSIBILITYLABEL"
                                 : "KEYBOARDINPUTVIEW_CHARACTERCOUNT_ACCESSIBILITYLABEL";
    return TepoUIKitBundle::localizedString(QString::fromLatin1(key)).arg(count);
}

void KeyboardInputView::setText(const std::optional<QString> &text)
{
    m_text = text;
    // The label is held by a QPointer, so this also covers a label not yet connected or already
    // destroyed; the text is kept either way.
    if (m_characterCountLabel) {
        m_characterCountLabel->setText(characterCount(m_text));
        // "26c" is read letter by letter; a screen reader gets the words.
        m_characterCountLabel->setAccessibleName(spokenCharacterCount(m_text));
    }
}

void KeyboardInputView::setPostButton(QPushButton *button)
{
    m_postButton = button;
    setBackground(button, Color::buttonColor());
}

void KeyboardInputView::setLinkButton(QPushButton *button)
{
    m_linkButton = button;
    setBackground(button, Color::buttonColor());
}

void KeyboardInputView::setImageButton(QPushButton *button)
{
    m_imageButton = button;
    setBackground(button, Color::buttonColor());
}

void KeyboardInputView::setCancelButton(QPushButton *button)
{
    // No background colour here, unlike the other buttons: buildLayout() makes this one flat.
    m_cancelButton = button;
}

void KeyboardInputView::setProgressView(QProgressBar *progressView)
{
    m_progressView = progressView;
}

void KeyboardInputView::setCharacterCountLabel(QLabel *label)
{
    m_characterCountLabel = label;
    // WindowText is the role a QLabel draws its text with.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Color::secondaryTextColor());
    label->setPalette(palette);
}
