#pragma once

#include "Platform/Core/AnyError.h"
#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Snapshot.h"
#include "TepoKit/Model/Author.h"
#include "TepoKit/Model/DiscoveryCategory.h"
#include "TepoKit/Model/ItemResponse.h"
#include "TepoKit/ViewModel/ItemList.h"
#include "TepoKit/ViewModel/ListType.h"
#include "TepoKit/ViewModel/ViewType.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Client;
class DiscoveryCategoryStore;
class Item;
class UserSettings;

// The logic of every list screen: loads its kind's posts through a Client,
// shows the cached home timeline, merges answers (one post per id, newest
// first), marks a gap between new and old posts with a load-more row, pages
// back, keeps the unread marker of the home timeline, and toggles favourites
// and follows. Main thread only; answers arrive through the main queue.
//
// Made with std::make_shared (a pending cache read keeps it alive); network
// answers hold it weakly and are dropped once it has gone. `load` and
// `loadFromCache` are slots, so a refresh control can be connected to them.
class ListViewModel : public QObject, public std::enable_shared_from_this<ListViewModel> {
    Q_OBJECT
public:
    using ListType = ::ListType;
    using ViewType = ::ViewType;
    enum class Section { main };
    using DataSourceSnapshot = Snapshot<Section, ViewType>;

    // Null arguments take the defaults: a category store of its own over the
    // shared session (it reads the cached categories), the shared session.
    explicit ListViewModel(ListType type, std::shared_ptr<UserSettings> userSettings = {},
                           std::shared_ptr<DiscoveryCategoryStore> discoveryMananger = {},
                           std::shared_ptr<Client> client = {});
    ~ListViewModel() override;

    // Set by the screen; always called on the main thread. didFinishLoading
    // gets true when the rows came from the cache; the rows are rebuilt when
    // it runs. didFinishWithError is called instead when a request failed.
    std::function<void()> didStartLoading = [] {};
    std::function<void(bool)> didFinishLoading = [](bool) {};
    std::function<void(const AnyError &)> didFinishWithError = [](const AnyError &) {};
    // Set by the screen: runs the block once the rows it took last have been
    // drawn, or soon when they will not be. The home timeline's cache is
    // stored then, so its copy and its worker stay off the road to the rows.
    // By default the block runs on a later turn of the main queue.
    std::function<void(std::function<void()>)> afterRowsDrawn = [](std::function<void()> block) {
        DispatchQueue::main().async(std::move(block));
    };

    const ListType &type() const { return m_type; }

public Q_SLOTS:
    // Loads the first page and merges it in; for the home timeline also
    // applies the cached copy. Does nothing while a list request runs or
    // while the sign-in prompt is due.
    void load();
    // The cached home timeline, read in the background; nothing for other
    // kinds or while a list request runs.
    void loadFromCache();

public:
    bool shouldShowConversationOnClick() const;
    // Pages in the posts older than the post in row `afterItemAtIndex` (the
    // screen passes the row above the pressed load-more row). Does nothing
    // when that row is not a post. Pressed while a list request runs, the
    // press is kept and sent once that request has ended, when the post is
    // still followed by a load-more row.
    void loadMore(int afterItemAtIndex);
    // The rows as a snapshot with the one section `main`, handed to the block
    // at once; whatever the block does to the last-read marker is undone.
    void applicableSnapshot(const std::function<void(const DataSourceSnapshot &)> &snapshotBlock);
    DataSourceSnapshot snapshot() const;

    // True while the list holds no posts.
    bool shouldLoad() const { return m_items.isEmpty(); }
    int numberOfItems() const { return m_rows.numberOfItems(); }
    // `forRow` must be below numberOfItems().
    const ViewType &viewType(int forRow) const { return m_rows.itemAt(forRow); }
    // The position among the posts of the post in that row; none for other rows.
    std::optional<int> itemIndex(int forRow) const;
    const QList<std::shared_ptr<Item>> &items() const { return m_items.items(); }

    bool shouldShowProfileHeader() const;
    // The profile's author: for `user` the loaded one or the kind's own; for
    // `username` the loaded one or the first post's; none otherwise.
    std::optional<Author> author() const;
    QString title() const { return m_type.title(); }
    std::optional<QIcon> icon() const { return m_type.image(); }

    QString faveButtonTitle(const Item &item) const;
    // Sends the favourite on or off and shows the change at once (in the
    // favourites list a favourite is removed). A failed request puts the post
    // back as it was and reports the error.
    void toggleFave(const std::shared_ptr<Item> &item);
    // The position of the first post with the item's id.
    std::optional<int> index(const Item &item) const;
    // Follows or unfollows the profile's author, once its follow state is
    // known; once the request has ended, whatever its outcome, the header
    // shows the other state.
    void toggleFollowForLoadedAuthor();

    // Home timeline only: how many posts lie above the last-read one.
    std::optional<int> numberOfUnreadItems() const;
    // Home timeline only: marks the post at position `row` of the posts as
    // read, unless that would move the marker to an older post.
    void setLastReadRow(int row);
    void resetScrollPosition();
    // Builds every post's display text anew (after a text-size change).
    void resetContent();

    bool showsDiscoverySections() const;
    QList<DiscoveryCategory> discoveryCategories() const;
    bool showsLoginView() const;
    bool barButtonEnabled() const;
    const QString &discoverySubtitle() const { return m_discoverySubtitle; }

private:
    // The answer to the list's first-page request as the client's queue
    // reads it: the answer, and its posts made ready there, off the main
    // thread, as a merge into an empty list would leave them (one per id,
    // newest first, with their rows), so that a list still empty when the
    // answer arrives takes them whole instead of building them post by post.
    struct PreparedPosts {
        ItemList items;
        DataSourceSnapshot rows;
    };
    struct Page {
        ItemResponse response;
        // Shared, so the copies the answer makes on its way are cheap; taken
        // by the view model that asked for it.
        std::shared_ptr<PreparedPosts> prepared;
        static Page prepare(ItemResponse response);
    };
    static Resource<Page> pageResource(const Resource<ItemResponse> &resource);

    void applyCachedResponse(const std::optional<ItemResponse> &cached, quint64 listGeneration, quint64 muteGeneration,
                             const QString &token);
    void appendOlderCached(const QList<std::shared_ptr<Item>> &cached, const QString &token);
    void readCache();
    void loadAnswered(const Result<Page> &result, const QString &token, quint64 muteGeneration);
    void loadMoreAnswered(const Result<ItemResponse> &result, bool atEnd, const QString &token, quint64 muteGeneration);
    void loadPressedWhileLoading();
    QList<std::shared_ptr<Item>> currentlyUnmuted(const QList<std::shared_ptr<Item>> &items,
                                                  quint64 muteGeneration) const;
    void applyGapRule(const QList<std::shared_ptr<Item>> &newItems);
    void applyTrailingRule(const QList<std::shared_ptr<Item>> &newItems);
    void merge(const QList<std::shared_ptr<Item>> &newItems);
    // Takes the prepared posts and rows when the list is empty and its rows
    // are the posts and the trailing load-more row alone; false otherwise.
    bool takePrepared(PreparedPosts &prepared);
    bool isForCurrentAccount(const QString &requestToken) const;
    // Asks for the home timeline to be stored once the rows are drawn (see
    // afterRowsDrawn); saves asked for meanwhile are made once, of the list
    // as it is then.
    void saveHomeTimeline(const QString &requestToken);
    void savePendingHomeTimeline();
    void setItems(const QList<std::shared_ptr<Item>> &items);
    void rebuildRows();
    // Whether the rows end in the load-more row that pages back.
    bool showsTrailingLoadMore() const;
    // Whether the rows are the posts in their order, with no profile header
    // before them and not turned round.
    bool rowsFollowPosts() const;
    // Appends one row for each of the posts from `from` up to `to`.
    static void appendPostRows(QList<ViewType> &rows, const ItemList &items, qsizetype from, qsizetype to);
    // What changed in the rows of a list without a profile header, inner
    // load-more row or reversed order when a merge changed the top and the
    // end of its posts: the first `removed` rows gave way to `inserted`, and
    // rows were added at the end; the trailing load-more row, when there was
    // one, went first, and the one there is now comes last.
    struct RowChange {
        bool removesTrailing = false;
        int removed = 0;
        QList<ViewType> inserted;
        QList<ViewType> appended;
    };
    static void apply(const RowChange &change, DataSourceSnapshot &rows);
    bool changeRows(const ItemList::Change &change);
    void blackListChanged();
    bool hasStoredLastRead() const;
    void setLastRead(const std::optional<QString> &id);

    // One post per id, newest first once merged.
    ItemList m_items;
    std::optional<Author> m_loadedAuthor;
    const ListType m_type;
    const std::shared_ptr<UserSettings> m_userSettings;
    const std::shared_ptr<DiscoveryCategoryStore> m_discoveryMananger;
    const std::shared_ptr<Client> m_client;
    NotificationCenter::ObserverToken m_blacklistChangedObserver;
    bool m_isLoading = false;
    const bool m_supportedLodMoreTypes;
    bool m_showLoadMore;
    qint64 m_showLoadMoreInBetween = 0;
    const QString m_discoverySubtitle;
    // The rows, as the snapshot handed to the screen. The screen keeps the
    // one it was handed until it takes the next, so the rows before those
    // are kept too, with the changes made since, and brought up to date for
    // the next change: each change then costs by the posts it changed, not
    // by a copy of every row.
    DataSourceSnapshot m_rows;
    DataSourceSnapshot m_spareRows;
    std::optional<RowChange> m_spareBehind;
    bool m_rowsHaveInnerLoadMore = false;
    // Counts the changes of the posts that a cached copy read earlier must not undo.
    quint64 m_listGeneration = 0;
    // Counts the changes of the muted words.
    quint64 m_muteGeneration = 0;
    // The token of the save asked for and not made yet.
    std::optional<QString> m_pendingSaveToken;
    // A load-more press that came while a list request ran: the row of the
    // post above the pressed row, and the account it was pressed for.
    struct PressedLoadMore {
        ViewType postRow;
        QString token;
    };
    std::optional<PressedLoadMore> m_pressedWhileLoading;
};
