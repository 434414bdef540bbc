/*
 * Shows one acknowledgement as a scrolling label. The title is set at construction, but the
 * widgets are made in loadView(), so the label and scroll view are null until then.
 */
#include "Tepo/Settings/AcknowledgementDetailView.h"

#include "Platform/UI/FormRow.h"

AcknowledgementDetailView::AcknowledgementDetailView(Acknow acknow) : m_acknow(std::move(acknow))
{
    setTitle(m_acknow.title);
}

void AcknowledgementDetailView::loadView()
{
    auto *scrollView = new QScrollArea;
    // Lets the label follow the viewport's width, so its text wraps; with the horizontal bar off,
    // wider text could not be scrolled to.
    scrollView->setWidgetResizable(true);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textLabel = FormRow::text(m_acknow.text);
    m_textLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_textLabel->setContentsMargins(16, 12, 16, 12);
    m_textLabel->setAccessibleName(m_acknow.title);
    m_textLabel->setAccessibleDescription(m_acknow.text);
    scrollView->setWidget(m_textLabel);
    m_scrollView = scrollView;
    setView(scrollView);
}
