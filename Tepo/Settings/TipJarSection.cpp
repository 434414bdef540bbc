/*
 * Shows the tip jar's state as a text above the cards and redraws both from the model. Each
 * announcement reaches refresh() through the refresher; it maps the state to a text with
 * stateText(), then has the view rebuild its cards.
 */
#include "Tepo/Settings/TipJarSection.h"

#include "Platform/Core/StoreError.h"
#include "Platform/Core/StringTable.h"
#include "Platform/UI/FormRow.h"
#include "TepoKit/Model/Color.h"
#include "TepoUIKit/Helper/ErrorText.h"
#include "TepoUIKit/Helper/TepoUIKitBundle.h"

TipJarSection::TipJarSection(std::shared_ptr<TipJarViewModel> tipJarViewModel, QWidget *parent)
    : FormSection(StringTable::mainTable().text(QStringLiteral("IN-APP-PURCHASE-TIP-JAR")), QString(), parent),
      m_viewModel(std::move(tipJarViewModel))
{
    m_stateLabel = FormRow::text(QString());
    addRow(m_stateLabel);
    m_tipJarView = new TipJarView(m_viewModel, Color::accentSuperLight());
    addRow(m_tipJarView);
    m_refresher = new FormRefresher(
        m_viewModel->objectWillChange, [this] { refresh(); }, this);
    // The model may have begun loading before this section existed, so the current state is shown
    // without waiting for an announcement. The label and the cards must exist by now, since
    // refresh() uses both.
    m_refresher->refreshNow();
}

QString TipJarSection::stateText(const TipJarViewModel::State &state)
{
    using Kind = TipJarViewModel::State::Kind;
    switch (state.kind) {
    case Kind::loading:
        return TepoUIKitBundle::localizedString(QStringLiteral("UIVIEWCONTROLLERLOADING_LOADING_TEXT"));
    case Kind::purchased:
        return state.text;
    case Kind::purchasingError:
        // A system without a store says so plainly, not as a passing failure.
        if (const auto *storeError = state.error.as<StoreError>();
            storeError && storeError->code == StoreError::Code::storeUnavailable)
            return storeError->localizedDescription;
        return Error::text(state.error);
    // These states have no text, and refresh() hides the label for an empty one.
    case Kind::loaded:
    case Kind::unloaded:
    case Kind::cancelled:
        break;
    }
    return QString();
}

void TipJarSection::refresh()
{
    const QString text = stateText(m_viewModel->state());
    m_stateLabel->setText(text);
    m_stateLabel->setAccessibleName(text);
    m_stateLabel->setVisible(!text.isEmpty());
    // The cards come from products(), not from the state, so they outlast a purchase or an error.
    // With an error text and no products the view is hidden; with the same text and three products
    // both show; with no text the view shows even when it is empty.
    m_tipJarView->reload();
    // A message without any tip to offer (no store on this system) stands alone.
    m_tipJarView->setVisible(text.isEmpty() || !m_viewModel->products().isEmpty());
}
