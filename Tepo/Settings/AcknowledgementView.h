#pragma once

#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormViewController.h"
#include "Tepo/Settings/AcknowledgmentViewModel.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

// The list of acknowledgements, one row per entry, each opening the entry's
// text. Read again each time the screen appears; titles are plain text.
class AcknowledgementView : public FormViewController {
    Q_OBJECT
public:
    explicit AcknowledgementView(std::shared_ptr<AcknowledgmentViewModel> viewModel);

    const std::shared_ptr<AcknowledgmentViewModel> &viewModel() const { return m_viewModel; }
    FormSection *section() const { return m_section; }
    QList<QPushButton *> rows() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void reload();

    std::shared_ptr<AcknowledgmentViewModel> m_viewModel;
    QPointer<FormSection> m_section;
};
