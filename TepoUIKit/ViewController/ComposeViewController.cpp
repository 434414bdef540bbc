/*
 * Connects a text editor, a reply row, an image strip and a button bar to a view model. The text
 * lives in the editor, the images and the upload state in the view model; changes to them lead to
 * updateKeyboardInputView(), which redraws the bar and sets the Post buttons. The constructor
 * makes the bar and the navigation buttons, loadView() the widgets, and viewDidLoad() fills them,
 * so code that can run earlier has to cope without a text view. Callbacks hold the screen through
 * a QPointer, as they may come after it is gone.
 */
#include "TepoUIKit/ViewController/ComposeViewController.h"

#include "External/Dequeueable/CollectionViewDequeueable.h"
#include "External/Dequeueable/TableViewDequeueable.h"
#include "Platform/Core/DispatchQueue.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/PreferredTextSize.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoKit/ViewModel/GalleryDataSource.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"
#include "TepoUIKit/View/ItemCellConfigurator.h"
#include "TepoUIKit/View/ItemTableViewCell.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/View/KeyboardLayoutGuide.h"
#include "TepoUIKit/View/SingleImageCollectionViewCell.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeDatabase>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return TepoUIKitBundle::localizedString(QString::fromLatin1(key));
}

// A plain widget does not paint its palette's background by itself, hence the automatic fill.
void setColors(QWidget *widget, QPalette::ColorRole background, const QColor &backgroundColor)
{
    QPalette palette = widget->palette();
    palette.setColor(background, backgroundColor);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// What a drop carries that can be read as images: the image itself when an
// application hands one over, else its local files. Anything else (text, a
// web address, a file that is no image) counts as an item that is not one.
struct DropItems {
    int count = 0;
    // Stays false for an empty drop, so no items never pass as images.
    bool allImages = false;
};

bool isImageFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    // Decides without decoding. A file can pass here and still fail to read later, which
    // loadImages() reports as a null image.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.toLocalFile());
    return type.name().startsWith(QLatin1String("image/"));
}

DropItems dropItems(const QMimeData *mimeData)
{
    if (!mimeData)
        return {};
    // An image with no address or with one gives 1 item, all images. An image with three addresses
    // gives 3 items that do not count as images, as the one image cannot stand for all of them.
    const QList<QUrl> urls = mimeData->hasUrls() ? mimeData->urls() : QList<QUrl>();
    // An application handing over an image may name where it came from
    // too: still one item.
    if (mimeData->hasImage())
        return {int(qMax<qsizetype>(1, urls.size())), urls.size() <= 1};
    // One other file spoils the whole drop: two pictures and a document give 3 and false, the two
    // pictures alone 2 and true.
    if (!urls.isEmpty())
        return {int(urls.size()), std::all_of(urls.begin(), urls.end(), isImageFile)};
    if (!mimeData->formats().isEmpty())
        return {1, false};
    return {};
}

// Reads the drop's images; an item that does not read as one gives a null
// image in its place.
QList<QImage> loadImages(const QList<QUrl> &files, const QImage &given)
{
    if (!given.isNull())
        return {given};
    QList<QImage> images;
    for (const QUrl &file : files) {
        QImageReader reader(file.toLocalFile());
        // Applies the orientation stored in the file; without it a photo taken sideways would be
        // uploaded lying on its side.
        reader.setAutoTransform(true);
        images.append(reader.read());
    }
    return images;
}

} // namespace

ComposeViewController::ComposeViewController(std::shared_ptr<ComposeViewModel> viewModel,
                                             std::shared_ptr<ComposeNavigatorProtocol> composeNavigator,
                                             std::shared_ptr<ItemNavigatorProtocol> itemNavigator)
    : m_viewModel(std::move(viewModel)), m_composeNavigator(std::move(composeNavigator)),
      m_itemNavigator(std::move(itemNavigator))
{
    // Made before the view, because its buttons are connected below and the view model may report
    // changes before the view is loaded. It has no parent until viewDidLoad() adds it to the
    // root's layout.
    m_keyboardInputView = KeyboardInputView::instantiate();
    setTitle(text("COMPOSEVIEWCONTROLLER_TITLE"));

    m_cancelButton = new BarButtonItem(text("COMPOSEVIEWCONTROLLER_CANCELBUTTON_TITLE"), this);
    m_cancelButton->action()->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &BarButtonItem::triggered, this, &ComposeViewController::cancel);
    // Post is offered twice, here and on the bar. Both lead to post(), and
    // updateKeyboardInputView() keeps both enabled or disabled.
    m_postButtonItem = new BarButtonItem(text("KEYBOARDINPUTVIEW_POSTBUTTON_TITLE"), this);
    m_postButtonItem->action()->setObjectName(QStringLiteral("postButton"));
    connect(m_postButtonItem, &BarButtonItem::triggered, this, &ComposeViewController::post);

    connect(m_keyboardInputView->postButton(), &QPushButton::clicked, this, &ComposeViewController::post);
    connect(m_keyboardInputView->linkButton(), &QPushButton::clicked, this, &ComposeViewController::insertLink);
    connect(m_keyboardInputView->imageButton(), &QPushButton::clicked, this, &ComposeViewController::insertImage);
    connect(m_keyboardInputView->cancelButton(), &QPushButton::clicked, this, &ComposeViewController::canelImageUpload);

    QPointer<ComposeViewController> self(this);
    m_viewModel->didUpdateImages = [self] {
        if (self)
            self->imagesChanged();
    };
    // The state handed over is not needed: the view model's current one is read.
    m_viewModel->didChangeImageState = [self](ImageState) {
        if (self)
            self->updateKeyboardInputView();
    };
    m_viewModel->didFailImageUpload = [self](const AnyError &error) {
        if (self)
            self->showError(error, LoadingPosition::top);
    };

    navigationItem()->setLeftBarButtonItem(m_cancelButton);
    navigationItem()->setRightBarButtonItem(m_postButtonItem);
    // There is no text view yet, so canPost() goes by the start text.
    m_postButtonItem->setEnabled(canPost());

    m_textSizeObserver = NotificationCenter::defaultCenter().addObserver(PreferredTextSize::notificationName, {},
                                                                         [self](const Notification &) {
                                                                             // Restyling touches widgets, so it is moved to the
                                                                             // main queue whatever thread posts the notification,
                                                                             // and the screen is checked only there.
                                                                             DispatchQueue::main().async([self] {
                                                                                 if (self)
                                                                                     self->styleTextView();
                                                                             });
                                                                         });
}

// The guide is dropped before the members and the base class go, so it takes its event filter and
// its strip off the view while the rest of the screen still stands.
ComposeViewController::~ComposeViewController()
{
    // The callbacks hold this screen weakly; they are left to a view model
    // that may outlive it and then find no screen.
    m_layoutGuide.reset();
    // The bar is ours until the view takes it.
    if (m_keyboardInputView && !m_keyboardInputView->parent())
        delete m_keyboardInputView;
}

void ComposeViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("ComposeViewController"));
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);

    auto *scroll = new QScrollArea(root);
    scroll->setObjectName(QStringLiteral("scrollView"));
    // The content follows the scroll area's width, so the text wraps instead of running off
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView = scroll;
    // The stretch gives the scroll area all the height that the bar, added later with a fixed
    // height, leaves over.
    rootLayout->addWidget(scroll, 1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("contentView"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);

    auto *header = new QLabel(content);
    header->setObjectName(QStringLiteral("tableViewHeader"));
    header->setTextFormat(Qt::PlainText);
    header->setContentsMargins(16, 8, 16, 4);
    m_tableViewHeader = header;
    layout->addWidget(header);

    auto *table = new TableView(content);
    table->setObjectName(QStringLiteral("tableView"));
    // The table does not scroll on its own: fitReplyRow() makes it as tall as its row, and it
    // moves with the text in the outer scroll view.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFrameShape(QFrame::NoFrame);
    table->setAccessibleName(text("COMPOSEVIEWCONTROLLER_REPLY_ACCESSIBILITYLABEL"));
    layout->addWidget(table);
    setTableView(table);

    auto *textView = new QPlainTextEdit(content);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumHeight(120);
    textView->setFrameShape(QFrame::NoFrame);
    textView->document()->setDocumentMargin(12);
    // Tab and Shift+Tab move on to the images and the buttons; no key types
    // a tab character into a post.
    textView->setTabChangesFocus(true);
    textView->setAccessibleName(text("COMPOSEVIEWCONTROLLER_TEXTVIEW_ACCESSIBILITYLABEL"));
    // The only stretching part of the column, so the editor takes the spare height on a large
    // screen and keeps its 120 points on a small one.
    layout->addWidget(textView, 1);
    setTextView(textView);

    CollectionViewFlowLayout flow;
    flow.scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
    // Tiles as tall as the strip leave room for one row, which scrolls sideways.
    flow.itemSize = QSizeF(imageStripHeight, imageStripHeight);
    flow.minimumLineSpacing = 8;
    flow.minimumInteritemSpacing = 8;
    flow.sectionInset = QMarginsF(12, 0, 12, 0);
    auto *strip = new CollectionView(content);
    strip->setObjectName(QStringLiteral("imageCollectionView"));
    strip->setLayout(flow);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setAccessibleName(text("COMPOSEVIEWCONTROLLER_IMAGES_ACCESSIBILITYLABEL"));
    layout->addWidget(strip);
    setImageCollectionView(strip);

    // Handed over once its column is complete; the scroll area owns it from here on.
    scroll->setWidget(content);
    setView(root);
}

void ComposeViewController::viewDidLoad()
{
    QWidget *root = view();
    setColors(root, QPalette::Window, Color::backgroundColor());
    // Content and viewport stay unpainted, so the root's background shows through them.
    m_scrollView->widget()->setAutoFillBackground(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    const QString startText = m_viewModel->startText();
    // The editor's textChanged is already connected, so this can run updateKeyboardInputView()
    // before the rest of this method.
    m_textView->setPlainText(startText);
    // Typing goes on after the start text, not in front of it.
    m_textView->moveCursor(QTextCursor::End);

    // The guide raises the root's bottom contents margin, and the root's layout stays inside it.
    // The bar and the text therefore rise together without a constraint of their own.
    m_layoutGuide = std::make_unique<KeyboardLayoutGuide>(root, NotificationCenter::defaultCenter());

    layoutReplyRow();
    layoutImageStrip();

    m_keyboardInputView->update(startText, m_viewModel->numberOfImages(), m_viewModel->imageState());
    setColors(m_keyboardInputView, QPalette::Window, Color::accentSuperLight());
    m_keyboardInputView->setFixedHeight(keyboardInputViewHeight);
    m_keyboardInputView->imageButton()->setVisible(m_viewModel->canUploadImage());
    // Both the scroll view and the bar end at the guide's top; the bar sits
    // below the text, so nothing typed hides behind it.
    root->layout()->addWidget(m_keyboardInputView);
    // Goes through the common path once more, which also sets the Post button in the navigation
    // bar.
    updateKeyboardInputView();

    root->setAcceptDrops(true);
    root->installEventFilter(this);
    // The text view takes drops of its own (text, files as addresses);
    // images dropped on it go to the screen.
    m_textView->viewport()->installEventFilter(this);
}

void ComposeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_textView->setFocus(Qt::OtherFocusReason);
}

void ComposeViewController::setTextView(QPlainTextEdit *textView)
{
    m_textView = textView;
    styleTextView();
    // Connected before viewDidLoad() sets the start text. Link insertion relies on it too, as it
    // changes only the text and leaves the buttons to this signal.
    connect(textView, &QPlainTextEdit::textChanged, this, &ComposeViewController::updateKeyboardInputView);
}

void ComposeViewController::styleTextView()
{
    // The text size can change before the view is loaded. The font is then set when setTextView()
    // calls this.
    if (!m_textView)
        return;
    m_textView->setFont(Font().body());
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, Color::backgroundColor());
    palette.setColor(QPalette::Text, Color::textColor());
    m_textView->setPalette(palette);
}

void ComposeViewController::setTableView(TableView *tableView)
{
    m_tableView = tableView;
    // cellForRow() dequeues this type, so it is registered before the table gets its data source.
    registerCellType<ItemTableViewCell>(*tableView);
    // Lets eventFilter() see changes of the table's width, on which the reply row's height
    // depends.
    tableView->installEventFilter(this);
    tableView->setDelegate(this);
    tableView->setDataSource(this);
}

void ComposeViewController::setImageCollectionView(CollectionView *collectionView)
{
    m_imageCollectionView = collectionView;
    // Registered ahead of the data source for cellForItem(), as with the table.
    registerCellType<SingleImageCollectionViewCell>(*collectionView);
    collectionView->setDelegate(this);
    collectionView->setDataSource(this);
}

void ComposeViewController::layoutReplyRow()
{
    // Without a reply item there is no title and numberOfRows() gives 0, so the header is hidden
    // and the table has nothing to show.
    const std::optional<QString> header = titleForHeaderInSection(0);
    m_tableViewHeader->setVisible(header.has_value());
    m_tableViewHeader->setText(header.value_or(QString()));
    setColors(m_tableViewHeader, QPalette::Window, Color::backgroundColor());
    QPalette palette = m_tableViewHeader->palette();
    palette.setColor(QPalette::WindowText, Color::textColor());
    m_tableViewHeader->setPalette(palette);

    m_tableView->reloadData();
    fitReplyRow();
}

void ComposeViewController::fitReplyRow()
{
    // The content height is right only once the reloaded rows are laid out. It is rounded up, 87.2
    // to 88, so the row's last fraction is not cut off.
    m_tableView->layoutIfNeeded();
    m_tableViewHeight = qCeil(m_tableView->contentHeight());
    m_tableView->setFixedHeight(m_tableViewHeight);
}

void ComposeViewController::layoutImageStrip()
{
    // An empty strip stays in the column with height 0, so the first image only has to change the
    // height.
    m_collectionViewHeight = m_viewModel->numberOfImages() > 0 ? imageStripHeight : 0;
    m_imageCollectionView->setFixedHeight(m_collectionViewHeight);
    m_imageCollectionView->reloadData();
    // Applies the new strip height now, not at the next layout event.
    if (QLayout *layout = view()->layout())
        layout->activate();
}

void ComposeViewController::imagesChanged()
{
    // Nothing is lost by returning: viewDidLoad() reads the images from the view model when the
    // view comes.
    if (!isViewLoaded())
        return;
    layoutImageStrip();
    updateKeyboardInputView();
}

void ComposeViewController::updateKeyboardInputView()
{
    if (!m_keyboardInputView)
        return;
    // Until the view is loaded the start text stands for what the editor will hold.
    const QString current = m_textView ? m_textView->toPlainText() : m_viewModel->startText();
    m_keyboardInputView->update(current, m_viewModel->numberOfImages(), m_viewModel->imageState());
    // The bar knows text, images and uploads; a post under way turns Post off
    // too.
    if (m_posting)
        m_keyboardInputView->postButton()->setEnabled(false);
    // Set from canPost() and not from the bar's button, so the same test decides here and at the
    // start of post().
    if (m_postButtonItem)
        m_postButtonItem->setEnabled(canPost());
}

bool ComposeViewController::canPost() const
{
    // A post under way or a running upload outweighs any content: "hi" with an upload running
    // gives false. Once that is over, text or an image is enough, so an empty text with one image
    // gives true. Text is not trimmed, so a single blank counts as text.
    if (m_posting || m_viewModel->imageState().isUploading())
        return false;
    const bool hasText = m_textView ? !m_textView->toPlainText().isEmpty() : !m_viewModel->startText().isEmpty();
    return hasText || m_viewModel->numberOfImages() > 0;
}

std::optional<QString> ComposeViewController::titleForHeaderInSection(int) const
{
    if (!m_viewModel->replyItem())
        return std::nullopt;
    return text("COMPOSEVIEWCONTROLLER_TABLEVIEW_HEADER_TITLE");
}

int ComposeViewController::numberOfRows(TableView &, int) const
{
    // Agrees with titleForHeaderInSection(): header and row come and go together.
    return m_viewModel->replyItem() ? 1 : 0;
}

TableViewCell *ComposeViewController::cellForRow(TableView &tableView, const IndexPath &indexPath)
{
    auto *cell = dequeueCell<ItemTableViewCell>(tableView, indexPath);
    // Made for the first reply cell and kept for later ones, with this screen as its parent.
    if (!m_replyConfigurator)
        m_replyConfigurator = new ItemCellConfigurator(m_itemNavigator, this);
    // Rows exist only with a reply item. Should it be missing all the same, the cell is returned
    // as it was dequeued.
    if (const auto item = m_viewModel->replyItem())
        m_replyConfigurator->configure(cell, item);
    return cell;
}

int ComposeViewController::numberOfItems(CollectionView &, int) const
{
    return m_viewModel->numberOfImages();
}

CollectionViewCell *ComposeViewController::cellForItem(CollectionView &collectionView, const IndexPath &indexPath)
{
    auto *cell = dequeueCell<SingleImageCollectionViewCell>(collectionView, indexPath);
    // Decoded at the tile's size; the gallery fetches the picture whole.
    cell->imageView()->loadImage(m_viewModel->image(indexPath.row).link(), collectionView.layout().itemSize.toSize());
    // Rows count from 0 but are read out from 1: the first of three images fills in 1 and 3.
    // layoutImageStrip() reloads all tiles, which keeps the total right on each.
    cell->setAccessibleName(text("COMPOSEVIEWCONTROLLER_IMAGE_ACCESSIBILITYLABEL")
                                .arg(indexPath.row + 1)
                                .arg(m_viewModel->numberOfImages()));
    return cell;
}

void ComposeViewController::didSelectItem(CollectionView &, const IndexPath &indexPath)
{
    const std::shared_ptr<GalleryDataSource> dataSource = m_viewModel->galleryDataSource(indexPath.row);
    QPointer<ComposeViewController> self(this);
    // A removal in the gallery goes to the view model alone. The strip is rebuilt when
    // didUpdateImages calls imagesChanged(), so the tiles cannot get ahead of the list they show.
    // The data source is shared with the gallery, so it must not keep this screen alive.
    dataSource->setRemoveAtIndex([self](int index) {
        if (self)
            self->m_viewModel->removeImage(index);
    });
    m_composeNavigator->openGallery(dataSource);
}

void ComposeViewController::post()
{
    // Off while a post is sent or an image uploads, and with nothing to send.
    if (!canPost())
        return;
    // This message has no end time, so a successful post has to take it down itself with
    // hideMessage().
    showLoading(LoadingPosition::top, LoadingIndicatorDismissalTime::forever());
    // Set before the view model is called: if the completion ran at once, setting it afterwards
    // would leave the screen posting for good. updateKeyboardInputView() below reads it as well.
    m_posting = true;
    // Keeps the cancel button from closing the screen while the outcome is still open.
    m_cancelButton->setEnabled(false);
    updateKeyboardInputView();

    QPointer<ComposeViewController> self(this);
    m_viewModel->post(m_textView->toPlainText(), [self](const std::optional<AnyError> &error) {
        if (!self)
            return;
        // Done for both outcomes and before the error is looked at. After a failure the screen
        // stays with its text and images, and Post works again.
        self->m_posting = false;
        self->m_cancelButton->setEnabled(true);
        self->updateKeyboardInputView();
        if (error) {
            self->showError(*error, LoadingPosition::top);
            return;
        }
        self->hideMessage();
        // Only success closes the screen; didClose is told after the dismissal, as in cancel().
        self->dismissScreen();
        if (self->didClose)
            self->didClose();
    });
}

void ComposeViewController::cancel()
{
    m_textView->clearFocus();
    // Nothing of an abandoned post goes out, its image neither.
    if (m_viewModel->imageState().isUploading())
        m_viewModel->cancelImageUpload();
    dismissScreen();
    if (didClose)
        didClose();
}

void ComposeViewController::insertLink()
{
    QPointer<ComposeViewController> self(this);
    // The answer may come much later or without a title or an address; the text is then left
    // alone.
    m_composeNavigator->openLinkInsertion([self](const std::optional<QString> &title, const std::optional<QUrl> &url) {
        if (!self || !title || !url || !self->m_textView)
            return;
        // At the cursor, in place of any selection.
        self->m_textView->textCursor().insertText(self->m_viewModel->linkText(*url, *title));
    });
}

void ComposeViewController::insertImage()
{
    m_textView->clearFocus();
    QPointer<ComposeViewController> self(this);
    // The two callbacks differ in what is left to do. A ComposeViewModelImage goes straight into
    // the post, while a bare QImage has to be uploaded first and keeps Post off meanwhile.
    m_composeNavigator->openImageInsertion(
        m_keyboardInputView->imageButton(),
        [self](const ComposeViewModelImage &image) {
            if (self)
                self->m_viewModel->insertImage(image);
        },
        [self](const QImage &image) {
            if (self)
                self->m_viewModel->upload(image);
        });
}

void ComposeViewController::canelImageUpload()
{
    // The bar is not touched here; it follows when the view model reports the new state through
    // didChangeImageState.
    m_viewModel->cancelImageUpload();
}

bool ComposeViewController::offersImageUpload() const
{
    // One upload at a time: a running one turns drops away. This is asked during the drag and
    // again in performDrop() once the file is read, since the answer can change in between.
    return m_viewModel->canUploadImage() && m_viewModel->imageUploadEnabled() &&
           !m_viewModel->imageState().isUploading();
}

bool ComposeViewController::canHandleDrop(const QMimeData *mimeData) const
{
    if (!offersImageUpload())
        return false;
    const DropItems items = dropItems(mimeData);
    // Exactly one image is taken. Two are refused together, and not cut down to the first.
    return items.count == 1 && items.allImages;
}

bool ComposeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Watched widgets also send events while they are being destroyed, when
    // the pointers below may no longer be read as their classes: look at
    // them only for the events handled here.
    const QEvent::Type type = event->type();
    if (type != QEvent::Resize && type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return ViewController::eventFilter(watched, event);
    // The reply row is as tall as its content, which depends on its width.
    if (type == QEvent::Resize && watched == m_tableView) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // fitReplyRow() sets the height, which sends another resize. Reacting to width changes
        // alone keeps that from going round in circles. The call is queued so that the table is
        // not resized from within its own resize event, and the table is checked again when it
        // runs.
        if (resize->size().width() != resize->oldSize().width())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_tableView)
                        fitReplyRow();
                },
                Qt::QueuedConnection);
        // The table still has to handle the resize itself.
        return false;
    }
    const bool onTextView = m_textView && watched == m_textView->viewport();
    if (watched != viewIfLoaded() && !onTextView)
        return ViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (canHandleDrop(drag->mimeData())) {
            // Asks for a copy whatever the source proposes: after a move the source might delete
            // its file.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        // The text view still takes what it can; the screen takes nothing else.
        if (onTextView && !dropItems(drag->mimeData()).allImages)
            return false;
        // An image that cannot be taken now, or two at once over the text view, ends here. Passed
        // on, the text view would insert the files' addresses as text.
        drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Tested again, because an upload may have started since the last drag move.
        if (canHandleDrop(drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            performDrop(drop->mimeData());
            return true;
        }
        if (onTextView && !dropItems(drop->mimeData()).allImages)
            return false;
        drop->ignore();
        return true;
    }
    // Resizes of the root and of the text view's viewport get here and are left to the base class.
    default:
        return ViewController::eventFilter(watched, event);
    }
}

void ComposeViewController::performDrop(const QMimeData *mimeData)
{
    // Image data that does not convert to a QImage leaves this null, and the drop's files are
    // tried instead. With an image in hand the file list stays empty.
    const QImage given = mimeData->hasImage() ? qvariant_cast<QImage>(mimeData->imageData()) : QImage();
    const QList<QUrl> files = given.isNull() && mimeData->hasUrls() ? mimeData->urls() : QList<QUrl>();
    QPointer<ComposeViewController> self(this);
    // Files are read off the main thread; the drop's data is gone by then,
    // so only the addresses and a handed-over image travel.
    DispatchQueue::global().async([self, files, given] {
        const QList<QImage> images = loadImages(files, given);
        // Back to the main thread before the screen or the view model is touched.
        DispatchQueue::main().async([self, images] {
            if (!self || images.isEmpty())
                return;
            // A null image stands for a file that did not read, and nothing is uploaded then.
            if (std::any_of(images.begin(), images.end(), [](const QImage &image) { return image.isNull(); }))
                return;
            // Reading took time, and another upload may have begun since the drop was accepted.
            if (!self->offersImageUpload())
                return;
            // canHandleDrop() let a single item through, so the first image is the only one.
            self->m_viewModel->upload(images.first());
        });
    });
}

// For a screen inside a navigation controller that was presented, the screen has no presenter of
// its own, the loop steps up to the navigation controller, and that one's presenter dismisses it.
// If nothing above was presented, the loop ends without doing anything, and didClose is then the
// only sign the callers give that the screen is finished.
void ComposeViewController::dismissScreen()
{
    // The screen is usually inside a navigation controller that was
    // presented: the nearest presented screen above it is dismissed. Its
    // presenter does the dismissing, so a sheet or gallery still open over
    // the screen goes with it instead of being dismissed in its place.
    for (ViewController *screen = this; screen; screen = screen->parentViewController()) {
        if (ViewController *presenting = screen->presentingViewController()) {
            presenting->dismiss(true);
            return;
        }
    }
}
