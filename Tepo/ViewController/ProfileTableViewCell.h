#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/TableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>

// The first row of a profile: avatar, name, "@" user name, web site,
// biography, the follow button and the button with the number of users
// followed. It knows nothing of navigation: its buttons and the avatar run
// the callbacks that ProfileViewConfigurator sets when it fills the row.
class ProfileTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    // Builds the row with its views, as its interface file describes it.
    static ProfileTableViewCell *fromNib();

    ImageView *avatarImageView() const { return m_avatarImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *usernameLabel() const { return m_usernameLabel; }
    QPushButton *profileButton() const { return m_profileButton; }
    QLabel *bioLabel() const { return m_bioLabel; }
    QPushButton *followButton() const { return m_followButton; }
    QPushButton *followingButton() const { return m_followingButton; }
    QWidget *contentContainer() const { return m_contentContainer; }

    std::function<void()> followPressed;
    std::function<void()> followingPressed;
    std::function<void()> profilePressed;
    std::function<void()> avatarPressed;

    // Follow and following buttons shown and off until the row is filled again.
    void prepareForReuse() override;
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

public Q_SLOTS:
    void followButtonPressed();
    void profileButtonPressed();
    void followingButtonPressed();
    void avatarImageViewPressed();

protected:
    explicit ProfileTableViewCell(QWidget *parent = nullptr);
    void awakeFromNib();
    bool event(QEvent *event) override;

private:
    void applyColors();
    void applyFonts();

    QPointer<ImageView> m_avatarImageView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_usernameLabel;
    QPointer<QPushButton> m_profileButton;
    QPointer<QLabel> m_bioLabel;
    QPointer<QPushButton> m_followButton;
    QPointer<QPushButton> m_followingButton;
    QPointer<QWidget> m_contentContainer;
};
