/*
 * Lays a flat button over the whole row and puts the avatar and both labels inside it, so that a
 * click anywhere on them is a click on the button. The widgets are made once; configure() fills
 * them for each user and prepareForReuse() drops the callback and the image in between.
 */
#include "Tepo/ViewController/UserListRow.h"

#include "Platform/UI/Accessibility.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"

#include <QHBoxLayout>

UserListRow::UserListRow(QWidget *parent) : TableViewCell(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("userListRowButton"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    // A push button keeps a fixed height by default; expanding makes it fill the row.
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(m_button);

    auto *layout = new QHBoxLayout(m_button);
    layout->setContentsMargins(16, 8, 16, 8);
    m_avatar = new ImageView(m_button);
    m_avatar->setFixedSize(avatarSize, avatarSize);
    m_avatar->setContentMode(ImageView::ContentMode::scaleAspectFill);
    // Half the side makes a circle: 40 gives a radius of 20.
    m_avatar->setCornerRadius(avatarSize / 2.0);
    m_avatar->setClipsToBounds(true);
    // Lets the mouse through to the button underneath; the labels need the same.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_avatar, 0, Qt::AlignVCenter);

    const Font fonts;
    m_name = new Label(m_button);
    m_name->setNumberOfLines(1);
    m_name->setFont(fonts.name());
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_username = new Label(m_button);
    m_username->setNumberOfLines(1);
    QFont subheadline = fonts.body();
    // Slightly smaller than the body font: 16 points become 15.
    subheadline.setPointSizeF(subheadline.pointSizeF() * 15.0 / 16.0);
    m_username->setFont(subheadline);
    QPalette palette = m_username->palette();
    palette.setColor(QPalette::WindowText, Color::secondaryTextColor());
    m_username->setPalette(palette);
    m_username->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_name, 0, Qt::AlignVCenter);
    layout->addWidget(m_username, 0, Qt::AlignVCenter);
    layout->addStretch();

    // Reads `pressed` at click time, so the callback can be replaced for each user without
    // connecting again.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (pressed)
            pressed();
    });
}

void UserListRow::configure(const Author &author)
{
    const QString username = author.username.value_or(QString());
    m_name->setText(author.name);
    m_username->setText(username);
    m_avatar->loadImage(author.avatar);
    // The button has no text of its own, so its label is put together here: "Ann" and "ann1" give
    // "Ann, ann1", and without a user name just "Ann".
    Accessibility::setLabel(m_button, username.isEmpty() ? author.name : author.name + QStringLiteral(", ") + username);
}

void UserListRow::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    pressed = nullptr;
    // Cancelled first, so that a load begun for the previous user doesn't fill the emptied avatar.
    m_avatar->cancelImageLoad();
    m_avatar->setImage(QImage());
}
