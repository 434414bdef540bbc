#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class VerticalTabViewModel;

// The sidebar: one ImageTab per entry of the model, 20 points apart, at the
// top of the column; redrawn after every change the model announces. A
// click on an entry selects it through the model.
class VerticalTabView : public QWidget {
    Q_OBJECT
public:
    explicit VerticalTabView(VerticalTabViewModel *viewModel, QWidget *parent = nullptr);

    VerticalTabViewModel *viewModel() const { return m_viewModel; }
    // Rebuilds the entries from the model now.
    void refresh();

private:
    QPointer<VerticalTabViewModel> m_viewModel;
    QVBoxLayout *m_stack;
};
