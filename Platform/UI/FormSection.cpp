#include "Platform/UI/FormSection.h"

#include <QFont>
#include <QLineEdit>

namespace {
const char sectionDescriptionProperty[] = "tepoSectionDescription";
}

FormSection::FormSection(const QString &header, const QString &footer, QWidget *parent)
    : QWidget(parent), m_header(new QLabel(this)), m_rows(new QWidget(this)), m_rowLayout(new QVBoxLayout(m_rows)),
      m_footer(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(6);

    QFont headline = font();
    // A 10 point widget font gives an 11.5 point header.
    headline.setPointSizeF(headline.pointSizeF() * 1.15);
    headline.setBold(true);
    m_header->setFont(headline);
    m_header->setTextFormat(Qt::PlainText);
    m_header->setWordWrap(true);
    layout->addWidget(m_header);

    m_rows->setObjectName(QStringLiteral("FormSectionRows"));
    m_rows->setAutoFillBackground(true);
    m_rows->setBackgroundRole(QPalette::Base);
    m_rowLayout->setContentsMargins(12, 8, 12, 8);
    m_rowLayout->setSpacing(8);
    layout->addWidget(m_rows);

    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setWordWrap(true);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_footer);

    // Going through the setters hides a label whose text is empty from the start.
    setHeader(header);
    setFooter(footer);
}

void FormSection::setHeader(const QString &header)
{
    m_header->setText(header);
    m_header->setAccessibleName(header);
    m_header->setVisible(!header.isEmpty());
    describeFields();
}

void FormSection::setFooter(const QString &footer)
{
    m_footer->setText(footer);
    m_footer->setAccessibleName(footer);
    m_footer->setVisible(!footer.isEmpty());
    describeFields();
}

void FormSection::describeFields()
{
    // A field named by its placeholder would otherwise be described by it
    // too (screen readers say it twice); the section's explanation tells
    // more. A description set by the field's owner stays.
    const QString explanation = m_footer->text().isEmpty() ? m_header->text() : m_footer->text();
    for (QLineEdit *field : m_rows->findChildren<QLineEdit *>()) {
        const QString given = field->accessibleDescription();
        if (!given.isEmpty() && given != field->property(sectionDescriptionProperty).toString())
            continue;
        field->setAccessibleDescription(explanation);
        field->setProperty(sectionDescriptionProperty, explanation);
    }
}

void FormSection::addRow(QWidget *row)
{
    m_rowLayout->addWidget(row);
    describeFields();
}

void FormSection::insertRow(int index, QWidget *row)
{
    m_rowLayout->insertWidget(index, row);
    describeFields();
}
