/*
 * Builds a small link form in code and turns its two text fields into a title and an optional URL
 * for a callback. loadView() makes and wires the widgets and has to run before the appearance
 * methods, which set the visible texts and the focus through the stored pointers. Return in the
 * address field and a click on the button meet in insert(), which reports the result before it
 * pops the screen.
 */
#include "TepoUIKit/ViewController/InsertLinkViewController.h"

#include "Platform/UI/NavigationController.h"
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return TepoUIKitBundle::localizedString(QString::fromLatin1(key));
}

} // namespace

InsertLinkViewController::InsertLinkViewController()
{
    setTitle(text("INSERTLINKVIEWCONTROLLER_TITLE"));
}

void InsertLinkViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("InsertLinkViewController"));
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(root);
    scroll->setObjectName(QStringLiteral("scrollView"));
    // The content is resized with the viewport, so the stretch added last takes the spare height
    // and holds the fields at the top.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rootLayout->addWidget(scroll);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    const auto makeField = [content](const char *name) {
        auto *field = new QLineEdit(content);
        field->setObjectName(QString::fromLatin1(name));
        field->setFont(Font().body());
        field->setClearButtonEnabled(true);
        return field;
    };
    m_titleTextField = makeField("titleTextField");
    m_linkTextField = makeField("linkTextField");
    // These hints only steer input methods such as on-screen keyboards; pasted text is not
    // filtered, so insert() still has to parse the address.
    m_linkTextField->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    // The placeholders go once something is typed; the names stay.
    m_titleTextField->setAccessibleName(text("INSERTLINKVIEWCONTROLLER_TITLETEXTFIELD_ACCESSIBILITYLABEL"));
    m_linkTextField->setAccessibleName(text("INSERTLINKVIEWCONTROLLER_LINKTEXTFIELD_ACCESSIBILITYLABEL"));
    layout->addWidget(m_titleTextField);
    layout->addWidget(m_linkTextField);

    auto *insert = new FakeTableCellButton(content);
    insert->setObjectName(QStringLiteral("insertButton"));
    // Inside a dialog, Return would click an auto-default button, and so insert from the title
    // field instead of just moving on.
    insert->setAutoDefault(false);
    setInsertButton(insert);
    layout->addWidget(insert);
    layout->addStretch(1);

    // QScrollArea wants the content's layout in place before setWidget(), and from then on owns
    // the content, which was made without a parent.
    scroll->setWidget(content);
    setScrollView(scroll);

    // Tab walks the fields in the order Return does, then on to Insert.
    QWidget::setTabOrder(m_titleTextField, m_linkTextField);
    QWidget::setTabOrder(m_linkTextField, insert);

    connect(m_titleTextField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(m_titleTextField); });
    connect(m_linkTextField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(m_linkTextField); });
    connect(insert, &QPushButton::clicked, this, &InsertLinkViewController::insertButtonPressed);

    setView(root);
}

void InsertLinkViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_titleTextField->setFocus(Qt::OtherFocusReason);
    m_titleTextField->setPlaceholderText(text("INSERTLINKVIEWCONTROLLER_TITLETEXTFIELD_TEXT"));
    m_linkTextField->setPlaceholderText(text("INSERTLINKVIEWCONTROLLER_LINKTEXTFIELD_TEXT"));
    // A single '&' in a button text marks a shortcut letter, so it is doubled: "Link & Close" is
    // set as "Link && Close" and drawn with one '&'.
    m_insertButton->setText(
        text("INSERTLINKVIEWCONTROLLER_INSERTBUTTON_TITLE").replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void InsertLinkViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // A widget takes the focus only once it is shown, which may be after
    // the call above; unless the person has already moved into a field.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !view()->isAncestorOf(focused))
        m_titleTextField->setFocus(Qt::OtherFocusReason);
}

bool InsertLinkViewController::textFieldShouldReturn(QLineEdit *textField)
{
    // The Tab focus reason makes QLineEdit select an address already there, so typing replaces it.
    if (textField == m_titleTextField)
        m_linkTextField->setFocus(Qt::TabFocusReason);
    else
        insert();
    return true;
}

void InsertLinkViewController::insertButtonPressed()
{
    insert();
}

void InsertLinkViewController::insert()
{
    const QString title = m_titleTextField ? m_titleTextField->text() : QString();
    const QString address = m_linkTextField ? m_linkTextField->text() : QString();
    std::optional<QUrl> url;
    // Strict parsing repairs nothing: "100%" has a stray percent sign and leaves the URL as none.
    // An address without a scheme, such as "notes", is a valid relative URL and is passed on.
    if (const QUrl parsed(address, QUrl::StrictMode); !address.isEmpty() && parsed.isValid())
        url = parsed;
    // Taken before popping: the pop may delete this screen later on.
    if (Completion done = completion)
        done(title, url);
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void InsertLinkViewController::setScrollView(QScrollArea *scrollView)
{
    m_scrollView = scrollView;
    QPalette palette = scrollView->palette();
    palette.setColor(QPalette::Window, Color::accentSuperLight());
    scrollView->setPalette(palette);
    scrollView->setAutoFillBackground(true);
    // The viewport covers the inside of the scroll area, so it needs the colour as well.
    scrollView->viewport()->setPalette(palette);
    scrollView->viewport()->setAutoFillBackground(true);
}

void InsertLinkViewController::setInsertButton(FakeTableCellButton *button)
{
    m_insertButton = button;
    // Without a configured colour the button keeps the palette it came with.
    if (const std::optional<QColor> color = Color::buttonColor()) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, *color);
        button->setPalette(palette);
    }
}
