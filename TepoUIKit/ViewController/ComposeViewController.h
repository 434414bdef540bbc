#pragma once

#include "Platform/Core/NotificationCenter.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"
#include "TepoUIKit/ViewController/LoadingViewController.h"

#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

class ComposeViewModel;
class ItemCellConfigurator;
class KeyboardInputView;
class KeyboardLayoutGuide;

// The screen on which a post or a reply is written: the answered post (for
// a reply) above the text, the attached images below it, and the accessory
// bar at the bottom with Post, Link, Image, the upload's progress and the
// character counter. It posts through its view model, shows the loading
// and error banners at the top, and leaves everything that opens another
// screen to its navigators.
//
// Post (in the navigation bar and in the accessory bar, and Ctrl+Return) is
// on only when there is text or an image, no image is uploading, no post is
// being sent and the post has somewhere to go (nobody signed in and no blog
// or endpoint of the user's own: the screen says to sign in), so a post is
// never sent twice, without its image or into a refusal. Cancel (Escape)
// and a successful post dismiss the screen and then call didClose; a failed
// post leaves the screen open with the text as it was and the reason above
// it until the text is edited or posted again.
//
// What the person wrote (text other than the start text, or images) is
// never thrown away unasked: Cancel, Escape and closing the window ask
// "Discard this post?", with Keep Editing as the default.
//
// Banners take a row of their own above the text, so they never hide it.
//
// One image dropped on the screen is uploaded where the screen offers
// uploads (the Image button is shown and on); other drops are refused.
class ComposeViewController : public ViewController,
                              public LoadingViewController,
                              private TableViewDataSource,
                              private TableViewDelegate,
                              private CollectionViewDataSource,
                              private CollectionViewDelegate,
                              public Responder {
    Q_OBJECT
public:
    // Posted on the default centre right after a post or reply was made,
    // before the screen closes; userInfo "replyToID" holds the answered
    // post's id for a reply.
    static QString didPostNotificationName() { return QStringLiteral("composeDidPost"); }

    static constexpr int imageStripHeight = 140;
    static constexpr int keyboardInputViewHeight = 40;

    ComposeViewController(std::shared_ptr<ComposeViewModel> viewModel,
                          std::shared_ptr<ComposeNavigatorProtocol> composeNavigator,
                          std::shared_ptr<ItemNavigatorProtocol> itemNavigator);
    ~ComposeViewController() override;

    // Called right after the screen has asked to be dismissed: after Cancel
    // and after a successful post.
    std::function<void()> didClose = [] {};

    const std::shared_ptr<ComposeViewModel> &viewModel() const { return m_viewModel; }
    const std::shared_ptr<ComposeNavigatorProtocol> &composeNavigator() const { return m_composeNavigator; }
    const std::shared_ptr<ItemNavigatorProtocol> &itemNavigator() const { return m_itemNavigator; }
    KeyboardLayoutGuide *layoutGuide() const { return m_layoutGuide.get(); }
    KeyboardInputView *keyboardInputView() const { return m_keyboardInputView; }
    BarButtonItem *cancelButton() const { return m_cancelButton; }
    BarButtonItem *postButtonItem() const { return m_postButtonItem; }
    QPlainTextEdit *textView() const { return m_textView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    TableView *tableView() const { return m_tableView; }
    QLabel *tableViewHeaderView() const { return m_tableViewHeader; }
    CollectionView *imageCollectionView() const { return m_imageCollectionView; }
    // The heights the reply row and the image strip are held at.
    int tableViewHeightConstraint() const { return m_tableViewHeight; }
    int collectionViewHeightConstraint() const { return m_collectionViewHeight; }
    // The reply row's header: a text for a reply, none otherwise.
    std::optional<QString> titleForHeaderInSection(int section) const;

    // Whether a drop carrying `mimeData` would be taken.
    bool canHandleDrop(const QMimeData *mimeData) const;

    // Whether banners asking to sign in offer a Sign In button (the host
    // can show its sign-in screen); on by default.
    void setOffersSignIn(bool offers) { m_offersSignIn = offers; }
    // Something written that closing would lose.
    bool hasDraft() const;
    // The open "Discard this post?" question, if any.
    QMessageBox *discardQuestion() const { return m_discardQuestion; }

    // Ctrl+Return (and Ctrl+Enter) posts; Escape is the screen's escape
    // action, Cancel.
    QList<KeyCommand> keyCommands() const override;

public Q_SLOTS:
    void cancel();
    void post();
    void insertLink();
    void insertImage();
    void canelImageUpload();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TableViewDataSource, TableViewDelegate
    int numberOfRows(TableView &tableView, int section) const override;
    TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath) override;
    // CollectionViewDataSource, CollectionViewDelegate
    int numberOfItems(CollectionView &collectionView, int section) const override;
    CollectionViewCell *cellForItem(CollectionView &collectionView, const IndexPath &indexPath) override;
    void didSelectItem(CollectionView &collectionView, const IndexPath &indexPath) override;

    void setTextView(QPlainTextEdit *textView);
    void setTableView(TableView *tableView);
    void setImageCollectionView(CollectionView *collectionView);
    void styleTextView();

    void layoutReplyRow();
    void fitReplyRow();
    void layoutImageStrip();
    void imagesChanged();
    void updateKeyboardInputView();
    bool canPost() const;
    bool offersImageUpload() const;
    void performDrop(const QMimeData *mimeData);
    void dismissScreen();
    void close();
    // Asks before `discard` runs when there is a draft; runs it at once
    // otherwise.
    void confirmDiscard(std::function<void()> discard);
    void showPostError(const AnyError &error);
    void updateSignInNotice();
    void watchWindow();

    std::unique_ptr<KeyboardLayoutGuide> m_layoutGuide;
    QPointer<QPlainTextEdit> m_textView;
    std::shared_ptr<ComposeViewModel> m_viewModel;
    std::shared_ptr<ComposeNavigatorProtocol> m_composeNavigator;
    QPointer<BarButtonItem> m_cancelButton;
    QPointer<BarButtonItem> m_postButtonItem;
    std::shared_ptr<ItemNavigatorProtocol> m_itemNavigator;
    QPointer<KeyboardInputView> m_keyboardInputView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<TableView> m_tableView;
    QPointer<QLabel> m_tableViewHeader;
    int m_tableViewHeight = 0;
    QPointer<CollectionView> m_imageCollectionView;
    int m_collectionViewHeight = 0;
    // Fills the reply row; kept for the screen's life so that taps in the
    // row reach the item navigator.
    QPointer<ItemCellConfigurator> m_replyConfigurator;
    bool m_posting = false;
    bool m_offersSignIn = true;
    // The banner shown is a post's error, or the notice to sign in.
    bool m_errorShown = false;
    bool m_signInNoticeShown = false;
    QString m_startText;
    QPointer<QMessageBox> m_discardQuestion;
    // The window whose closing is watched, and whether its close was asked
    // about and confirmed.
    QPointer<QWidget> m_watchedWindow;
    bool m_windowCloseConfirmed = false;
    NotificationCenter::ObserverToken m_textSizeObserver;
};
