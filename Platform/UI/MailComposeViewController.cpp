#include "Platform/UI/MailComposeViewController.h"

#include "Platform/Core/DispatchQueue.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Everything but unreserved characters is encoded, so a recipient or subject
// cannot add header fields of its own.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The desktop's opener, as a program with the address as its one argument
// (no shell); Qt's own opener where there is none.
bool handToDesktop(const QUrl &url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return QProcess::startDetached(xdgOpen, {url.toString(QUrl::FullyEncoded)});
    return QDesktopServices::openUrl(url);
}

} // namespace

MailComposeViewController::MailComposeViewController() = default;

bool MailComposeViewController::canSendMail()
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

QUrl MailComposeViewController::mailtoURL() const
{
    QStringList to;
    for (const QString &recipient : m_recipients)
        to.append(encoded(recipient).replace(QStringLiteral("%40"), QStringLiteral("@")));
    QString text = QStringLiteral("mailto:") + to.join(QLatin1Char(','));
    if (!m_subject.isEmpty())
        text += QStringLiteral("?subject=") + encoded(m_subject);
    return QUrl(text, QUrl::StrictMode);
}

void MailComposeViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    auto *label = new QLabel(QStringLiteral("\u2709"));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    setView(view);
}

void MailComposeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_handedOver)
        return;
    m_handedOver = true;
    const bool opened = handToDesktop(mailtoURL());
    // Reported after the presentation has finished, as a composer closing
    // later would.
    QPointer<MailComposeViewController> self(this);
    DispatchQueue::main().async([self, opened] {
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock()) {
            delegate->mailComposeController(
                self, opened ? MailComposeResult::sent : MailComposeResult::failed,
                opened ? std::nullopt : std::optional<QString>(QStringLiteral("No mail program took the mail")));
        }
    });
}
