#pragma once

#include "Platform/UI/AlertController.h"
#include "Platform/UI/URLOpener.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <variant>

// The ways to pass texts and links on, as a menu pointing at the view that
// asked: copy the text, copy the link, open the link in the browser, send
// everything by e-mail. Entries that have nothing to work on are left out
// (no text: no "Copy Text"; no web link: no "Open in Browser"). Texts are
// joined by line breaks, in the order given; so are links.
class ShareMenu : public AlertController {
    Q_OBJECT
public:
    using Item = std::variant<QString, QUrl>;

    explicit ShareMenu(QList<Item> activityItems, std::shared_ptr<URLOpener> urlOpener = URLOpener::shared(),
                       QObject *parent = nullptr);

    const QList<Item> &activityItems() const { return m_items; }

    // The mail the "Send by E-Mail" entry opens: no recipient, the texts
    // and links as its body.
    QUrl mailURL() const;

private:
    QStringList texts() const;
    QList<QUrl> links() const;

    QList<Item> m_items;
    std::shared_ptr<URLOpener> m_urlOpener;
};
