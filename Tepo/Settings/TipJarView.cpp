/*
 * Draws one button for each of the model's products, in the model's order, inside a scroll area.
 * reload() throws the old cards away, builds new ones and fits the area's height to them; the
 * constructor runs it once, and the owner calls it after changes. A click passes the card's
 * product to the model's purchase().
 */
#include "Tepo/Settings/TipJarView.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Plain text keeps markup in a product's title from being rendered. The labels let mouse events
// through, so a click on the title or price reaches the button below.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TipJarView::TipJarView(std::shared_ptr<TipJarViewModel> viewModel, QColor cardColor, QWidget *parent)
    : QWidget(parent), m_viewModel(std::move(viewModel)), m_cardColor(std::move(cardColor))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setMinimumHeight(minimumScrollHeight);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cardContainer = new QWidget;
    m_cardLayout = new QVBoxLayout(m_cardContainer);
    m_cardLayout->setSpacing(20);
    m_cardLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The scroll area takes ownership of the container here, which was made without a parent.
    m_scrollView->setWidget(m_cardContainer);
    layout->addWidget(m_scrollView, 1, Qt::AlignVCenter);
    reload();
}

QList<QPushButton *> TipJarView::cards() const
{
    // Direct children only: the cards are the container's own buttons, and whatever lies inside a
    // card is left out.
    return m_cardContainer->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
}

void TipJarView::reload()
{
    // cards() returns a separate list, so deleting while walking it is fine. The deletion is
    // immediate, so no old card is left in the layout or in cards() when the new ones are added.
    for (QPushButton *card : cards())
        delete card;
    // The click handlers hold the model weakly, so a card does not prolong its life. Each has its
    // own copy of the product, because the model's list can be replaced.
    std::weak_ptr<TipJarViewModel> weak = m_viewModel;
    for (const InAppPurchaseProduct &product : m_viewModel->products()) {
        auto *card = new QPushButton(m_cardContainer);
        card->setObjectName(product.identifier);
        card->setAccessibleName(product.title + QStringLiteral(", ") + product.price);
        card->setMinimumWidth(260);
        card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 6px; }")
                                .arg(m_cardColor.name(QColor::HexArgb)));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        QLabel *title = plainLabel(product.title, card);
        QFont headline = title->font();
        headline.setBold(true);
        title->setFont(headline);
        row->addWidget(title, 0, Qt::AlignVCenter);
        row->addSpacing(10);
        row->addStretch(1);
        QLabel *price = plainLabel(product.price, card);
        price->setContentsMargins(8, 8, 8, 8);
        price->setStyleSheet(QStringLiteral("color: red;"));
        row->addWidget(price, 0, Qt::AlignVCenter);
        // A push button sizes itself by its own text and icon, which are empty here, not by a
        // layout inside it. Without this the labels could be cut off.
        card->setMinimumHeight(row->sizeHint().height());
        connect(card, &QPushButton::clicked, this, [weak, product] {
            if (auto viewModel = weak.lock())
                viewModel->purchase(product);
        });
        // The layout's size hint sets the height after the loop: three cards of 50 with two gaps
        // of 20 need at least 190, more than the minimum of 110. Without cards the minimum holds.
        m_cardLayout->addWidget(card);
    }
    // Tall enough for every card, so the settings scroll as one.
    m_scrollView->setMinimumHeight(std::max(minimumScrollHeight, m_cardLayout->sizeHint().height()));
}
