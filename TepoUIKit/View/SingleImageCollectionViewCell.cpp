#include "TepoUIKit/View/SingleImageCollectionViewCell.h"

#include "Platform/Core/DrawingIconEngine.h"
#include "TepoKit/Model/Color.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include <QIcon>
#include <QLabel>

namespace {

constexpr int playIconSize = 48;

// Every picture cell carries the play mark, shown only over a video's still:
// its drawing is parsed and drawn once for all of them (cells are made on
// the interface thread). Made through Qt's engine for scalable files, each
// cell parsed and drew it again, and the first one loaded that engine's
// plug-in, while the first rows were being made.
QPixmap playMark()
{
    static const QIcon icon(new DrawingIconEngine(TepoUIKitBundle::resourcePath(QStringLiteral("videoPlay.svg"))));
    return icon.pixmap(playIconSize, playIconSize);
}

} // namespace

SingleImageCollectionViewCell::SingleImageCollectionViewCell(QWidget *parent) : CollectionViewCell(parent) {}

SingleImageCollectionViewCell *SingleImageCollectionViewCell::fromNib()
{
    auto *cell = new SingleImageCollectionViewCell;
    cell->m_imageView = new ImageView(cell);
    cell->m_imageView->setObjectName(QStringLiteral("imageView"));
    cell->m_imageView->setClipsToBounds(true);
    cell->m_videoPlayImage = new QLabel(cell);
    cell->m_videoPlayImage->setObjectName(QStringLiteral("videoPlayImage"));
    cell->m_videoPlayImage->setPixmap(playMark());
    cell->m_videoPlayImage->setFixedSize(playIconSize, playIconSize);
    cell->m_videoPlayImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    cell->awakeFromNib();
    return cell;
}

void SingleImageCollectionViewCell::awakeFromNib()
{
    m_videoPlayImage->hide();
    m_imageView->setBackgroundColor(Color::accentLight());
}

void SingleImageCollectionViewCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_imageView->setBackgroundColor(Color::accentLight());
    // Without this the old picture would show until the next one is set.
    m_imageView->setImage(QImage());
}

void SingleImageCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    m_imageView->setGeometry(rect());
    // A tile 100 wide puts the icon at (100 - 48) / 2 = 26. In a tile smaller than the icon the
    // offset is negative, and the icon is cut evenly on both sides.
    m_videoPlayImage->move((width() - playIconSize) / 2, (height() - playIconSize) / 2);
}
