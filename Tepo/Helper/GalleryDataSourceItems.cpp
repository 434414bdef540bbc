/*
 * Turns the media of a data source into gallery items whose pictures are fetched only when the
 * gallery asks. Each item carries two blocks, one for the full page and one for the grid tile, and
 * they capture the address rather than this object, so an item stays usable after it is gone.
 * Videos and tiles go through the shared ImageDownloader, while a full image is loaded through a
 * URL session, decoded on the media queue and delivered on the main queue. Removal tells the data
 * source's callback first and then stores the shortened list.
 */
#include "Tepo/Helper/GalleryDataSourceItems.h"

#include "TepoUIKit/Helper/VideoThumbnailImageProvider.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/ImageDownloader.h"
#include "Platform/Core/URLSession.h"
#include "Platform/Core/URLSessionDataTask.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A tile's picture fitted inside `pixels`, decoded at that size. Main thread.
template <typename Source>
void fetchThumbnail(const Source &source, QSize pixels, GalleryItem::FetchImageCompletion completion)
{
    ImageDownloader::shared().retrieveImage(source,
                                            ImageDownloader::DrawnSize{pixels, ImageDownloader::DrawnSize::Mode::fit},
                                            [completion = std::move(completion)](Result<QImage> result) {
                                                // On failure the completion is not called at all, so
                                                // a tile must not wait for an answer.
                                                if (result.has_value())
                                                    completion(*result);
                                            });
}

} // namespace

// The session is held as a plain pointer and not owned. Null is allowed and means the shared
// session, chosen when an image is fetched.
GalleryDataSourceItems::GalleryDataSourceItems(std::shared_ptr<GalleryDataSource> dataSource, URLSession *session)
    : m_dataSource(std::move(dataSource)), m_session(session)
{}

std::shared_ptr<GalleryDataSourceItems> GalleryDataSourceItems::make(std::shared_ptr<GalleryDataSource> dataSource)
{
    return std::make_shared<GalleryDataSourceItems>(std::move(dataSource));
}

int GalleryDataSourceItems::itemCount() const
{
    return m_dataSource ? int(m_dataSource->media().size()) : 0;
}

QImage GalleryDataSourceItems::decodeGalleryImage(const QByteArray &data)
{
    // QBuffer needs a QByteArray it can point to for as long as the reader works, hence the local.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is asked before the pixels are decoded, so a huge picture is scaled during reading
    // and not after. The product is taken in 64 bits because 50000 x 50000 is 2,500,000,000, more
    // than a 32-bit int holds.
    if (size.isValid() && qint64(size.width()) * size.height() > largestDecodedPixels) {
        // The root spreads the reduction over both sides and keeps the proportions: a picture of
        // four times the limit gets the factor 0.5, so 8000 x 6000 becomes 4000 x 3000. A side
        // that would round down to 0 is held at 1, since an empty size cannot be drawn.
        const qreal factor = std::sqrt(qreal(largestDecodedPixels) / (qreal(size.width()) * size.height()));
        reader.setScaledSize(QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor))));
    }
    return reader.read();
}

GalleryItem GalleryDataSourceItems::provideGalleryItem(int index) const
{
    // A missing data source or an index out of range gives a default Media instead of reading past
    // the list.
    const Media media =
        m_dataSource && index >= 0 && index < m_dataSource->media().size() ? m_dataSource->media().at(index) : Media{};
    if (media.isVideo) {
        const QUrl url = media.url;
        GalleryItem item = GalleryItem::video(
            [url](GalleryItem::FetchImageCompletion completion) {
                // Answers at once with no picture, then a second time if the still arrives. The
                // completion must therefore accept two calls.
                completion(std::nullopt);
                // The still maker opens only web addresses: a player would
                // open files and shares as readily.
                if (!isWebAddress(url))
                    return;
                const ImageDataProvider provider = ImageDataProvider::from(VideoThumbnailImageProvider(url));
                // The whole still, held by the page while it shows: not kept
                // in the memory the rows' smaller pictures share.
                ImageDownloader::shared().retrieveImage(
                    provider, ImageDownloader::DrawnSize{},
                    [completion](Result<QImage> result) {
                        if (result.has_value())
                            completion(*result);
                    },
                    ImageDownloader::Keep::notInMemory);
            },
            url);
        // The grid's tile: the same still, decoded at the tile's size like a row's.
        item.setFetchThumbnailBlock([url](QSize pixels, GalleryItem::FetchImageCompletion completion) {
            if (isWebAddress(url))
                fetchThumbnail(ImageDataProvider::from(VideoThumbnailImageProvider(url)), pixels,
                               std::move(completion));
        });
        return item;
    }
    const QUrl url = media.url;
    // Copied out so that the block does not capture this object; a session passed in must outlive
    // the items' fetches.
    URLSession *session = m_session;
    GalleryItem item = GalleryItem::image([url, session](GalleryItem::FetchImageCompletion completion) {
        if (!isWebAddress(url))
            return;
        URLRequest request(url, URLRequest::CachePolicy::reloadIgnoringLocalCacheData);
        // Holds the full image to the same download limit as the downloader's own pictures.
        request.maximumBodySize = ImageDownloader::shared().options().maximumDownloadSize;
        URLSession &through = session ? *session : URLSession::shared();
        auto task = through.dataTask(request, [completion](std::optional<QByteArray> data,
                                                           std::optional<HTTPURLResponse> response,
                                                           std::optional<URLError> error) {
            // Any of these ends the fetch without calling the completion: status 404 stops here,
            // 200 goes on.
            if (error || !data || !response || response->statusCode() >= 400)
                return;
            // Decoding a large picture takes time, so it is kept off the main queue; only the
            // finished image returns there.
            DispatchQueue::media().async([completion, bytes = *data] {
                QImage image = decodeGalleryImage(bytes);
                if (image.isNull())
                    return;
                DispatchQueue::main().async([completion, image] { completion(image); });
            });
        });
        task->resume();
    });
    // The grid's tile comes through the rows' downloader: decoded at the
    // tile's size, often from the file the rows already cached.
    item.setFetchThumbnailBlock([url](QSize pixels, GalleryItem::FetchImageCompletion completion) {
        if (isWebAddress(url))
            fetchThumbnail(url, pixels, std::move(completion));
    });
    item.setAccessibleName(media.altText);
    return item;
}

void GalleryDataSourceItems::removeGalleryItem(int index)
{
    if (!m_dataSource || index < 0 || index >= m_dataSource->media().size())
        return;
    // The callback is optional, and it runs while the item is still in the data source's list, so
    // the index it gets still refers to that item.
    if (m_dataSource->removeAtIndex())
        m_dataSource->removeAtIndex()(index);
    QList<Media> media = m_dataSource->media();
    media.removeAt(index);
    m_dataSource->setMedia(media);
}
