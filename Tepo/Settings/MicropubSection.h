#pragma once

#include "Platform/UI/FormSection.h"
#include "Tepo/Settings/SettingsViewModel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <memory>

// Posting to a Micropub endpoint: the toggle, and while it is on the
// endpoint's address and (masked) token.
class MicropubSection : public FormSection {
    Q_OBJECT
public:
    explicit MicropubSection(std::shared_ptr<SettingsViewModel> store, QWidget *parent = nullptr);

    QCheckBox *toggle() const { return m_toggle; }
    QLineEdit *urlField() const { return m_urlField; }
    QLineEdit *tokenField() const { return m_tokenField; }
    QList<QObject *> boundWidgets() const;

    void refresh();

private:
    std::shared_ptr<SettingsViewModel> m_store;
    QPointer<QCheckBox> m_toggle;
    QPointer<QLineEdit> m_urlField;
    QPointer<QLineEdit> m_tokenField;
};
