/*
 * Offers three rows that lead elsewhere. The support button goes through the settings navigator,
 * while the two links build a new screen on each click and give it to the push callback. The
 * section does no navigation of its own, so what happens to a screen is up to that callback.
 */
#include "Tepo/Settings/OtherSection.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/FormRow.h"
#include "Tepo/Settings/AcknowledgementView.h"
#include "Tepo/Settings/AcknowledgmentViewModel.h"
#include "Tepo/Settings/MuteView.h"
#include "Tepo/Settings/MuteViewModel.h"

namespace {

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

OtherSection::OtherSection(std::shared_ptr<SettingsNavigator> settingsNavigator, Push push, QWidget *parent)
    : FormSection(text("SETTINGSVIEWCONTROLLER_OTHER_TITLE"), QString(), parent),
      m_settingsNavigator(std::move(settingsNavigator)), m_push(std::move(push))
{
    m_supportButton = FormRow::button(text("SETTINGSVIEWCONTROLLER_SUPPORTBUTTON_TITLE"));
    m_acknowledgementsLink = FormRow::navigationLink(text("SETTINGSVIEWCONTROLLER_ACKNOWLEDGMENTSBUTTON_TITLE"));
    m_muteListLink = FormRow::navigationLink(text("SETTINGSVIEWCONTROLLER_BLACKLISTBUTTON_TITLE"));
    addRow(m_supportButton);
    addRow(m_acknowledgementsLink);
    addRow(m_muteListLink);

    // Held weakly so the handler is no further owner; lock() keeps the navigator alive while
    // showSupportMail() runs.
    std::weak_ptr<SettingsNavigator> navigator = m_settingsNavigator;
    connect(m_supportButton, &QPushButton::clicked, this, [navigator] {
        if (auto live = navigator.lock())
            live->showSupportMail();
    });
    connect(m_acknowledgementsLink, &QPushButton::clicked, this, [this] {
        // The callback is tested before the screen is made, so no screen is created that nobody
        // would take over.
        if (m_push)
            m_push(new AcknowledgementView(std::make_shared<AcknowledgmentViewModel>()));
    });
    connect(m_muteListLink, &QPushButton::clicked, this, [this] {
        // The navigator is needed as well, because the mute screen edits the settings object it
        // holds. A fresh view model is enough: the words themselves live in those settings, not in
        // the model.
        if (m_push && m_settingsNavigator)
            m_push(new MuteView(std::make_shared<MuteViewModel>(m_settingsNavigator->userSettings()), QString()));
    });
}
