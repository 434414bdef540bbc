/*
 * Builds a profile row with an avatar, names, a bio and follow buttons, and passes taps on them to
 * callbacks set by the owner. The factory assembles the widget tree, stores the parts in members,
 * and then applies fonts and colours, which depend on those members. Colours are applied again on
 * reuse and fonts whenever the row is shown, so a long-lived row picks up changed settings. Apart
 * from the two follow button titles, texts and the image are left to whoever fills the row.
 */
#include "Tepo/ViewController/ProfileTableViewCell.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TapGestureRecognizer.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int avatarSize = 72;

// Window and Button are both set so that one helper serves labels, containers and push buttons.
// Without a text colour the widget keeps the one it has, as happens for the cell itself.
void setColors(QWidget *widget, const QColor &background, std::optional<QColor> text = std::nullopt)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Button, background);
    if (text) {
        palette.setColor(QPalette::WindowText, *text);
        palette.setColor(QPalette::ButtonText, *text);
    }
    widget->setPalette(palette);
}

// The button has no parent yet. The caller must add it to a layout, which gives it one once that
// layout belongs to a widget.
QPushButton *button(const QString &name)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ProfileTableViewCell::ProfileTableViewCell(QWidget *parent) : TableViewCell(parent) {}

ProfileTableViewCell *ProfileTableViewCell::fromNib()
{
    auto *cell = new ProfileTableViewCell;
    auto *outer = new QVBoxLayout(cell);
    outer->setContentsMargins(12, 12, 12, 12);

    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("contentContainer"));
    // A plain QWidget does not paint its palette's Window colour by itself, so without this the
    // accent colour from applyColors() would not show.
    container->setAutoFillBackground(true);
    outer->addWidget(container);

    auto *rows = new QVBoxLayout(container);
    rows->setContentsMargins(14, 14, 14, 14);
    rows->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *avatar = new ImageView;
    avatar->setObjectName(QStringLiteral("avatarImageView"));
    avatar->setFixedSize(avatarSize, avatarSize);
    // Half the side length turns the square into a circle: 72 gives a radius of 36. Clipping cuts
    // the image to that shape.
    avatar->setCornerRadius(avatarSize / 2.0);
    avatar->setClipsToBounds(true);
    avatar->setCursor(Qt::PointingHandCursor);
    top->addWidget(avatar, 0, Qt::AlignTop);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = new Label;
    name->setObjectName(QStringLiteral("nameLabel"));
    auto *username = new Label;
    username->setObjectName(QStringLiteral("usernameLabel"));
    auto *profile = button(QStringLiteral("profileButton"));
    profile->setFlat(true);
    profile->setStyleSheet(QStringLiteral("text-align: left; padding: 0;"));
    names->addWidget(name);
    names->addWidget(username);
    names->addWidget(profile, 0, Qt::AlignLeft);
    names->addStretch(1);
    // The stretch gives the names all the width left beside the fixed avatar.
    top->addLayout(names, 1);
    rows->addLayout(top);

    auto *bio = new Label;
    bio->setObjectName(QStringLiteral("bioLabel"));
    rows->addWidget(bio);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *follow = button(QStringLiteral("followButton"));
    auto *following = button(QStringLiteral("followingButton"));
    buttons->addWidget(follow);
    buttons->addWidget(following);
    buttons->addStretch(1);
    rows->addLayout(buttons);

    // These assignments must come before applyFonts() and awakeFromNib(), which dereference the
    // members without a check.
    cell->m_avatarImageView = avatar;
    cell->m_nameLabel = name;
    cell->m_usernameLabel = username;
    cell->m_profileButton = profile;
    cell->m_bioLabel = bio;
    cell->m_followButton = follow;
    cell->m_followingButton = following;
    cell->m_contentContainer = container;
    connect(follow, &QPushButton::clicked, cell, &ProfileTableViewCell::followButtonPressed);
    connect(following, &QPushButton::clicked, cell, &ProfileTableViewCell::followingButtonPressed);
    connect(profile, &QPushButton::clicked, cell, &ProfileTableViewCell::profileButtonPressed);
    cell->applyFonts();
    cell->awakeFromNib();
    return cell;
}

// Runs once per row, from fromNib(). A second call would attach another tap recogniser to the
// avatar and connect it too, which is why reuse calls applyColors() instead.
void ProfileTableViewCell::awakeFromNib()
{
    setAutoFillBackground(true);
    applyColors();
    auto *tap = new TapGestureRecognizer(m_avatarImageView);
    connect(tap, &TapGestureRecognizer::recognized, this, &ProfileTableViewCell::avatarImageViewPressed);
    m_followButton->setText(StringTable::mainTable().text(QStringLiteral("PROFILETABLEVIEWCELL_FOLLOWBUTTON_TITLE")));
    m_followingButton->setText(
        StringTable::mainTable().text(QStringLiteral("PROFILETABLEVIEWCELL_FOLLOWINGBUTTON_TITLE")));
}

// Both buttons come back visible but disabled, so a recycled row cannot trigger a follow action
// until its new owner enables them. The callbacks are not cleared, so filling the row has to
// replace them as well.
void ProfileTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    applyColors();
    m_followButton->show();
    m_followingButton->show();
    m_followButton->setEnabled(false);
    m_followingButton->setEnabled(false);
}

// The profile button is not recoloured here. A new coloured part has to be added to this method to
// follow later colour changes.
void ProfileTableViewCell::applyColors()
{
    setColors(this, Color::backgroundColor());
    setColors(m_contentContainer, Color::accentLight(), Color::textColor());
    for (QLabel *label : {m_usernameLabel.data(), m_nameLabel.data(), m_bioLabel.data()})
        setColors(label, Color::accentLight(), Color::textColor());
    // The button colour is optional. When there is none, the buttons take the row's outer
    // background and still stand out from the accent-coloured container if those two differ.
    const QColor buttonColor = Color::buttonColor().value_or(Color::backgroundColor());
    for (QPushButton *button : {m_followButton.data(), m_followingButton.data()})
        setColors(button, buttonColor, Color::textColor());
}

void ProfileTableViewCell::applyFonts()
{
    // Font() scales with the preferred text size, so reading it again follows it.
    m_nameLabel->setFont(Font().name());
    m_usernameLabel->setFont(Font().username());
    m_bioLabel->setFont(Font().body());
    for (QPushButton *button : {m_profileButton.data(), m_followButton.data(), m_followingButton.data()}) {
        QFont font = button->font();
        // Buttons take over only the point size of the username font and keep their own family and
        // weight, while the labels receive whole fonts.
        font.setPointSizeF(Font().username().pointSizeF());
        button->setFont(font);
    }
}

bool ProfileTableViewCell::event(QEvent *event)
{
    // The list reloads every row after a change of the text size; a row
    // shown again picks up the new sizes.
    if (event->type() == QEvent::Show)
        applyFonts();
    return TableViewCell::event(event);
}

// These empty overrides do not call the base class, so selecting the row changes nothing here. Its
// buttons and avatar respond instead.
void ProfileTableViewCell::setSelected(bool, bool) {}
void ProfileTableViewCell::setHighlighted(bool, bool) {}

void ProfileTableViewCell::followButtonPressed()
{
    // Each callback is tested before use, because an empty std::function would throw. An unset one
    // makes the tap do nothing.
    if (followPressed)
        followPressed();
}

void ProfileTableViewCell::profileButtonPressed()
{
    if (profilePressed)
        profilePressed();
}

void ProfileTableViewCell::followingButtonPressed()
{
    if (followingPressed)
        followingPressed();
}

// Reached through the tap recogniser made in awakeFromNib(), since the avatar is an image view and
// not a button with a clicked signal.
void ProfileTableViewCell::avatarImageViewPressed()
{
    if (avatarPressed)
        avatarPressed();
}
