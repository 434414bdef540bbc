#pragma once

#include "Platform/Core/ImageDataProvider.h"
#include "Platform/Core/ImageDownloader.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <memory>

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
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { scaleAspectFill, scaleAspectFit };

    explicit ImageView(QWidget *parent = nullptr);
    ~ImageView() override;

    const QImage &image() const { return m_image; }
    // Shows `image` and stops any load.
    void setImage(const QImage &image);

    void loadImage(const QUrl &url, ImageDownloader *downloader = nullptr);
    void loadImage(const ImageDataProvider &provider, ImageDownloader *downloader = nullptr);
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
    void startLoad(const QString &key, ImageDownloader *downloader,
                   const std::function<std::shared_ptr<ImageDownloader::Task>(ImageDownloader &,
                                                                              ImageDownloader::Completion)> &retrieve);
    void showImage(const QImage &image);

    QImage m_image;
    ContentMode m_contentMode = ContentMode::scaleAspectFill;
    qreal m_cornerRadius = 0;
    bool m_clipsToBounds = false;
    QColor m_backgroundColor;
    quint64 m_token = 0;
    std::shared_ptr<ImageDownloader::Task> m_task;
};
