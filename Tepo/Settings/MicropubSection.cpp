/*
 * Ties a toggle and two text fields to the settings view model. Each edit goes straight to the
 * model, and refresh() copies the model's values back into the widgets. The handlers do not touch
 * visibility: the fields appear or vanish when refresh() next runs.
 */
#include "Tepo/Settings/MicropubSection.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/FormRow.h"
#include "Tepo/Settings/SettingsFieldText.h"

namespace {

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

MicropubSection::MicropubSection(std::shared_ptr<SettingsViewModel> store, QWidget *parent)
    : FormSection(text("SETTINGSVIEWCONTROLLER_MICROPUBSETUP_TITLE"), text("SETTINGSVIEWCONTROLLER_MICROPUBINFO_TEXT"),
                  parent),
      m_store(std::move(store))
{
    m_toggle = FormRow::toggle(text("SETTINGSVIEWCONTROLLER_MICROPUBSETUPSWITCH_TEXT"));
    m_urlField = FormRow::textField(text("SETTINGSVIEWCONTROLLER_MICROPUBURLFIELD_PLACEHOLDER"));
    m_tokenField = FormRow::secureField(text("SETTINGSVIEWCONTROLLER_MICROPUBTOKENFIELD_PLACEHOLDER"));
    addRow(m_toggle);
    addRow(m_urlField);
    addRow(m_tokenField);

    // The stored values first, so showing them writes nothing back. Later refreshes
    // run with the widgets' signals blocked. Changes made through a screen reader
    // arrive as programmatic ones (toggle(), setText()), so those are followed too.
    refresh();
    // The handlers can use a plain pointer because m_store shares ownership of the model while the
    // section lives, and the connections end with the section.
    SettingsViewModel *model = m_store.get();
    connect(m_toggle, &QCheckBox::toggled, this, [model](bool on) { model->setIsMicropubBlog(on); });
    connect(m_urlField, &QLineEdit::textChanged, this, [model](const QString &value) { model->setMicropubURL(value); });
    connect(m_tokenField, &QLineEdit::textChanged, this,
            [model](const QString &value) { model->setMicropubToken(value); });
}

// The widgets to silence around a later refresh(). Unblocked, a setChecked() that changes the
// state would emit toggled and write the value back to the model.
QList<QObject *> MicropubSection::boundWidgets() const
{
    return {m_toggle, m_urlField, m_tokenField};
}

void MicropubSection::refresh()
{
    m_toggle->setChecked(m_store->isMicropubBlog());
    SettingsFieldText::show(m_urlField, m_store->micropubURL());
    SettingsFieldText::show(m_tokenField, m_store->micropubToken());
    // The fields are filled even while hidden, so turning the toggle on shows the stored address
    // and token.
    m_urlField->setVisible(m_store->isMicropubBlog());
    m_tokenField->setVisible(m_store->isMicropubBlog());
}
