#include "TepoKit/ViewModel/ListViewModel.h"

#include "Platform/Core/LoggingCategories.h"
#include "Platform/Core/StringTable.h"
#include "TepoKit/Helper/LoggingCategories.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/MuteFilter.h"
#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/AuthorEndpoints.h"
#include "TepoKit/Network/DiscoveryCategoryStore.h"
#include "TepoKit/Network/ItemEndpoints.h"
#include "TepoKit/Network/URLSessionClient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <string>
#include <utility>

namespace {

const QString lastReadKey = QStringLiteral("lastread_timeline");

bool isDecimal(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Whether post id `a` is older than `b`. The service's ids are decimal
// numbers that grow with time, so they compare as numbers ("999" before
// "1000"), whatever their length; other ids compare by code points.
bool isOlderId(const QString &a, const QString &b)
{
    if (isDecimal(a) && isDecimal(b)) {
        const auto significant = [](const QString &id) {
            qsizetype start = 0;
            while (start + 1 < id.size() && id.at(start) == u'0')
                ++start;
            return QStringView(id).mid(start);
        };
        const QStringView x = significant(a);
        const QStringView y = significant(b);
        if (x.size() != y.size())
            return x.size() < y.size();
        return x < y;
    }
    return a.toStdU32String() < b.toStdU32String();
}

} // namespace

ListViewModel::ListViewModel(ListType type, std::shared_ptr<UserSettings> userSettings,
                             std::shared_ptr<DiscoveryCategoryStore> discoveryMananger, std::shared_ptr<Client> client)
    : m_type(std::move(type)), m_userSettings(userSettings ? std::move(userSettings) : UserSettings::shared()),
      m_discoveryMananger(discoveryMananger ? std::move(discoveryMananger)
                                            : std::make_shared<DiscoveryCategoryStore>(URLSessionClient::shared())),
      m_client(client ? std::move(client) : URLSessionClient::shared()),
      m_supportedLodMoreTypes(m_type.kind() == ListType::Kind::timeline || m_type.kind() == ListType::Kind::mentions ||
                              m_type.kind() == ListType::Kind::favorites),
      m_showLoadMore(m_supportedLodMoreTypes),
      m_discoverySubtitle(StringTable::mainTable().text(QStringLiteral("LISTVIEWMODEL_DISCOVER_SUBTITLE")))
{
    m_rows.appendSections({Section::main});
    QPointer<ListViewModel> self(this);
    m_blacklistChangedObserver = m_userSettings->notificationCenter().addObserver(
        UserSettings::blackListChanged(), QVariant(), [self](const Notification &) {
            if (self)
                self->blackListChanged();
        });
    // A save still waiting for the rows to be drawn when the program quits
    // is started then: the application joins the workers as it goes, and
    // no paint or later turn of the main queue will come.
    if (m_type.kind() == ListType::Kind::timeline && QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &ListViewModel::savePendingHomeTimeline);
}

ListViewModel::~ListViewModel()
{
    m_userSettings->notificationCenter().removeObserver(m_blacklistChangedObserver);
    // The block that would have made the waiting save finds no view model.
    // Once the application object has gone (a cache read let go of as it
    // goes) there are no workers; its quit has made any save by then.
    if (QCoreApplication::instance())
        savePendingHomeTimeline();
}

// Loading

void ListViewModel::load()
{
    if (m_isLoading || showsLoginView())
        return;
    didStartLoading();
    m_isLoading = true;
    if (m_type.kind() == ListType::Kind::timeline)
        readCache();

    const QString token = m_userSettings->token();
    const quint64 muteGeneration = m_muteGeneration;
    QPointer<ListViewModel> self(this);
    m_client->load(pageResource(m_type.resource()), [self, token, muteGeneration](const Result<Page> &result) {
        if (self)
            self->loadAnswered(result, token, muteGeneration);
    });
}

Resource<ListViewModel::Page> ListViewModel::pageResource(const Resource<ItemResponse> &resource)
{
    if (const std::optional<NetworkingError> &error = resource.addressError())
        return Resource<Page>::failing(*error);
    return Resource<Page>(resource.urlRequest, [parse = resource.parse()](const QByteArray &body) {
        Result<ItemResponse> parsed = parse(body);
        if (!parsed)
            return Result<Page>::failure(parsed.error());
        return Result<Page>::success(Page::prepare(std::move(*parsed)));
    });
}

ListViewModel::Page ListViewModel::Page::prepare(ItemResponse response)
{
    auto prepared = std::make_shared<PreparedPosts>();
    prepared->items = ItemList(response.items());
    // A list that was not newest first is sorted by the first merge, even
    // of no posts, as a merge into an empty list sorts its page.
    const ItemList::Change sorted = prepared->items.merge({});
    const ItemList &items = prepared->items;
    QList<ViewType> rows;
    // Room for the trailing load-more row the main thread may add.
    rows.reserve(items.size() + 1);
    appendPostRows(rows, items, 0, items.size());
    prepared->rows.appendSections({Section::main});
    prepared->rows.appendItems(rows);
    // Without copies dropped or posts moved the answer and the list hold the
    // same posts in the same order: one array serves both, so letting the
    // answer go on the main thread lets go of no post.
    if (sorted.removed == 0 && sorted.inserted == 0 && items.size() == response.items().size())
        response = ItemResponse(response.author(), items.items());
    return Page{std::move(response), std::move(prepared)};
}

void ListViewModel::loadFromCache()
{
    if (m_isLoading || m_type.kind() != ListType::Kind::timeline)
        return;
    readCache();
}

void ListViewModel::readCache()
{
    // The read keeps the view model alive until its copy has been applied.
    std::shared_ptr<ListViewModel> keepAlive = weak_from_this().lock();
    QPointer<ListViewModel> self(this);
    const quint64 generation = m_listGeneration;
    const quint64 muteGeneration = m_muteGeneration;
    const QString token = m_userSettings->token();
    Item::allCached([keepAlive, self, generation, muteGeneration, token](std::optional<ItemResponse> cached) {
        if (self)
            self->applyCachedResponse(cached, generation, muteGeneration, token);
    });
}

void ListViewModel::applyCachedResponse(const std::optional<ItemResponse> &cached, quint64 listGeneration,
                                        quint64 muteGeneration, const QString &token)
{
    // A copy read from disk is older than any answer merged since the read
    // began, and than a list emptied for new muted words: it must not undo
    // them, though its older posts may join on below such an answer. While
    // the list's own request is out, a copy only fills an empty list.
    if (listGeneration == m_listGeneration && !(m_isLoading && !m_items.isEmpty())) {
        setItems(cached ? cached->items() : QList<std::shared_ptr<Item>>{});
        m_loadedAuthor = cached ? cached->author() : std::nullopt;
    } else if (cached && muteGeneration == m_muteGeneration && isForCurrentAccount(token)) {
        appendOlderCached(cached->items(), token);
    }
    didFinishLoading(true);
}

void ListViewModel::appendOlderCached(const QList<std::shared_ptr<Item>> &cached, const QString &token)
{
    // The first answer can land before the cached copy has been read (the
    // disk is slower than the service): the copy's posts below the answer's
    // oldest post join on to it as a page further back would, so the list
    // keeps what it showed at the last start, the last-read post included.
    // Posts the answer holds stay the answer's copies.
    if (m_items.isEmpty() || !m_showLoadMore)
        return;
    const QString &oldest = m_items.at(m_items.size() - 1)->id();
    const auto joint = std::find_if(cached.cbegin(), cached.cend(),
                                    [&](const std::shared_ptr<Item> &item) { return item->id() == oldest; });
    if (joint == cached.cend() || joint + 1 == cached.cend())
        return;
    merge(QList<std::shared_ptr<Item>>(joint + 1, cached.cend()));
    saveHomeTimeline(token);
}

void ListViewModel::loadAnswered(const Result<Page> &result, const QString &token, quint64 muteGeneration)
{
    m_isLoading = false;
    const auto pressed = qScopeGuard([this] { loadPressedWhileLoading(); });
    if (!result) {
        didFinishWithError(result.error());
        return;
    }
    if (!isForCurrentAccount(token)) {
        didFinishLoading(false);
        return;
    }
    const ItemResponse &response = result->response;
    const QList<std::shared_ptr<Item>> newItems = currentlyUnmuted(response.items(), muteGeneration);
    applyGapRule(newItems);
    if (response.author())
        m_loadedAuthor = response.author();
    // Words muted since the answer was read leave the prepared posts behind.
    if (muteGeneration != m_muteGeneration || !result->prepared || !takePrepared(*result->prepared))
        merge(newItems);
    didFinishLoading(false);
    saveHomeTimeline(token);
}

void ListViewModel::loadMore(int afterItemAtIndex)
{
    if (afterItemAtIndex > m_items.size() || afterItemAtIndex < 0 || afterItemAtIndex >= m_rows.numberOfItems())
        return;
    const std::shared_ptr<Item> item = m_rows.itemAt(afterItemAtIndex).itemValue();
    if (!item)
        return;
    if (m_isLoading) {
        // One press must bring the page, also while a refresh or another
        // page is out: it is sent when that request ends. The row is kept
        // by its post, since the answer may move it.
        m_pressedWhileLoading = PressedLoadMore{m_rows.itemAt(afterItemAtIndex), m_userSettings->token()};
        return;
    }
    // Rows and posts differ by the profile header and the load-more rows:
    // everything below goes by the post's own position.
    const std::optional<int> position = index(*item);
    if (!position)
        return;
    if (m_type.kind() == ListType::Kind::timeline && *position + 1 < m_items.size())
        setLastRead(m_items.at(*position + 1)->id());
    const bool atEnd = *position == m_items.size() - 1;

    didStartLoading();
    m_isLoading = true;
    const QString token = m_userSettings->token();
    const quint64 muteGeneration = m_muteGeneration;
    QPointer<ListViewModel> self(this);
    m_client->load(ItemEndpoints::resourceBefore(m_type.resource(), *item),
                   [self, atEnd, token, muteGeneration](Result<ItemResponse> result) {
                       if (self)
                           self->loadMoreAnswered(result, atEnd, token, muteGeneration);
                   });
}

void ListViewModel::loadMoreAnswered(const Result<ItemResponse> &result, bool atEnd, const QString &token,
                                     quint64 muteGeneration)
{
    m_isLoading = false;
    const auto pressed = qScopeGuard([this] { loadPressedWhileLoading(); });
    if (!result) {
        didFinishWithError(result.error());
        return;
    }
    if (!isForCurrentAccount(token)) {
        didFinishLoading(false);
        return;
    }
    const QList<std::shared_ptr<Item>> newItems = currentlyUnmuted(result->items(), muteGeneration);
    if (atEnd)
        applyTrailingRule(newItems);
    else
        applyGapRule(newItems);
    merge(newItems);
    didFinishLoading(false);
    saveHomeTimeline(token);
}

void ListViewModel::loadPressedWhileLoading()
{
    if (m_isLoading || !m_pressedWhileLoading)
        return;
    const PressedLoadMore pressed = *std::exchange(m_pressedWhileLoading, std::nullopt);
    if (pressed.token != m_userSettings->token())
        return;
    // Sent only while the pressed row still follows its post: a page that
    // was out for that very row (a second press) has replaced it by posts.
    const std::optional<int> row = m_rows.indexOfItem(pressed.postRow);
    if (row && *row + 1 < m_rows.numberOfItems() && m_rows.itemAt(*row + 1).kind() == ViewType::Kind::loadMore)
        loadMore(*row);
}

QList<std::shared_ptr<Item>> ListViewModel::currentlyUnmuted(const QList<std::shared_ptr<Item>> &items,
                                                             quint64 muteGeneration) const
{
    // The answer was filtered with the words of the moment it was read;
    // words muted since then apply too.
    if (muteGeneration == m_muteGeneration)
        return items;
    return MuteFilter::filtered(items, m_userSettings->blacklist());
}

void ListViewModel::applyGapRule(const QList<std::shared_ptr<Item>> &newItems)
{
    if (m_items.isEmpty() || newItems.isEmpty() || m_items.containsAnyOf(newItems)) {
        m_showLoadMoreInBetween = 0;
        return;
    }
    // Nothing overlapped, so posts may be missing below the new ones: the
    // gap moves down by the posts that arrive above it (counted once each).
    m_showLoadMoreInBetween += ItemList(newItems).size();
}

void ListViewModel::applyTrailingRule(const QList<std::shared_ptr<Item>> &newItems)
{
    m_showLoadMore = !(m_items.isEmpty() || newItems.isEmpty() || m_items.contains(newItems.first()->id()));
}

void ListViewModel::merge(const QList<std::shared_ptr<Item>> &newItems)
{
    ++m_listGeneration;
    if (!changeRows(m_items.merge(newItems)))
        rebuildRows();
}

bool ListViewModel::takePrepared(PreparedPosts &prepared)
{
    if (!m_items.isEmpty() || !rowsFollowPosts() || m_showLoadMoreInBetween > 0)
        return false;
    ++m_listGeneration;
    m_items = std::move(prepared.items);
    // The rows rebuildRows() would make: the posts, then the trailing
    // load-more row. The table the rows keep goes with them, and a row
    // appended at the end keeps it.
    m_rows = std::move(prepared.rows);
    if (showsTrailingLoadMore())
        m_rows.appendItems({ViewType::loadMore(m_items.size() - 1, true)});
    m_rowsHaveInnerLoadMore = false;
    m_spareRows = DataSourceSnapshot();
    m_spareBehind.reset();
    return true;
}

bool ListViewModel::isForCurrentAccount(const QString &requestToken) const
{
    // An answer to a request sent with an account's token belongs to that
    // account: after a sign-out, or a sign-in as someone else, it is dropped.
    return requestToken.isEmpty() || m_userSettings->token() == requestToken;
}

void ListViewModel::saveHomeTimeline(const QString &requestToken)
{
    if (m_type.kind() != ListType::Kind::timeline || requestToken.isEmpty())
        return;
    const bool asked = m_pendingSaveToken.has_value();
    m_pendingSaveToken = requestToken;
    if (asked)
        return;
    QPointer<ListViewModel> self(this);
    afterRowsDrawn([self] {
        if (self)
            self->savePendingHomeTimeline();
    });
}

void ListViewModel::savePendingHomeTimeline()
{
    if (!m_pendingSaveToken)
        return;
    const QString requestToken = *std::exchange(m_pendingSaveToken, std::nullopt);
    // Encoded and written on a worker. The account is checked there again,
    // at the moment of writing, and a sign-out's deletion of the cache drops
    // every save asked for before it.
    Item::saveAllCachedInBackground(ItemResponse(m_loadedAuthor, m_items.items()),
                                    [settings = m_userSettings, requestToken] {
                                        return settings->loggedIn() && settings->token() == requestToken;
                                    });
}

void ListViewModel::setItems(const QList<std::shared_ptr<Item>> &items)
{
    m_items = ItemList(items);
    rebuildRows();
}

void ListViewModel::rebuildRows()
{
    QList<ViewType> rows;
    rows.reserve(m_items.size() + 3);
    if (shouldShowProfileHeader()) {
        if (std::optional<Author> profile = author())
            rows.append(ViewType::author(std::move(*profile)));
    }
    appendPostRows(rows, m_items, 0, m_items.size());
    if (showsTrailingLoadMore())
        rows.append(ViewType::loadMore(m_items.size() - 1, true));
    // The inner row stands between two posts; a gap counted past the last
    // post (the list shrank since) has no place in the list.
    m_rowsHaveInnerLoadMore =
        m_showLoadMoreInBetween > 0 && m_supportedLodMoreTypes && m_showLoadMoreInBetween < m_items.size();
    if (m_rowsHaveInnerLoadMore)
        rows.insert(m_showLoadMoreInBetween, ViewType::loadMore(m_showLoadMoreInBetween));
    if (m_type.kind() == ListType::Kind::conversation)
        std::reverse(rows.begin(), rows.end());
    m_rows = DataSourceSnapshot();
    m_rows.appendSections({Section::main});
    m_rows.appendDistinctItems(rows);
    m_spareRows = DataSourceSnapshot();
    m_spareBehind.reset();
}

bool ListViewModel::showsTrailingLoadMore() const
{
    return m_showLoadMore && !m_items.isEmpty() && m_supportedLodMoreTypes;
}

bool ListViewModel::rowsFollowPosts() const
{
    return !shouldShowProfileHeader() && m_type.kind() != ListType::Kind::conversation;
}

void ListViewModel::appendPostRows(QList<ViewType> &rows, const ItemList &items, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        rows.append(ViewType::item(items.at(i), items.idKey(i)));
}

bool ListViewModel::changeRows(const ItemList::Change &change)
{
    if (!rowsFollowPosts())
        return false;
    const bool innerLoadMore =
        m_showLoadMoreInBetween > 0 && m_supportedLodMoreTypes && m_showLoadMoreInBetween < m_items.size();
    if (innerLoadMore || m_rowsHaveInnerLoadMore)
        return false;
    const int rows = m_rows.numberOfItems();
    const bool hadTrailing = rows > 0 && m_rows.itemAt(rows - 1).isTrailingLoadMore();
    const bool hasTrailing = showsTrailingLoadMore();
    if (rows - (hadTrailing ? 1 : 0) != m_items.size() - change.inserted - change.appended + change.removed)
        return false;

    RowChange row;
    row.removesTrailing = hadTrailing;
    row.removed = int(change.removed);
    row.inserted.reserve(change.inserted);
    appendPostRows(row.inserted, m_items, 0, change.inserted);
    row.appended.reserve(change.appended + 1);
    appendPostRows(row.appended, m_items, m_items.size() - change.appended, m_items.size());
    if (hasTrailing)
        row.appended.append(ViewType::loadMore(m_items.size() - 1, true));

    // The rows before the current ones, brought up to date, or right after
    // a full rebuild, when there are none, a copy of the current ones.
    DataSourceSnapshot next = m_spareBehind ? std::move(m_spareRows) : m_rows;
    if (m_spareBehind)
        apply(*m_spareBehind, next);
    apply(row, next);
    m_spareRows = std::move(m_rows);
    m_rows = std::move(next);
    m_spareBehind = std::move(row);
    return true;
}

void ListViewModel::apply(const RowChange &change, DataSourceSnapshot &rows)
{
    if (change.removesTrailing)
        rows.deleteItems({rows.itemAt(rows.numberOfItems() - 1)});
    if (change.removed > 0) {
        QList<ViewType> first;
        first.reserve(change.removed);
        for (int i = 0; i < change.removed; ++i)
            first.append(rows.itemAt(i));
        rows.deleteItems(first);
    }
    if (!change.inserted.isEmpty()) {
        if (rows.numberOfItems() > 0)
            rows.insertItems(change.inserted, rows.itemAt(0));
        else
            rows.appendItems(change.inserted);
    }
    if (!change.appended.isEmpty())
        rows.appendItems(change.appended);
}

void ListViewModel::blackListChanged()
{
    // The posts the pending save would store may hold the words now muted,
    // and the row a waiting press was for has gone with the list.
    m_pendingSaveToken.reset();
    m_pressedWhileLoading.reset();
    Item::deleteAllCached();
    setLastRead(std::nullopt);
    ++m_muteGeneration;
    ++m_listGeneration;
    setItems({});
    load();
}

// Rows and questions of the screen

ListViewModel::DataSourceSnapshot ListViewModel::snapshot() const
{
    return m_rows;
}

void ListViewModel::applicableSnapshot(const std::function<void(const DataSourceSnapshot &)> &snapshotBlock)
{
    const DataSourceSnapshot rows = snapshot();
    if (m_type.kind() != ListType::Kind::timeline) {
        snapshotBlock(rows);
        return;
    }
    // Rows shown while the snapshot is applied must not move the marker.
    const std::optional<QString> stored =
        hasStoredLastRead() ? std::optional<QString>(m_userSettings->lastread_timeline()) : std::nullopt;
    snapshotBlock(rows);
    setLastRead(stored);
}

std::optional<int> ListViewModel::itemIndex(int forRow) const
{
    if (forRow < 0 || forRow >= m_rows.numberOfItems())
        return std::nullopt;
    const std::shared_ptr<Item> item = m_rows.itemAt(forRow).itemValue();
    return item ? index(*item) : std::nullopt;
}

bool ListViewModel::shouldShowConversationOnClick() const
{
    return m_type.kind() != ListType::Kind::conversation;
}

bool ListViewModel::shouldShowProfileHeader() const
{
    return m_type.kind() == ListType::Kind::user || m_type.kind() == ListType::Kind::username;
}

std::optional<Author> ListViewModel::author() const
{
    switch (m_type.kind()) {
    case ListType::Kind::user:
        return m_loadedAuthor ? m_loadedAuthor : std::optional<Author>(*m_type.userAuthor());
    case ListType::Kind::username:
        if (m_loadedAuthor)
            return m_loadedAuthor;
        if (!m_items.isEmpty())
            return m_items.first()->author();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool ListViewModel::showsLoginView() const
{
    switch (m_type.kind()) {
    case ListType::Kind::discover:
    case ListType::Kind::user:
    case ListType::Kind::discoverCollection:
        return false;
    default:
        return !m_userSettings->loggedIn();
    }
}

bool ListViewModel::barButtonEnabled() const
{
    return m_userSettings->loggedIn();
}

bool ListViewModel::showsDiscoverySections() const
{
    return m_type.kind() == ListType::Kind::discover && !m_discoveryMananger->categories().isEmpty();
}

QList<DiscoveryCategory> ListViewModel::discoveryCategories() const
{
    return m_discoveryMananger->categories();
}

// Single posts, the unread marker and following

QString ListViewModel::faveButtonTitle(const Item &item) const
{
    return StringTable::mainTable().text(item.isFavorite() ? QStringLiteral("LISTVIEWMODEL_UNFAVEBUTTON_TITLE")
                                                           : QStringLiteral("LISTVIEWMODEL_FAVEBUTTON_TITLE"));
}

void ListViewModel::toggleFave(const std::shared_ptr<Item> &item)
{
    if (!item)
        return;
    didStartLoading();
    const bool wasFavorite = item->isFavorite();
    const bool inFavoritesList = m_type.kind() == ListType::Kind::favorites;
    const std::optional<int> position = index(*item);
    const bool removesRow = inFavoritesList && wasFavorite && position;

    const QString token = m_userSettings->token();
    QPointer<ListViewModel> self(this);
    m_client->load(ItemEndpoints::toggleFave(*item),
                   [self, item, wasFavorite, removesRow, token](Result<Empty> result) {
                       if (!self)
                           return;
                       if (result) {
                           self->saveHomeTimeline(token);
                           self->didFinishLoading(false);
                           return;
                       }
                       // Put the post back as it was, unless it was toggled again since,
                       // and let the screen redraw it before it shows the error.
                       if (self->m_type.kind() != ListType::Kind::favorites) {
                           if (item->isFavorite() != wasFavorite)
                               item->setIsFavorite(wasFavorite);
                           self->saveHomeTimeline(token);
                       } else if (removesRow && !self->m_items.contains(item->id())) {
                           self->merge({item});
                       }
                       self->didFinishLoading(false);
                       self->didFinishWithError(result.error());
                   });

    if (!inFavoritesList) {
        item->setIsFavorite(!wasFavorite);
    } else if (removesRow) {
        m_items.remove(*position);
        rebuildRows();
        didFinishLoading(false);
    }
}

std::optional<int> ListViewModel::index(const Item &item) const
{
    if (const std::optional<qsizetype> at = m_items.indexOf(item.id()))
        return int(*at);
    return std::nullopt;
}

void ListViewModel::toggleFollowForLoadedAuthor()
{
    const std::optional<Author> profile = author();
    if (!profile || !profile->isFollowing)
        return;
    const bool wasFollowing = *profile->isFollowing;
    const Resource<Empty> resource =
        wasFollowing ? AuthorEndpoints::unfollowResource(*profile) : AuthorEndpoints::followResource(*profile);
    didStartLoading();
    QPointer<ListViewModel> self(this);
    // The answer is not looked at: success or failure, the header shows the
    // other state once the request has ended, and no error is reported. Each
    // completion applies the copy it kept, in the order the answers arrive.
    m_client->load(resource, [self, kept = *profile, wasFollowing](const Result<Empty> &) {
        if (!self)
            return;
        Author changed = kept;
        changed.isFollowing = !wasFollowing;
        self->m_loadedAuthor = std::move(changed);
        self->rebuildRows();
        self->didFinishLoading(false);
    });
}

std::optional<int> ListViewModel::numberOfUnreadItems() const
{
    if (m_type.kind() != ListType::Kind::timeline)
        return std::nullopt;
    if (const std::optional<qsizetype> at = m_items.indexOf(m_userSettings->lastread_timeline()))
        return int(*at);
    return std::nullopt;
}

void ListViewModel::setLastReadRow(int row)
{
    if (m_type.kind() != ListType::Kind::timeline || row < 0 || row >= m_items.size())
        return;
    const QString id = m_items.at(row)->id();
    const QString stored = m_userSettings->lastread_timeline();
    if (!stored.isEmpty() && id != stored && isOlderId(id, stored))
        return;
    writeConsoleLine(lcViewModel(), QStringLiteral("Update last read row: %1").arg(row));
    setLastRead(id);
}

void ListViewModel::resetScrollPosition()
{
    if (m_type.kind() == ListType::Kind::timeline && !m_items.isEmpty())
        setLastRead(m_items.first()->id());
}

void ListViewModel::resetContent()
{
    for (const std::shared_ptr<Item> &item : m_items.items())
        item->resetContent();
}

bool ListViewModel::hasStoredLastRead() const
{
    return m_userSettings->userDefaults().value(lastReadKey).isValid();
}

void ListViewModel::setLastRead(const std::optional<QString> &id)
{
    m_userSettings->setLastread_timeline(id);
}
