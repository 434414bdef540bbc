/*
 * Fills a column with one button per model entry, discarding and rebuilding all of them on every
 * refresh. A click only calls the model's select(); the highlight changes when the model's
 * announcement leads to another refresh, so the buttons hold no lasting state.
 */
#include "Tepo/ViewController/VerticalTabView.h"

#include "Tepo/ViewController/ImageTab.h"
#include "Tepo/ViewController/VerticalTabViewModel.h"
#include "TepoKit/ViewModel/ListType.h"

#include <QVBoxLayout>

VerticalTabView::VerticalTabView(VerticalTabViewModel *viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_stack(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("VerticalTabView"));
    setAccessibleName(QStringLiteral("Sidebar"));
    m_stack->setSpacing(20);
    m_stack->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_stack->setContentsMargins(0, 12, 0, 12);
    if (viewModel)
        ObservableObject::observe(viewModel, this, [this] { refresh(); });
    refresh();
}

void VerticalTabView::refresh()
{
    const bool hadFocus = isAncestorOf(focusWidget()) && focusWidget() && focusWidget()->hasFocus();
    int focusedIndex = -1;
    // takeAt() hands over the layout item but not its widget, so each is released separately.
    while (QLayoutItem *item = m_stack->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            if (widget->hasFocus())
                focusedIndex = m_stack->count();
            // Deferred, since a plain delete could destroy a button still emitting the click that
            // led here.
            widget->deleteLater();
        }
        delete item;
    }
    // The old entries are already gone, so a null or destroyed model leaves an empty column.
    if (!m_viewModel)
        return;
    const QList<HorizontalTab> tabs = m_viewModel->tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        const HorizontalTab &entry = tabs.at(i);
        // The profile entry is titled with the stored user name, which is
        // empty while nobody is signed in: it is named as its tab then.
        const QString name =
            entry.title.isEmpty() ? ListType::username(QString()).tabTitle().value_or(QString()) : entry.title;
        auto *tab = new ImageTab(entry == m_viewModel->selectedTab(), entry.image, name, this);
        tab->setObjectName(QStringLiteral("ImageTab%1").arg(i));
        QPointer<VerticalTabViewModel> model(m_viewModel);
        // The entry is captured by copy because `tabs` ends with this call.
        connect(tab, &QAbstractButton::clicked, this, [model, entry] {
            if (model)
                model->select(entry);
        });
        m_stack->addWidget(tab, 0, Qt::AlignHCenter);
        if (hadFocus && i == focusedIndex)
            tab->setFocus();
    }
    // The stretch is an item without a widget, hence the null check while clearing.
    m_stack->addStretch(1);
}
