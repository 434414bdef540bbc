/*
 * Turns shared items into compose screens stacked in one rounded container. viewDidLoad gathers
 * the context's items, loadAttachments starts their loads, each completion turns its value into a
 * link or text mode, and showOnMainQueue builds the view model that showCompose wraps in a
 * navigation controller and embeds. Completions are static and carry a QPointer, so a load may
 * finish after the screen is gone. The view has to be loaded before showCompose, because embed
 * needs the container made in loadView. Closing one compose screen completes the whole request,
 * even with others stacked beneath it.
 */
#include "Tepo_Share/ViewController/ShareViewController.h"

#include "Platform/Core/DispatchQueue.h"
#include "Platform/Core/UniformType.h"
#include "Platform/UI/NavigationController.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoUIKit/View/KeyboardInputView.h"
#include "TepoUIKit/ViewController/ComposeViewController.h"
#include "Tepo_Share/Navigator/EmptyComposeNavigator.h"
#include "Tepo_Share/Navigator/EmptyItemNavigator.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainterPath>
#include <QRegion>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr qreal containerCornerRadius = 10;

// Keeps a widget's corners rounded at every size: the mask clips its
// children too, as a layer masking to its bounds does.
class RoundedCorners : public QObject {
public:
    // The widget is also the parent, so the filter is destroyed with it and m_widget cannot
    // outlive its target.
    explicit RoundedCorners(QWidget *widget) : QObject(widget), m_widget(widget)
    {
        widget->installEventFilter(this);
        // Covers the size the widget already has; the filter only reacts to later resizes.
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Resize)
            apply();
        // Never consumes the event: the widget still has to handle its own resize.
        return false;
    }

private:
    void apply()
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(m_widget->rect()), containerCornerRadius, containerCornerRadius);
        // The region needs integer points, so the curves are flattened to line segments and then
        // rounded to whole pixels.
        m_widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    QWidget *m_widget;
};

} // namespace

ShareViewController::ShareViewController(ExtensionContext *extensionContext, std::shared_ptr<UserSettings> userSettings,
                                         std::shared_ptr<Client> client)
    : m_extensionContext(extensionContext), m_userSettings(std::move(userSettings)),
      m_client(client ? std::move(client) : URLSessionClient::shared())
{}

void ShareViewController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new QWidget(root);
    container->setObjectName(QStringLiteral("ShareContainer"));
    // embed casts the container's layout to QGridLayout without a check, so the two must change
    // together.
    auto *stack = new QGridLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    setContainer(container);
    setView(root);
}

void ShareViewController::setContainer(QWidget *container)
{
    m_container = container;
    if (container)
        new RoundedCorners(container);
}

void ShareViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (!m_extensionContext)
        return;
    QList<std::shared_ptr<ExtensionItem>> items;
    for (const QVariant &input : m_extensionContext->inputItems()) {
        auto item = input.value<std::shared_ptr<ExtensionItem>>();
        // All items are checked before any load starts: with two good items and a third that is
        // null or of another type, nothing is loaded.
        if (!input.canConvert<std::shared_ptr<ExtensionItem>>() || !item)
            return;
        items.append(item);
    }
    loadAttachments(items);
}

void ShareViewController::loadAttachments(const QList<std::shared_ptr<ExtensionItem>> &items)
{
    QPointer<ShareViewController> self(this);
    for (const std::shared_ptr<ExtensionItem> &item : items) {
        // Loads already started carry on: for a link, an item without attachments and a text, only
        // the link is loaded. A null first provider, below, skips just its own item.
        if (!item->attachments || item->attachments->isEmpty())
            return;
        const std::shared_ptr<ItemProvider> provider = item->attachments->first();
        if (!provider)
            continue;
        // The link type is asked for first, so a provider offering both a link and text is shared
        // as a link.
        if (provider->hasItemConformingToTypeIdentifier(UniformType::url)) {
            provider->loadItem(
                UniformType::url, {},
                [self, item](const QVariant &value, const std::optional<QString> &) { didLoadURL(self, value, item); });
        } else if (provider->hasItemConformingToTypeIdentifier(UniformType::text)) {
            provider->loadItem(UniformType::text, {}, [self](const QVariant &value, const std::optional<QString> &) {
                didLoadText(self, value);
            });
        }
    }
}

void ShareViewController::didLoadURL(QPointer<ShareViewController> self, const QVariant &item,
                                     const std::shared_ptr<ExtensionItem> &from)
{
    // Compares the exact type because toUrl() would also convert a string; a string or an empty
    // value ends here and shows no screen.
    if (item.metaType() != QMetaType::fromType<QUrl>())
        return;
    // The plain characters only: whatever formatting the host sent with the
    // title stays out of the post.
    const QString title =
        from && from->attributedContentText ? from->attributedContentText->string : defaultLinkTitle();
    showOnMainQueue(std::move(self), ComposeViewModel::ShareURL{item.toUrl(), title});
}

void ShareViewController::didLoadText(QPointer<ShareViewController> self, const QVariant &item)
{
    if (item.metaType() != QMetaType::fromType<QString>())
        return;
    showOnMainQueue(std::move(self), ComposeViewModel::ShareText{item.toString()});
}

void ShareViewController::showOnMainQueue(QPointer<ShareViewController> self, ComposeViewModel::Mode mode)
{
    // The view model is made here, on the main thread, so nothing it creates
    // belongs to the provider's worker thread.
    DispatchQueue::main().async([self, mode = std::move(mode)] {
        // Checked on the main thread, where widgets live and are destroyed, so the screen cannot
        // vanish between this test and its use.
        if (!self)
            return;
        self->showCompose(std::make_shared<ComposeViewModel>(mode, self->m_userSettings, self->m_client));
    });
}

void ShareViewController::showCompose(const std::shared_ptr<ComposeViewModel> &viewModel)
{
    auto *navigationController = new NavigationController;
    auto composeNavigator = std::make_shared<EmptyComposeNavigator>(navigationController);
    auto *compose = new ComposeViewController(viewModel, composeNavigator, std::make_shared<EmptyItemNavigator>());
    // Signing in happens in the application; this window has no sign-in screen.
    compose->setOffersSignIn(false);
    QPointer<ShareViewController> self(this);
    // Set before the screen is embedded, so it is in place by the time the user can close it.
    compose->didClose = [self] {
        if (self && self->m_extensionContext)
            self->m_extensionContext->completeRequest({});
    };
    navigationController->setViewControllers({compose});
    embed(navigationController, m_container);
}

void ShareViewController::embed(ViewController *child, QWidget *in)
{
    Q_ASSERT_X(in, "ShareViewController::embed", "the container is made with the view");
    addChildViewController(child);
    QWidget *childView = child->view();
    // The layout places its widgets only on a later pass of the event loop; this gives the child
    // its full size beforehand.
    childView->setGeometry(in->rect());
    // One cell for every screen: each fills the container, the newest on top.
    static_cast<QGridLayout *>(in->layout())->addWidget(childView, 0, 0);
    childView->raise();
    // Loads can finish after this screen has appeared; the child then gets its own transition,
    // with show() between begin and end. Before that, no transition is sent from here.
    if (isAppeared()) {
        child->beginAppearanceTransition(true, false);
        childView->show();
        child->endAppearanceTransition();
    }
}
