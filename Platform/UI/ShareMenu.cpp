/*
 * Builds its menu once, in the constructor, from the texts and valid links among the given items.
 * Each entry captures finished values, so choosing it does not go back to the item list. Copying
 * goes to the clipboard, while opening a link and sending mail both go through the URL opener.
 */
#include "Platform/UI/ShareMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

void copyToClipboard(const QString &text, const QList<QUrl> &urls = {})
{
    auto *data = new QMimeData;
    data->setText(text);
    // Links are offered both as text and as URLs, so a program can paste whichever form it
    // accepts.
    if (!urls.isEmpty())
        data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

bool isWebLink(const QUrl &url)
{
    return URLOpener::canOpen(url) && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

ShareMenu::ShareMenu(QList<Item> activityItems, std::shared_ptr<URLOpener> urlOpener, QObject *parent)
    : AlertController(std::nullopt, std::nullopt, parent), m_items(std::move(activityItems)),
      m_urlOpener(std::move(urlOpener))
{
    const QStringList texts = this->texts();
    const QList<QUrl> links = this->links();
    if (!texts.isEmpty()) {
        const QString text = texts.join(QLatin1Char('\n'));
        addAction(AlertAction(tr("Copy Text"), AlertAction::Style::defaultStyle, [text] { copyToClipboard(text); }));
    }
    if (!links.isEmpty()) {
        QStringList linkTexts;
        for (const QUrl &link : links)
            linkTexts.append(link.toString());
        const QString text = linkTexts.join(QLatin1Char('\n'));
        addAction(AlertAction(tr("Copy Link"), AlertAction::Style::defaultStyle,
                              [text, links] { copyToClipboard(text, links); }));
    }
    // The first web link alone gets an entry: the loop skips links of other schemes and stops
    // after adding one.
    for (const QUrl &link : links) {
        if (!isWebLink(link))
            continue;
        // The action holds its own shared pointer to the opener, so it does not depend on the
        // menu's member.
        addAction(AlertAction(tr("Open in Browser"), AlertAction::Style::defaultStyle,
                              [opener = m_urlOpener, link] { opener->open(link); }));
        break;
    }
    if (!texts.isEmpty() || !links.isEmpty()) {
        addAction(AlertAction(tr("Send by E-Mail"), AlertAction::Style::defaultStyle,
                              [opener = m_urlOpener, mail = mailURL()] { opener->open(mail); }));
    }
}

QStringList ShareMenu::texts() const
{
    QStringList texts;
    for (const Item &item : m_items) {
        if (const auto *text = std::get_if<QString>(&item))
            texts.append(*text);
    }
    return texts;
}

QList<QUrl> ShareMenu::links() const
{
    QList<QUrl> links;
    for (const Item &item : m_items) {
        // Invalid URLs are dropped here, which keeps them out of the copied links, the browser
        // entry and the mail.
        if (const auto *url = std::get_if<QUrl>(&item); url && url->isValid())
            links.append(*url);
    }
    return links;
}

QUrl ShareMenu::mailURL() const
{
    // All texts come first and then all links, even if the items were given mixed.
    QStringList lines = texts();
    for (const QUrl &link : links())
        lines.append(link.toString());
    // Everything but unreserved characters is percent-encoded, so an "&",
    // "#" or "=" in a post stays inside the body.
    const QByteArray body = QUrl::toPercentEncoding(lines.join(QLatin1Char('\n')));
    // The line breaks are encoded too: the texts "a&b" and "c" give mailto:?body=a%26b%0Ac.
    return QUrl(QStringLiteral("mailto:?body=") + QString::fromLatin1(body), QUrl::StrictMode);
}
