/*
 * Runs the screen on which a post is written: a text, an optional replied-to item above it and a
 * strip of images below. The view model holds images, upload state and sign-in need; its callbacks
 * and the text view's changes lead to updateKeyboardInputView(), which sets the buttons from that
 * state and canPost(). loadView() builds the widgets and viewDidLoad() fills them, so the text
 * must be set there before a draft can be told from the starting text. Cancel, Escape and closing
 * the window pass through confirmDiscard(), and dropped images go from eventFilter() to
 * performDrop().
 */
#include "TepoUIKit/ViewController/ComposeViewController.h"

#include "External/Dequeueable/CollectionViewDequeueable.h"
#include "External/Dequeueable/TableViewDequeueable.h"
#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/NotificationCenter.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/PreferredTextSize.h"
#include "TepoKit/Network/NetworkingError.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"
#include "TepoKit/ViewModel/GalleryDataSource.h"
#include "TepoUIKit/Helper/ErrorText.h"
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
    bool allImages = false;
};

// Judges the type without decoding the picture, so a damaged file can pass here; performDrop()
// meets that case later as a null image.
bool isImageFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.toLocalFile());
    return type.name().startsWith(QLatin1String("image/"));
}

// An image with no address or with one gives {1, true}, an image with three addresses {3, false}.
// Without an image, a picture file beside a text file gives {2, false} and plain text {1, false}.
// Null or empty data gives a count of 0.
DropItems dropItems(const QMimeData *mimeData)
{
    if (!mimeData)
        return {};
    const QList<QUrl> urls = mimeData->hasUrls() ? mimeData->urls() : QList<QUrl>();
    // An application handing over an image may name where it came from
    // too: still one item.
    if (mimeData->hasImage())
        return {int(qMax<qsizetype>(1, urls.size())), urls.size() <= 1};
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
        // Applies the orientation stored in the file, so a photo taken sideways is uploaded
        // upright.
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
    // Created here and not in loadView(), because its buttons are connected below. Until
    // viewDidLoad() puts it into the view it has no parent, which is what the destructor checks.
    m_keyboardInputView = KeyboardInputView::instantiate();
    setTitle(text("COMPOSEVIEWCONTROLLER_TITLE"));

    m_cancelButton = new BarButtonItem(text("COMPOSEVIEWCONTROLLER_CANCELBUTTON_TITLE"), this);
    m_cancelButton->action()->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &BarButtonItem::triggered, this, &ComposeViewController::cancel);
    m_postButtonItem = new BarButtonItem(text("KEYBOARDINPUTVIEW_POSTBUTTON_TITLE"), this);
    m_postButtonItem->action()->setObjectName(QStringLiteral("postButton"));
    m_postButtonItem->action()->setToolTip(text("KEYBOARDINPUTVIEW_POSTBUTTON_TOOLTIP"));
    connect(m_postButtonItem, &BarButtonItem::triggered, this, &ComposeViewController::post);

    connect(m_keyboardInputView->postButton(), &QPushButton::clicked, this, &ComposeViewController::post);
    connect(m_keyboardInputView->linkButton(), &QPushButton::clicked, this, &ComposeViewController::insertLink);
    connect(m_keyboardInputView->imageButton(), &QPushButton::clicked, this, &ComposeViewController::insertImage);
    connect(m_keyboardInputView->cancelButton(), &QPushButton::clicked, this, &ComposeViewController::canelImageUpload);

    // The callbacks below capture this weak pointer and test it when they run, since the view
    // model is shared and a call may come after the screen is gone.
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
            self->showPostError(error);
    };
    setBannersTakeSpace(true);

    // Escape takes Cancel's path, draft question included; Cancel is off
    // while a post is sent, and so is Escape.
    setEscapeAction([self] {
        if (self && self->m_cancelButton && self->m_cancelButton->isEnabled())
            self->cancel();
    });
    navigationItem()->setLeftBarButtonItem(m_cancelButton);
    navigationItem()->setRightBarButtonItem(m_postButtonItem);
    // No text view exists yet, so canPost() judges the view model's starting text here.
    m_postButtonItem->setEnabled(canPost());

    m_textSizeObserver = NotificationCenter::defaultCenter().addObserver(PreferredTextSize::notificationName, {},
                                                                         [self](const Notification &) {
                                                                             // The restyling is queued on the main queue instead
                                                                             // of running inside the notification. The screen may
                                                                             // go away in between, so the pointer is tested only
                                                                             // when the queued call runs.
                                                                             DispatchQueue::main().async([self] {
                                                                                 if (self)
                                                                                     self->styleTextView();
                                                                             });
                                                                         });
}

ComposeViewController::~ComposeViewController()
{
    // The callbacks hold this screen weakly; they are left to a view model
    // that may outlive it and then find no screen.
    m_layoutGuide.reset();
    // The bar is ours until the view takes it.
    if (m_keyboardInputView && !m_keyboardInputView->parent())
        delete m_keyboardInputView;
}

// Stacks header, reply table, text and image strip in one scrolled column. The widgets are handed
// over through the setters, which also connect them; they get their contents in viewDidLoad().
void ComposeViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("ComposeViewController"));
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);

    auto *scroll = new QScrollArea(root);
    scroll->setObjectName(QStringLiteral("scrollView"));
    // The content follows the viewport's size, and the text view's stretch of 1 lets it take the
    // height that is left over.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView = scroll;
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
    // The table does not scroll by itself: fitReplyRow() makes it as tall as its content and the
    // outer scroll view moves it with the rest.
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
    layout->addWidget(textView, 1);
    setTextView(textView);

    CollectionViewFlowLayout flow;
    flow.scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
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

    scroll->setWidget(content);
    setView(root);
}

void ComposeViewController::viewDidLoad()
{
    QWidget *root = view();
    setColors(root, QPalette::Window, Color::backgroundColor());
    // QScrollArea::setWidget() switches the content's background filling on, so it is switched off
    // after loadView() for the root's colour to show through.
    m_scrollView->widget()->setAutoFillBackground(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    const QString startText = m_viewModel->startText();
    // The baseline for hasDraft(). It is stored before the text is set, so a prefilled text that
    // nobody edited does not count as a draft.
    m_startText = startText;
    m_textView->setPlainText(startText);
    m_textView->moveCursor(QTextCursor::End);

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
    updateKeyboardInputView();

    root->setAcceptDrops(true);
    root->installEventFilter(this);
    // The text view takes drops of its own (text, files as addresses);
    // images dropped on it go to the screen.
    m_textView->viewport()->installEventFilter(this);
    // Coming back to the text (after a sign-in sheet, say) checks again
    // whether the post can go.
    m_textView->installEventFilter(this);
    Responder::attach(root, this);
    // Comes last because it may put up a banner, which needs the loaded view, and because it sets
    // the buttons once more for the sign-in state.
    updateSignInNotice();
}

void ComposeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_textView->setFocus(Qt::OtherFocusReason);
    watchWindow();
}

void ComposeViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = nullptr;
}

// Moves the event filter to the window the view is in now, so that closing it can be held up for a
// draft. A view that is its own window is already filtered since viewDidLoad().
void ComposeViewController::watchWindow()
{
    QWidget *window = view()->window();
    if (window == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = window;
    if (window && window != view())
        window->installEventFilter(this);
}

QList<KeyCommand> ComposeViewController::keyCommands() const
{
    // The commands call the non-const post(), so the const is cast away for the weak pointer they
    // capture.
    QPointer<ComposeViewController> self(const_cast<ComposeViewController *>(this));
    const auto post = [self](const KeyCommand &) {
        if (self)
            self->post();
    };
    QList<KeyCommand> commands;
    // Qt reports the keypad's Enter as a key of its own with the keypad modifier, so it needs a
    // second command. Both run post(), which checks canPost() itself, so the keys do nothing while
    // the buttons are off.
    commands.append(KeyCommand(QStringLiteral("Return"), Qt::ControlModifier, post));
    commands.append(KeyCommand(QStringLiteral("Enter"), Qt::ControlModifier | Qt::KeypadModifier, post));
    return commands;
}

void ComposeViewController::setTextView(QPlainTextEdit *textView)
{
    m_textView = textView;
    styleTextView();
    connect(textView, &QPlainTextEdit::textChanged, this, &ComposeViewController::updateKeyboardInputView);
    // A post's error stays until the person acts on it: editing the text
    // takes it away.
    connect(textView, &QPlainTextEdit::textChanged, this, [this] {
        // Only an error is taken away by typing. The sign-in notice and the progress banner leave
        // this flag false and so stay while the text changes.
        if (!m_errorShown)
            return;
        m_errorShown = false;
        hideMessage();
    });
}

void ComposeViewController::styleTextView()
{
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
    registerCellType<ItemTableViewCell>(*tableView);
    // Watched for width changes, after which eventFilter() has the row's height worked out again.
    tableView->installEventFilter(this);
    tableView->setDelegate(this);
    tableView->setDataSource(this);
}

void ComposeViewController::setImageCollectionView(CollectionView *collectionView)
{
    m_imageCollectionView = collectionView;
    registerCellType<SingleImageCollectionViewCell>(*collectionView);
    collectionView->setDelegate(this);
    collectionView->setDataSource(this);
}

void ComposeViewController::layoutReplyRow()
{
    const std::optional<QString> header = titleForHeaderInSection(0);
    m_tableViewHeader->setVisible(header.has_value());
    m_tableViewHeader->setText(header.value_or(QString()));
    setColors(m_tableViewHeader, QPalette::Window, Color::backgroundColor());
    QPalette palette = m_tableViewHeader->palette();
    palette.setColor(QPalette::WindowText, Color::textColor());
    m_tableViewHeader->setPalette(palette);

    m_tableView->reloadData();
    // An empty list is no stop on the way through the screen.
    m_tableView->setVisible(m_viewModel->replyItem() != nullptr);
    fitReplyRow();
}

// Lays the table out first so that the content height is current, then rounds up: 83.2 becomes 84,
// and no part of a pixel row is cut off.
void ComposeViewController::fitReplyRow()
{
    m_tableView->layoutIfNeeded();
    m_tableViewHeight = qCeil(m_tableView->contentHeight());
    m_tableView->setFixedHeight(m_tableViewHeight);
}

void ComposeViewController::layoutImageStrip()
{
    m_collectionViewHeight = m_viewModel->numberOfImages() > 0 ? imageStripHeight : 0;
    m_imageCollectionView->setFixedHeight(m_collectionViewHeight);
    m_imageCollectionView->setVisible(m_viewModel->numberOfImages() > 0);
    m_imageCollectionView->reloadData();
    // Applies the new strip height at once instead of at the next pass of the event loop.
    if (QLayout *layout = view()->layout())
        layout->activate();
}

void ComposeViewController::imagesChanged()
{
    // Images can change before the view exists. Nothing is lost by returning, as viewDidLoad()
    // reads the view model's state itself.
    if (!isViewLoaded())
        return;
    layoutImageStrip();
    updateKeyboardInputView();
}

void ComposeViewController::updateKeyboardInputView()
{
    if (!m_keyboardInputView)
        return;
    // Before the view is loaded the starting text stands in for the text view's contents;
    // canPost() makes the same choice.
    const QString current = m_textView ? m_textView->toPlainText() : m_viewModel->startText();
    m_keyboardInputView->update(current, m_viewModel->numberOfImages(), m_viewModel->imageState());
    // The bar knows text, images and uploads; a post under way, or one with
    // nowhere to go, turns Post off too.
    const bool needsSignIn = m_viewModel->needsSignIn();
    if (m_posting || needsSignIn)
        m_keyboardInputView->postButton()->setEnabled(false);
    if (needsSignIn)
        m_keyboardInputView->imageButton()->setEnabled(false);
    if (m_postButtonItem)
        m_postButtonItem->setEnabled(canPost());
}

// Decides for both Post buttons, the shortcuts and post() itself. Text is not trimmed, so a single
// space counts as text, and images without any text are enough.
bool ComposeViewController::canPost() const
{
    if (m_posting || m_viewModel->imageState().isUploading() || m_viewModel->needsSignIn())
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
    return m_viewModel->replyItem() ? 1 : 0;
}

TableViewCell *ComposeViewController::cellForRow(TableView &tableView, const IndexPath &indexPath)
{
    auto *cell = dequeueCell<ItemTableViewCell>(tableView, indexPath);
    // Made at the first request and then reused for later reloads; this screen is its parent and
    // so deletes it.
    if (!m_replyConfigurator)
        m_replyConfigurator = new ItemCellConfigurator(m_itemNavigator, this);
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
    // Rows count from 0 but are read out from 1: row 0 of 3 images fills the placeholders with 1
    // and 3.
    cell->setAccessibleName(text("COMPOSEVIEWCONTROLLER_IMAGE_ACCESSIBILITYLABEL")
                                .arg(indexPath.row + 1)
                                .arg(m_viewModel->numberOfImages()));
    return cell;
}

void ComposeViewController::didSelectItem(CollectionView &, const IndexPath &indexPath)
{
    const std::shared_ptr<GalleryDataSource> dataSource = m_viewModel->galleryDataSource(indexPath.row);
    QPointer<ComposeViewController> self(this);
    // The gallery removes a picture through this screen's view model, so the post and the gallery
    // work on the same images. Once the screen is gone the call does nothing.
    dataSource->setRemoveAtIndex([self](int index) {
        if (self)
            self->m_viewModel->removeImage(index);
    });
    m_composeNavigator->openGallery(dataSource);
}

// Sends the text with Post and Cancel switched off until the completion runs. On an error the
// screen stays open with its draft; on success observers are told first, then the screen is
// dismissed and didClose runs.
void ComposeViewController::post()
{
    // Off while a post is sent or an image uploads, and with nothing to send.
    if (!canPost())
        return;
    // The text stays editable while a post is sent. Were this flag still true from an earlier
    // error, the next keystroke would hide the progress banner.
    m_errorShown = false;
    showLoading(LoadingPosition::top, LoadingIndicatorDismissalTime::forever());
    // Set before updateKeyboardInputView(), which reads it through canPost() to turn both Post
    // buttons off. It also makes a second post() return early.
    m_posting = true;
    m_cancelButton->setEnabled(false);
    updateKeyboardInputView();

    QPointer<ComposeViewController> self(this);
    m_viewModel->post(m_textView->toPlainText(), [self](const std::optional<AnyError> &error) {
        if (!self)
            return;
        // Undone for success and failure alike, and before the error is shown, so the person can
        // try again or cancel.
        self->m_posting = false;
        self->m_cancelButton->setEnabled(true);
        self->updateKeyboardInputView();
        if (error) {
            self->showPostError(*error);
            return;
        }
        // Stays empty for a post that replies to nothing, so an observer has to expect the key to
        // be absent.
        QVariantMap userInfo;
        if (const auto item = self->m_viewModel->replyItem())
            userInfo.insert(QStringLiteral("replyToID"), item->id());
        NotificationCenter::defaultCenter().post(didPostNotificationName(), {}, userInfo);
        self->hideMessage();
        self->dismissScreen();
        if (self->didClose)
            self->didClose();
    });
}

// Shows failures of posting and of image uploads alike. The sign-in button is added only when this
// screen offers signing in and the server refused the sign-in, since it would not help with other
// errors.
void ComposeViewController::showPostError(const AnyError &error)
{
    // It stays until the text is edited or posted again: there is no
    // telling when a person (or their screen reader) gets to read it.
    LoadingView *banner = presentBanner(Error::text(error), Color::main(), LoadingPosition::top,
                                        LoadingIndicatorDismissalTime::forever(), LoadingView::Announcement::alert);
    m_errorShown = banner != nullptr;
    // The error banner was presented in the notice's place, so the notice no longer counts as
    // shown and updateSignInNotice() can present it again.
    m_signInNoticeShown = false;
    const NetworkingError *networking = error.as<NetworkingError>();
    if (banner && m_offersSignIn && networking && networking->kind() == NetworkingError::Kind::signInRefused) {
        QPointer<ComposeViewController> self(this);
        banner->setAction(text("COMPOSEVIEWCONTROLLER_SIGNIN_BUTTON_TITLE"), [self] {
            if (self)
                self->m_itemNavigator->showLogin();
        });
    }
}

// Brings the notice in line with the view model and can be called repeatedly: it presents the
// notice when sign-in is needed and none is shown, hides it when the need has gone, and otherwise
// only refreshes the buttons.
void ComposeViewController::updateSignInNotice()
{
    if (!isViewLoaded())
        return;
    const bool needed = m_viewModel->needsSignIn();
    if (needed && !m_signInNoticeShown) {
        LoadingView *banner =
            presentBanner(text("COMPOSEVIEWCONTROLLER_SIGNIN_TEXT"), Color::main(), LoadingPosition::top,
                          LoadingIndicatorDismissalTime::forever(), LoadingView::Announcement::alert);
        m_signInNoticeShown = banner != nullptr;
        // The notice is not an error, so editing the text must not take it away.
        m_errorShown = false;
        if (banner && m_offersSignIn) {
            QPointer<ComposeViewController> self(this);
            banner->setAction(text("COMPOSEVIEWCONTROLLER_SIGNIN_BUTTON_TITLE"), [self] {
                if (self)
                    self->m_itemNavigator->showLogin();
            });
        }
    } else if (!needed && m_signInNoticeShown) {
        // Hides the message only if it is the notice; an error or progress banner is left alone.
        m_signInNoticeShown = false;
        hideMessage();
    }
    updateKeyboardInputView();
}

// Any image counts as a draft. Text counts when it differs from the starting text, so clearing a
// prefilled text is a change too.
bool ComposeViewController::hasDraft() const
{
    if (m_viewModel->numberOfImages() > 0)
        return true;
    return m_textView && m_textView->toPlainText() != m_startText;
}

// Runs `discard` at once when there is nothing to lose. Otherwise it asks and returns before the
// answer is given, so callers must put what follows into the callback and not after the call.
void ComposeViewController::confirmDiscard(std::function<void()> discard)
{
    if (!hasDraft()) {
        discard();
        return;
    }
    // One question at a time: a second request brings the open one forward, and that one keeps the
    // callback it was opened with.
    if (m_discardQuestion) {
        m_discardQuestion->raise();
        m_discardQuestion->activateWindow();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, text("COMPOSEVIEWCONTROLLER_DISCARD_TITLE"),
                                text("COMPOSEVIEWCONTROLLER_DISCARD_TITLE"), QMessageBox::NoButton, view()->window());
    box->setObjectName(QStringLiteral("discardQuestion"));
    // Keeps the wording from being read as markup if it contains characters such as "<".
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(text("COMPOSEVIEWCONTROLLER_DISCARD_MESSAGE"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton *discardButton =
        box->addButton(text("COMPOSEVIEWCONTROLLER_DISCARD_DISCARDACTION"), QMessageBox::DestructiveRole);
    QPushButton *keepButton =
        box->addButton(text("COMPOSEVIEWCONTROLLER_DISCARD_KEEPEDITINGACTION"), QMessageBox::RejectRole);
    // Return and Escape both keep the draft: throwing it away takes a
    // deliberate choice.
    box->setDefaultButton(keepButton);
    box->setEscapeButton(keepButton);
    m_discardQuestion = box;
    QPointer<ComposeViewController> self(this);
    connect(box, &QMessageBox::buttonClicked, this, [self, discardButton, discard](QAbstractButton *button) {
        if (!self)
            return;
        // Keeping the draft puts the focus back into the text, so typing can go on where it
        // stopped.
        if (button == discardButton)
            discard();
        else if (self->m_textView)
            self->m_textView->setFocus(Qt::OtherFocusReason);
    });
    box->open();
}

void ComposeViewController::cancel()
{
    QPointer<ComposeViewController> self(this);
    confirmDiscard([self] {
        if (self)
            self->close();
    });
}

// Leaves without asking; the question belongs to cancel(). The upload is stopped before the screen
// goes, and didClose runs last, as it does after a successful post.
void ComposeViewController::close()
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
    m_composeNavigator->openLinkInsertion([self](const std::optional<QString> &title, const std::optional<QUrl> &url) {
        // A missing title or address means there is no link to insert, and the text and its
        // selection stay as they are.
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
    // The two callbacks take different results: a ready image entry joins the post directly, while
    // a bare picture has to be uploaded first.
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
    m_viewModel->cancelImageUpload();
}

bool ComposeViewController::offersImageUpload() const
{
    return m_viewModel->canUploadImage() && m_viewModel->imageUploadEnabled() &&
           !m_viewModel->imageState().isUploading();
}

// Accepts exactly one image, as one upload runs at a time. Whether uploads are on offer is checked
// first, so the file's type is not looked up on every drag move when they are not.
bool ComposeViewController::canHandleDrop(const QMimeData *mimeData) const
{
    if (!offersImageUpload())
        return false;
    const DropItems items = dropItems(mimeData);
    return items.count == 1 && items.allImages;
}

// Returning true ends an event here and false lets the watched widget have it. Window closing and
// focus are handled first, then the reply table's resizing, then drags and drops on the root view
// or the text view.
bool ComposeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Watched widgets also send events while they are being destroyed, when
    // the pointers below may no longer be read as their classes: look at
    // them only for the events handled here.
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && watched == m_watchedWindow && isAppeared() && !m_windowCloseConfirmed && hasDraft()) {
        // The window goes only once the draft may go with it.
        event->ignore();
        QPointer<ComposeViewController> self(this);
        QPointer<QWidget> window = m_watchedWindow;
        confirmDiscard([self, window] {
            if (!self || !window)
                return;
            self->m_windowCloseConfirmed = true;
            window->close();
        });
        return true;
    }
    if ((type == QEvent::FocusIn && m_textView && watched == m_textView.data()) ||
        (type == QEvent::WindowActivate && watched == m_watchedWindow)) {
        // With the notice up, returning to the text or the window is a chance that the person has
        // signed in meanwhile. The event itself still reaches the widget.
        if (m_signInNoticeShown)
            updateSignInNotice();
        return false;
    }
    if (type != QEvent::Resize && type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return ViewController::eventFilter(watched, event);
    // The reply row is as tall as its content, which depends on its width.
    if (type == QEvent::Resize && watched == m_tableView) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // fitReplyRow() changes the height and so causes another resize; comparing widths ends the
        // chain. From 400x80 to 400x120 nothing is done, from 400 to 360 wide the row is fitted
        // again. The call is queued so that it runs after this resize has been delivered.
        if (resize->size().width() != resize->oldSize().width())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_tableView)
                        fitReplyRow();
                },
                Qt::QueuedConnection);
        return false;
    }
    const bool onTextView = m_textView && watched == m_textView->viewport();
    if (watched != viewIfLoaded() && !onTextView)
        return ViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (canHandleDrop(drag->mimeData())) {
            // Asks for a copy even if the source proposes a move, so the source has no reason to
            // remove its original.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        // The text view still takes what it can; the screen takes nothing else.
        if (onTextView && !dropItems(drag->mimeData()).allImages)
            return false;
        drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (canHandleDrop(drop->mimeData())) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            performDrop(drop->mimeData());
            return true;
        }
        // The same test as during the drag, so a drop is treated the way the drag announced it.
        if (onTextView && !dropItems(drop->mimeData()).allImages)
            return false;
        drop->ignore();
        return true;
    }
    default:
        return ViewController::eventFilter(watched, event);
    }
}

void ComposeViewController::performDrop(const QMimeData *mimeData)
{
    // If the handed-over image does not convert, it is null and the files are tried instead. With
    // neither, the list of images ends up empty and nothing is uploaded.
    const QImage given = mimeData->hasImage() ? qvariant_cast<QImage>(mimeData->imageData()) : QImage();
    const QList<QUrl> files = given.isNull() && mimeData->hasUrls() ? mimeData->urls() : QList<QUrl>();
    QPointer<ComposeViewController> self(this);
    // Files are read off the main thread; the drop's data is gone by then,
    // so only the addresses and a handed-over image travel.
    DispatchQueue::global().async([self, files, given] {
        const QList<QImage> images = loadImages(files, given);
        // The worker only carries the weak pointer along; it is tested and used back on the main
        // queue, where the screen lives.
        DispatchQueue::main().async([self, images] {
            if (!self || images.isEmpty())
                return;
            // A file can have an image type and still not decode. Nothing is uploaded then.
            if (std::any_of(images.begin(), images.end(), [](const QImage &image) { return image.isNull(); }))
                return;
            // Asked again because reading took time, and another upload may have started since the
            // drop was accepted.
            if (!self->offersImageUpload())
                return;
            // canHandleDrop() let a single item through, so the first image is the whole drop.
            self->m_viewModel->upload(images.first());
        });
    });
}

void ComposeViewController::dismissScreen()
{
    // The screen is usually inside a navigation controller that was
    // presented: the nearest presented screen above it is dismissed. Its
    // presenter does the dismissing, so a sheet or gallery still open over
    // the screen goes with it instead of being dismissed in its place.
    for (ViewController *screen = this; screen; screen = screen->parentViewController()) {
        // For a screen inside a presented navigation controller the first step finds no presenter
        // here, and the next one finds it on the parent. If no screen up the chain was presented,
        // nothing is dismissed.
        if (ViewController *presenting = screen->presentingViewController()) {
            presenting->dismiss(true);
            return;
        }
    }
}
