#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class LoginViewModel;
class QLabel;
class QLineEdit;
#include <QProgressBar>
class QPushButton;

// The sign-in screen: a navigation bar with Cancel and the title, one text
// field for an e-mail address or a token, the message under it, the footer
// text, and the sign-in button with its activity indicator. Redrawn after
// every change the view model announces; every edit of the field goes to
// the view model. It opens with the focus in the field; Return there signs
// in when the button is enabled, and Escape is Cancel.
class LoginView : public QWidget {
    Q_OBJECT
public:
    explicit LoginView(std::shared_ptr<LoginViewModel> viewModel, QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_textField; }
    QPushButton *loginButton() const { return m_loginButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QWidget *spinner() const { return m_spinner; }

    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::shared_ptr<LoginViewModel> m_viewModel;
    QLineEdit *m_textField;
    QLabel *m_infoLabel;
    QPushButton *m_loginButton;
    QPushButton *m_cancelButton;
    QProgressBar *m_spinner;
    bool m_refreshing = false;
};
