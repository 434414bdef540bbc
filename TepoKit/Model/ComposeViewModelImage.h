#pragma once

#include <QString>
#include <QUrl>

// One image attached to a post: its title and its address. An uploaded image
// carries the name it was uploaded under; one inserted by address the title
// the user typed. Known to the compose view model as ComposeViewModel::Image.
class ComposeViewModelImage {
public:
    ComposeViewModelImage(QString title, QUrl link) : m_title(std::move(title)), m_link(std::move(link)) {}

    const QString &title() const { return m_title; }
    const QUrl &link() const { return m_link; }

    bool operator==(const ComposeViewModelImage &) const = default;

private:
    QString m_title;
    QUrl m_link;
};
