/*
 * Fills a profile row in one of two ways. Without a user name or a following count it blanks the
 * texts and the avatar and returns early; otherwise it sets the texts, starts the avatar load and
 * replaces the row's four callbacks. Those run long after configure() has returned, so they keep
 * copies of what they need from the Author. Button state is read from the view model on each call,
 * so a change there shows only after the row is configured again.
 */
#include "Tepo/ViewController/ProfileViewConfigurator.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/ImageView.h"
#include "Tepo/ViewController/ProfileTableViewCell.h"
#include "TepoKit/Model/Author.h"
#include "TepoKit/Model/Media.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

// A title from data shown on a button: "&" stays a character.
QString buttonTitle(QString title)
{
    // Qt takes a single "&" in button text as a shortcut marker, so "a&b" has to be passed as
    // "a&&b" to be shown as "a&b".
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Neither pointer may be null: configure() and the callbacks use them without a check.
ProfileViewConfigurator::ProfileViewConfigurator(std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                                 std::shared_ptr<ListViewModel> viewModel, QObject *parent)
    : QObject(parent), m_itemNavigator(std::move(itemNavigator)), m_viewModel(std::move(viewModel))
{}

void ProfileViewConfigurator::configure(ProfileTableViewCell *cell, const Author &author)
{
    if (!cell)
        return;
    if (!author.username || !author.followingCount) {
        // An author taken from a post: the profile answer is still to come.
        cell->avatarImageView()->cancelImageLoad();
        cell->avatarImageView()->setImage({});
        cell->usernameLabel()->setText(QString());
        cell->nameLabel()->setText(QString());
        cell->bioLabel()->setText(QString());
        cell->followButton()->setText(QString());
        cell->followingButton()->setText(QString());
        cell->profileButton()->setText(QString());
        return;
    }

    QPointer<ProfileViewConfigurator> weak(this);
    cell->nameLabel()->setText(author.name);
    cell->usernameLabel()->setText(QStringLiteral("@") + *author.username);
    cell->avatarImageView()->loadImage(author.avatar);
    cell->profileButton()->setText(author.url ? buttonTitle(author.url->toString()) : QString());
    cell->profilePressed = [weak, url = author.url] {
        if (weak && url)
            weak->m_itemNavigator->open(*url);
    };
    cell->bioLabel()->setText(author.bio.value_or(QString()));

    QPointer<ProfileTableViewCell> weakCell(cell);
    std::shared_ptr<ListViewModel> viewModel = m_viewModel;
    // The button goes off before the toggle. If the toggle led to the row being refilled at once,
    // switching off afterwards would override the state configure() had just set.
    cell->followPressed = [viewModel, weakCell] {
        if (weakCell)
            weakCell->followButton()->setEnabled(false);
        viewModel->toggleFollowForLoadedAuthor();
    };
    cell->followingPressed = [weak, author] {
        if (weak)
            weak->m_itemNavigator->openFollowing(author);
    };
    cell->avatarPressed = [weak, avatar = author.avatar] {
        if (weak)
            weak->m_itemNavigator->openMedia({Media{avatar, false}}, 0);
    };

    cell->followButton()->setHidden(author.isYou);
    // Tests whether a value is present, not whether it is false: unset leaves the title blank,
    // true gives the unfollow title, false the follow title.
    if (!author.isFollowing)
        cell->followButton()->setText(QString());
    else if (*author.isFollowing)
        cell->followButton()->setText(text("PROFILEVIEWCONFIGURATOR_UNFOLLOWBUTTON_TITLE"));
    else
        cell->followButton()->setText(text("PROFILEVIEWCONFIGURATOR_FOLLOWBUTTON_TITLE"));
    // The guard at the top has already returned when the count is unset, so it can be dereferenced
    // here.
    cell->followingButton()->setText(text("PROFILEVIEWCONFIGURATOR_FOLLOWINGBUTTON_TITLE").arg(*author.followingCount));

    const bool enabled = m_viewModel->barButtonEnabled();
    cell->followButton()->setEnabled(enabled);
    cell->followingButton()->setEnabled(enabled);
}
