#pragma once

#include "Tepo/Settings/TipJarViewModel.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// The tips as cards, cheapest first, each a button that buys it: the title
// on the left, the price in red on the right. Drawn from the model's
// products, so the cards stay through every later state.
class TipJarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumScrollHeight = 110;

    TipJarView(std::shared_ptr<TipJarViewModel> viewModel, QColor cardColor, QWidget *parent = nullptr);

    QScrollArea *scrollView() const { return m_scrollView; }
    QList<QPushButton *> cards() const;
    // Rebuilds the cards from the model's products.
    void reload();

private:
    std::shared_ptr<TipJarViewModel> m_viewModel;
    QColor m_cardColor;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_cardContainer;
    QVBoxLayout *m_cardLayout;
};
