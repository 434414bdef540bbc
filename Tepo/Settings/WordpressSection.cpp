#include "Tepo/Settings/WordpressSection.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/FormRow.h"
#include "Tepo/Settings/SettingsFieldText.h"

namespace {

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

WordpressSection::WordpressSection(std::shared_ptr<SettingsViewModel> store, QWidget *parent)
    : FormSection(text("SETTINGSVIEWCONTROLLER_BLOGSETUP_TITLE"), text("SETTINGSVIEWCONTROLLER_BLOGINFO_TEXT"), parent),
      m_store(std::move(store))
{
    m_toggle = FormRow::toggle(text("SETTINGSVIEWCONTROLLER_BLOGSETUPSWITCH_TEXT"));
    m_urlField = FormRow::textField(text("SETTINGSVIEWCONTROLLER_BLOGURLFIELD_PLACEHOLDER"));
    m_usernameField = FormRow::textField(text("SETTINGSVIEWCONTROLLER_BLOGUSERNAMEFIELD_PLACEHOLDER"));
    m_passwordField = FormRow::secureField(text("SETTINGSVIEWCONTROLLER_BLOGPASSWORDFIELD_PLACEHOLDER"));
    addRow(m_toggle);
    addRow(m_urlField);
    addRow(m_usernameField);
    addRow(m_passwordField);

    // The stored values first, so showing them writes nothing back. Later refreshes
    // run with the widgets' signals blocked. Changes made through a screen reader
    // arrive as programmatic ones (toggle(), setText()), so those are followed too.
    refresh();
    SettingsViewModel *model = m_store.get();
    connect(m_toggle, &QCheckBox::toggled, this, [model](bool on) { model->setIsWordpressBlog(on); });
    connect(m_urlField, &QLineEdit::textChanged, this,
            [model](const QString &value) { model->setWordpressURL(value); });
    connect(m_usernameField, &QLineEdit::textChanged, this,
            [model](const QString &value) { model->setWordpressUsername(value); });
    connect(m_passwordField, &QLineEdit::textChanged, this,
            [model](const QString &value) { model->setWordpressPassword(value); });
}

QList<QObject *> WordpressSection::boundWidgets() const
{
    return {m_toggle, m_urlField, m_usernameField, m_passwordField};
}

void WordpressSection::refresh()
{
    m_toggle->setChecked(m_store->isWordpressBlog());
    SettingsFieldText::show(m_urlField, m_store->wordpressURL());
    SettingsFieldText::show(m_usernameField, m_store->wordpressUsername());
    SettingsFieldText::show(m_passwordField, m_store->wordpressPassword());
    // Turning the toggle off hides the fields and keeps their texts.
    for (QLineEdit *field : {m_urlField.data(), m_usernameField.data(), m_passwordField.data()})
        field->setVisible(m_store->isWordpressBlog());
}
