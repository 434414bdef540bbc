/*
 * Copies a post's content into a reusable row and sets the row's callbacks, which pass each tap to
 * the item navigator. The spoken actions take a second path: most call the cell's own
 * accessibility methods, which run those same callbacks, while muting goes straight to the
 * navigator. Callbacks that need the navigator check a weak pointer to the configurator first.
 */
#include "TepoUIKit/View/ItemCellConfigurator.h"

#include "Platform/UI/Accessibility.h"
#include "TepoKit/Model/HTMLContent.h"
#include "TepoKit/Model/Item.h"
#include "TepoUIKit/View/ItemTableViewCell.h"

#include <QPointer>

ItemCellConfigurator::ItemCellConfigurator(std::shared_ptr<ItemNavigatorProtocol> itemNavigator, QObject *parent)
    : QObject(parent), m_itemNavigator(std::move(itemNavigator))
{}

void ItemCellConfigurator::configure(ItemTableViewCell *cell, const std::shared_ptr<Item> &item) const
{
    // With no cell or no post nothing is touched, so a reused cell would keep what it showed
    // before.
    if (!cell || !item)
        return;
    // Every callback holds the configurator weakly and the item strongly.
    QPointer<const ItemCellConfigurator> weak(this);
    const Author &author = item->author();

    cell->avatarImageView()->loadImage(author.avatar,
                                       QSize(ItemTableViewCell::avatarSize, ItemTableViewCell::avatarSize));
    cell->usernameLabel()->setText(author.name);

    const AttributedString &content = item->content();
    cell->attributedLabel()->setLinkText(content);
    // A tap that hits a link brings its URL; a tap elsewhere in the text brings none and opens the
    // conversation.
    cell->attributedLabel()->didTap = [weak, item](const std::optional<QUrl> &url) {
        if (!weak)
            return;
        if (url)
            weak->m_itemNavigator->open(*url);
        else
            weak->m_itemNavigator->openConversation(item);
    };

    cell->setMedia(item->media());
    // The author as it is when the avatar is tapped.
    cell->didTapAvatar = [weak, item] {
        if (weak)
            weak->m_itemNavigator->open(item->author());
    };
    // Hidden on each configuration, so the name line keeps no room for the marker.
    cell->faveView()->hide();
    cell->timeLabel()->setText(item->relativeDateString());
    cell->atUsernameLabel()->setText(QStringLiteral("@") + author.username.value_or(QString()));
    cell->didTapMedia = [weak](const QList<Media> &media, int index) {
        if (weak)
            weak->m_itemNavigator->openMedia(media, index);
    };

    // The links of this configuration's text, not read again at the time of the action.
    const QList<HTMLContent::TextLink> textLinks = HTMLContent::textLinks(content);
    ItemNavigatorProtocol::Links links;
    for (const HTMLContent::TextLink &link : textLinks)
        links.append({link.text, link.url});
    // The cell ends up holding these closures, so they refer to it weakly and find null once it
    // has been deleted.
    QPointer<ItemTableViewCell> sourceView(cell);
    // The links and text are captured by value, so the list shown matches the text this row was
    // filled with.
    cell->didSelectAccessibilityLink = [weak, links, text = content.string(), sourceView] {
        if (weak)
            weak->m_itemNavigator->showLinks(links, text, sourceView);
    };

    Accessibility::setLabel(cell, item->accessibilityContent());

    QList<AccessibilityCustomAction> actions;
    actions.append({author.name + QStringLiteral(", @") + author.username.value_or(QString()), [sourceView] {
                        if (sourceView)
                            sourceView->accessibilityDidTapAvatar();
                    }});
    const qsizetype images = item->htmlContent()->imageLinks().size();
    // The image and link actions are added only when there is something to open, so no action is
    // announced with a count of 0.
    if (images > 0) {
        actions.append({QStringLiteral("Images (%1)").arg(images), [sourceView] {
                            if (sourceView)
                                sourceView->accessibilityDidTapImages();
                        }});
    }
    if (!links.isEmpty()) {
        actions.append({QStringLiteral("Links (%1)").arg(links.size()), [sourceView] {
                            if (sourceView)
                                sourceView->accessibilitySelectLink();
                        }});
    }
    // The title is fixed now, but the author to mute is read from the post when the action runs.
    // An author without a user name gets no such action.
    if (author.username && !author.username->isEmpty()) {
        actions.append({QStringLiteral("Mute @") + *author.username, [weak, item] {
                            if (weak)
                                weak->m_itemNavigator->mute(item->author());
                        }});
    }
    Accessibility::setCustomActions(cell, actions);
}
