/*
 * Lists the acknowledgements as link rows that push a detail screen. The section is made once,
 * when the view loads; its rows are rebuilt from the view model whenever the screen is about to
 * appear. Loading has to come first, because reload() uses the section.
 */
#include "Tepo/Settings/AcknowledgementView.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/FormRow.h"
#include "Platform/UI/NavigationController.h"
#include "Tepo/Settings/AcknowledgementDetailView.h"

AcknowledgementView::AcknowledgementView(std::shared_ptr<AcknowledgmentViewModel> viewModel)
    : m_viewModel(std::move(viewModel))
{
    setTitle(StringTable::mainTable().text(QStringLiteral("SETTINGSVIEWCONTROLLER_ACKNOWLEDGMENTSBUTTON_TITLE")));
}

void AcknowledgementView::viewDidLoad()
{
    FormViewController::viewDidLoad();
    m_section = new FormSection;
    addSection(m_section);
}

void AcknowledgementView::viewWillAppear(bool animated)
{
    FormViewController::viewWillAppear(animated);
    reload();
}

QList<QPushButton *> AcknowledgementView::rows() const
{
    // The container's direct children serve as the list of rows, so a deleted button drops out by
    // itself and no second list has to be kept in step.
    return m_section ? m_section->rowContainer()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)
                     : QList<QPushButton *>();
}

void AcknowledgementView::reload()
{
    // The rows are deleted at once, not with deleteLater(), so that the old ones are no longer
    // counted by rows() at the end.
    for (QPushButton *row : rows())
        delete row;
    QPointer<AcknowledgementView> self(this);
    for (const Acknow &acknow : m_viewModel->acknowledgements()) {
        QPushButton *row = FormRow::navigationLink(acknow.title);
        // The entry is copied into the handler because the list it comes from lives only as long
        // as this loop.
        connect(row, &QPushButton::clicked, this, [self, acknow] {
            if (self && self->navigationController())
                self->navigationController()->pushViewController(new AcknowledgementDetailView(acknow), true);
        });
        m_section->addRow(row);
    }
    // Without entries the container is hidden, so no empty box is left on the form.
    m_section->rowContainer()->setVisible(!rows().isEmpty());
}
