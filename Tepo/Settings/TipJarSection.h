#pragma once

#include "Platform/UI/FormRefresher.h"
#include "Platform/UI/FormSection.h"
#include "Tepo/Settings/TipJarView.h"
#include "Tepo/Settings/TipJarViewModel.h"

#include <QLabel>
#include <QPointer>

#include <memory>

// The settings' tip jar: its header, a text for the states that have one
// (loading, purchased, an error) and the cards.
class TipJarSection : public FormSection {
    Q_OBJECT
public:
    explicit TipJarSection(std::shared_ptr<TipJarViewModel> tipJarViewModel, QWidget *parent = nullptr);

    const std::shared_ptr<TipJarViewModel> &tipJarViewModel() const { return m_viewModel; }
    QLabel *stateLabel() const { return m_stateLabel; }
    TipJarView *tipJarView() const { return m_tipJarView; }

    // The text shown for a state; empty for states without one.
    static QString stateText(const TipJarViewModel::State &state);

private:
    void refresh();

    std::shared_ptr<TipJarViewModel> m_viewModel;
    QPointer<QLabel> m_stateLabel;
    QPointer<TipJarView> m_tipJarView;
    QPointer<FormRefresher> m_refresher;
};
