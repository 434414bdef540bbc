#include "Platform/UI/FormViewController.h"

#include "Platform/UI/Accessibility.h"

FormViewController::FormViewController(QObject *parent) : ViewController(parent) {}

void FormViewController::loadView()
{
    // Forms are scroll areas, which screen readers walk through our interfaces.
    Accessibility::installInterfaces();
    auto *scrollView = new QScrollArea;
    // The content follows the viewport's width, so long texts wrap rather than run off the side.
    scrollView->setWidgetResizable(true);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(16, 8, 16, 16);
    m_contentLayout->setSpacing(8);
    // Keeps a short form at the top. It has to stay the last item, as addSection() counts on it.
    m_contentLayout->addStretch(1);
    scrollView->setWidget(content);
    m_scrollView = scrollView;
    setView(scrollView);
}

QList<FormSection *> FormViewController::sections() const
{
    QList<FormSection *> list;
    for (const auto &section : m_sections) {
        if (section)
            list.append(section);
    }
    return list;
}

void FormViewController::addSection(FormSection *section)
{
    // The layout used below does not exist until loadView() has run. With two sections it holds
    // three items, so a new section goes in at index 2.
    loadViewIfNeeded();
    // Before the closing stretch.
    m_contentLayout->insertWidget(m_contentLayout->count() - 1, section);
    m_sections.append(section);
}

int FormViewController::contentHeightForWidth(int width) const
{
    const QWidget *content = m_scrollView ? m_scrollView->widget() : nullptr;
    if (!content)
        return -1;
    return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
}
