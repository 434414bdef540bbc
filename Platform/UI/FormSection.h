#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

// One section of a form: a bold header, its rows, and a footer that wraps
// to as many lines as its text needs. Header and footer are plain text.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString &header = {}, const QString &footer = {}, QWidget *parent = nullptr);

    QLabel *headerLabel() const { return m_header; }
    QLabel *footerLabel() const { return m_footer; }
    void setHeader(const QString &header);
    void setFooter(const QString &footer);

    // The row becomes the section's child.
    void addRow(QWidget *row);
    void insertRow(int index, QWidget *row);
    QWidget *rowContainer() const { return m_rows; }

private:
    void describeFields();

    QPointer<QLabel> m_header;
    QPointer<QWidget> m_rows;
    QVBoxLayout *m_rowLayout;
    QPointer<QLabel> m_footer;
};
