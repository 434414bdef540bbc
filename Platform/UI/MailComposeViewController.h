#pragma once

#include "Platform/UI/ViewController.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class MailComposeViewController;

enum class MailComposeResult { cancelled, saved, sent, failed };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeController(MailComposeViewController *controller, MailComposeResult result,
                                       const std::optional<QString> &error) = 0;
};

// Writing a mail, handed to the desktop's mail program as a mailto: address
// with the recipients and the subject (percent-encoded). Once presented it
// hands the address over and reports to its delegate: sent when the
// desktop took it, failed when not. The mail itself is the mail program's.
class MailComposeViewController : public ViewController {
    Q_OBJECT
public:
    MailComposeViewController();

    // Whether the desktop has a program for mailto: addresses.
    static bool canSendMail();
    // The address handed to the desktop.
    QUrl mailtoURL() const;

    void setToRecipients(const QStringList &recipients) { m_recipients = recipients; }
    void setSubject(const QString &subject) { m_subject = subject; }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    QStringList m_recipients;
    QString m_subject;
    std::weak_ptr<MailComposeViewControllerDelegate> m_delegate;
    bool m_handedOver = false;
};
