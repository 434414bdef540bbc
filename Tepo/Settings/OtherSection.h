#pragma once

#include "Platform/UI/FormSection.h"
#include "Platform/UI/ViewController.h"
#include "Tepo/Settings/SettingsNavigator.h"

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>

// Support mail, acknowledgements and the mute list; the two lists are
// pushed inside the settings' own navigation stack through `push`.
class OtherSection : public FormSection {
    Q_OBJECT
public:
    using Push = std::function<void(ViewController *screen)>;

    OtherSection(std::shared_ptr<SettingsNavigator> settingsNavigator, Push push, QWidget *parent = nullptr);

    QPushButton *supportButton() const { return m_supportButton; }
    QPushButton *acknowledgementsLink() const { return m_acknowledgementsLink; }
    QPushButton *muteListLink() const { return m_muteListLink; }

private:
    std::shared_ptr<SettingsNavigator> m_settingsNavigator;
    Push m_push;
    QPointer<QPushButton> m_supportButton;
    QPointer<QPushButton> m_acknowledgementsLink;
    QPointer<QPushButton> m_muteListLink;
};
