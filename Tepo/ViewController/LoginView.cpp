/*
 * Lays out the sign-in form in code and keeps it in step with its LoginViewModel. Edits and button
 * presses go into the model; its announcements come back through refresh(), which copies the
 * model's whole state into the widgets. The view shares ownership of the model, while the handlers
 * on its widgets hold it weakly. m_refreshing separates text written by refresh() from text
 * entered by the person, so that the two directions do not feed each other.
 */
#include "Tepo/ViewController/LoginView.h"

#include "Platform/Core/StringTable.h"
#include "Tepo/ViewController/LoginViewModel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}
} // namespace

LoginView::LoginView(std::shared_ptr<LoginViewModel> viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("LoginView"));
    setAccessibleName(text("LOGINVIEWCONTROLLER_TITLE"));
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_cancelButton = new QPushButton(text("ITEMNAVIGATOR_MOREALERT_CANCELACTION"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setFlat(true);
    auto *title = new QLabel(text("LOGINVIEWCONTROLLER_TITLE"), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    bar->addWidget(m_cancelButton);
    bar->addWidget(title, 1);
    // Blank space as wide as Cancel balances the bar, so the stretched title sits about the middle
    // of the screen, not of the space left over.
    bar->addSpacing(m_cancelButton->sizeHint().width());
    layout->addLayout(bar);

    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("loginTextField"));
    m_textField->setPlaceholderText(text("LOGINVIEWCONTROLLER_TEXTFIELD_PLACEHOLDER"));
    m_textField->setAccessibleName(text("LOGINVIEWCONTROLLER_TEXTFIELD_PLACEHOLDER"));
    m_textField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    layout->addWidget(m_textField);

    m_infoLabel = new QLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setWordWrap(true);
    QFont footnote = m_infoLabel->font();
    // Scaled from the label's own font, so it follows the platform's size: 10 points become 8.5.
    // The footer below uses the same font.
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    m_infoLabel->setFont(footnote);
    layout->addWidget(m_infoLabel);

    auto *footer = new QLabel(text("LOGINVIEWCONTROLLER_TEXTFIELDINFO_TEXT"), this);
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    footer->setFont(footnote);
    footer->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(footer);
    // Said after the field's name: what to type there.
    m_textField->setAccessibleDescription(footer->text());

    auto *buttonRow = new QHBoxLayout;
    m_loginButton = new QPushButton(this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setDefault(true);
    m_spinner = new QProgressBar(this);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    m_spinner->setAccessibleName(text("UIVIEWCONTROLLERLOADING_LOADING_TEXT"));
    // An empty range makes QProgressBar show a busy indicator without a percentage, as the length
    // of a request is unknown.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setMaximumWidth(60);
    buttonRow->addWidget(m_loginButton);
    buttonRow->addWidget(m_spinner);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    layout->addStretch(1);

    // Handlers lock the model for the length of one call. It thus stays alive until login() or
    // didDismiss() returns, even if that call lets go of this view.
    std::weak_ptr<LoginViewModel> weak = m_viewModel;
    // textChanged, not textEdited: text set through the accessibility
    // interface (a screen reader's entry) arrives as a programmatic change.
    // Changes this view makes itself are told apart by m_refreshing.
    connect(m_textField, &QLineEdit::textChanged, this, [this, weak](const QString &value) {
        if (m_refreshing)
            return;
        if (auto model = weak.lock())
            model->setLoginString(value);
    });
    connect(m_loginButton, &QPushButton::clicked, this, [weak] {
        if (auto model = weak.lock())
            model->login();
    });
    // Return in the field is the desktop's default button: it signs in when
    // the button would.
    connect(m_textField, &QLineEdit::returnPressed, this, [this] {
        // Going through click() keeps a single path into login(), shared with the mouse.
        if (m_loginButton->isEnabled())
            m_loginButton->click();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [weak] {
        if (auto model = weak.lock())
            model->didDismiss();
    });
    ObservableObject::observe(m_viewModel.get(), this, [this] { refresh(); });
    // Button title, message and spinner have no proper state until this first call. It must come
    // after all the widgets are made, since refresh() uses them unchecked.
    refresh();
    // The screen opens with the focus in the field.
    setFocusProxy(m_textField);
}

void LoginView::keyPressEvent(QKeyEvent *event)
{
    // Escape that the field left alone is Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape shares the button's handler, and returning without the base call leaves the event
        // accepted, so a parent widget does not act on the same key.
        m_cancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoginView::refresh()
{
    // Written only when different: setText() moves the cursor to the end and clears the undo
    // history, which would disturb someone typing in the middle of the text.
    if (m_textField->text() != m_viewModel->loginString()) {
        // setText() emits textChanged before it returns. Without the flag the handler would send
        // the model's own text back to it as if it were a new edit.
        m_refreshing = true;
        m_textField->setText(m_viewModel->loginString());
        m_refreshing = false;
    }
    const std::optional<QString> &message = m_viewModel->infoMessage();
    // A hidden label takes no room in the layout. Visibility depends on a message being present,
    // so a present but empty one still shows the label.
    m_infoLabel->setVisible(message.has_value());
    m_infoLabel->setText(message.value_or(QString()));
    m_loginButton->setText(m_viewModel->loginButtonTitle());
    m_loginButton->setEnabled(m_viewModel->loginButtonEnabled());
    m_spinner->setVisible(m_viewModel->isLoading());
}
