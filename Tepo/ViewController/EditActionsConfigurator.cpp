/*
 * Builds a row's menu from what the view model holds at the moment of the call. The row is checked
 * against the model first, then the table is asked for its cell, and only then are entries added.
 * Share, reply and mute go to the item navigator, while the favourite entry goes to the view
 * model.
 */
#include "Tepo/ViewController/EditActionsConfigurator.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/TableView.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/ViewModel/ListViewModel.h"
#include "TepoKit/ViewModel/Symbol.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

#include <QMenu>
#include <QPointer>

namespace {

QIcon symbolImage(const char *name)
{
    // An unknown name, or a symbol without an image, ends as a null icon, so the entry keeps its
    // text.
    const std::optional<Symbol> symbol = Symbols::fromRawValue(QString::fromLatin1(name));
    const std::optional<QIcon> image = symbol ? Symbols::image(*symbol) : std::nullopt;
    return image.value_or(QIcon());
}

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

EditActionsConfigurator::EditActionsConfigurator(std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                                                 std::shared_ptr<ListViewModel> viewModel, QObject *parent)
    : QObject(parent), m_itemNavigator(std::move(itemNavigator)), m_viewModel(std::move(viewModel))
{}

QMenu *EditActionsConfigurator::contextMenu(TableView &tableView, const IndexPath &forRow) const
{
    // The table may ask for a row that a reload has just taken away.
    std::shared_ptr<Item> item;
    // With 5 items, row 5 fails this check, so viewType is not called and item stays null.
    if (forRow.row >= 0 && forRow.row < m_viewModel->numberOfItems())
        item = m_viewModel->viewType(forRow.row).itemValue();
    TableViewCell *cell = item ? tableView.cellForRow(forRow) : nullptr;
    if (!item || !cell)
        return new QMenu(QString());

    auto *menu = new QMenu(QStringLiteral("Main Menu"));
    QPointer<const EditActionsConfigurator> weak(this);
    // If the cell is destroyed while the menu is open, this turns null instead of dangling.
    QPointer<QWidget> sourceView(cell);

    QAction *share = menu->addAction(symbolImage("square.and.arrow.up"), text("EDITACTIONSCONFIGURATOR_SHAREACTION"));
    // With the menu as context, deleting it also drops the connection and the captured post.
    connect(share, &QAction::triggered, menu, [weak, item, sourceView] {
        if (weak)
            weak->m_itemNavigator->share(item, sourceView);
    });
    QAction *reply =
        menu->addAction(symbolImage("arrowshape.turn.up.left"), text("EDITACTIONSCONFIGURATOR_LEADINGEDITACTIONS"));
    connect(reply, &QAction::triggered, menu, [weak, item] {
        if (weak)
            weak->m_itemNavigator->reply(item);
    });
    // Read once, so icon and title agree; an open menu keeps them even if the post changes.
    const bool favorite = item->isFavorite();
    QAction *fave = menu->addAction(symbolImage(favorite ? "heart.fill" : "heart"),
                                    text(favorite ? "EDITACTIONSCONFIGURATOR_FAVORITEACTION_UNFAVORITE"
                                                  : "EDITACTIONSCONFIGURATOR_FAVORITEACTION_FAVORITE"));
    connect(fave, &QAction::triggered, menu, [weak, item] {
        if (weak)
            weak->m_viewModel->toggleFave(item);
    });
    // The title is filled with the name, so a missing or empty one leaves the entry out.
    if (const std::optional<QString> &username = item->author().username; username && !username->isEmpty()) {
        QAction *mute =
            menu->addAction(symbolImage("speaker.slash"), text("EDITACTIONSCONFIGURATOR_MUTEACTION").arg(*username));
        connect(mute, &QAction::triggered, menu, [weak, item] {
            if (weak)
                weak->m_itemNavigator->mute(item->author());
        });
    }
    return menu;
}
