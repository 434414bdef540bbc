#pragma once

#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/ImageDownloader.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// Shows one image, filling its bounds (cropping the overflow) or fitting
// inside them, over an optional background colour, with rounded corners
// when asked.
//
// loadImage() fetches through an ImageDownloader. Each load carries a token:
// a new load, setImage() or cancelImageLoad() cancels the one before, and
// an answer whose token is no longer current is dropped, so a reused view
// never shows an older image, however late that answer comes. An image in
// the memory cache shows at once; otherwise the view is empty until the
// answer. A failed load leaves it empty.
//
// Pictures are decoded at the size they are drawn: the drawn size given to
// loadImage() in points, else the view's own size once it has been given
// one, times the device pixel ratio, rounded up to whole steps of 16 pixels
// so that a slight resize still finds its picture in the cache. A view with
// no size yet gets the picture at full size. When the view grows past the
// picture it has (a wider window, a screen of a higher ratio), it loads it
// again at the new size, showing the smaller one meanwhile.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { scaleAspectFill, scaleAspectFit };

    explicit ImageView(QWidget *parent = nullptr);
    ~ImageView() override;

    const QImage &image() const { return m_image; }
    // Shows `image` and stops any load.
    void setImage(const QImage &image);

    void loadImage(const QUrl &url, ImageDownloader *downloader = nullptr) { loadImage(url, QSize(), downloader); }
    void loadImage(const ImageDataProvider &provider, ImageDownloader *downloader = nullptr)
    {
        loadImage(provider, QSize(), downloader);
    }
    void loadImage(const QUrl &url, QSize drawnSize, ImageDownloader *downloader = nullptr);
    void loadImage(const ImageDataProvider &provider, QSize drawnSize, ImageDownloader *downloader = nullptr);
    void cancelImageLoad();
    bool isLoading() const { return m_task != nullptr; }

    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    // With rounded corners, whether the image is cut to them (the background always is).
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    QSize sizeHint() const override;

Q_SIGNALS:
    // After every change of the image, also to none.
    void imageChanged();
    // A load ended without an image (not sent for a load that was replaced).
    void imageLoadFailed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    using Retrieve = std::function<std::shared_ptr<ImageDownloader::Task>(
        ImageDownloader &, const ImageDownloader::DrawnSize &, ImageDownloader::Completion)>;
    // The device pixels for `points` (or the view's size) in the content mode.
    ImageDownloader::DrawnSize drawnPixels(QSize points) const;
    void startLoad(const QString &key, QPointer<ImageDownloader> downloader, const ImageDownloader::DrawnSize &size,
                   Retrieve retrieve, bool keepShown);
    // The view now draws larger than the picture it loaded, and the source
    // has more pixels to give.
    bool needsLargerImage() const;
    void reloadIfGrown();
    void showImage(const QImage &image);

    QImage m_image;
    ContentMode m_contentMode = ContentMode::scaleAspectFill;
    qreal m_cornerRadius = 0;
    bool m_clipsToBounds = false;
    QColor m_backgroundColor;
    quint64 m_token = 0;
    std::shared_ptr<ImageDownloader::Task> m_task;
    // What the current image was loaded from, to load it again larger.
    struct Source {
        QString key;
        QPointer<ImageDownloader> downloader;
        ImageDownloader::DrawnSize size;
        Retrieve retrieve;
    };
    std::optional<Source> m_source;
    bool m_reloadQueued = false;
};
