#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "TepoKit/Model/Author.h"

#include <QPointer>
#include <QPushButton>

#include <functional>

// One followed user: a button holding the round avatar, the name and the
// user name as stored (none shows an empty text). The button is what the
// keyboard and a screen reader reach; pressing it calls `pressed`.
class UserListRow : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int avatarSize = 40;

    explicit UserListRow(QWidget *parent = nullptr);

    void configure(const Author &author);
    void prepareForReuse() override;

    std::function<void()> pressed;

    QPushButton *button() const { return m_button; }
    ImageView *avatarView() const { return m_avatar; }
    Label *nameLabel() const { return m_name; }
    Label *usernameLabel() const { return m_username; }

private:
    QPointer<QPushButton> m_button;
    QPointer<ImageView> m_avatar;
    QPointer<Label> m_name;
    QPointer<Label> m_username;
};
