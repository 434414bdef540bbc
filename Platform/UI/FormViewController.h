#pragma once

#include "Platform/UI/FormSection.h"
#include "Platform/UI/ViewController.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

// A screen showing a form: sections one under the other in a scroll area.
// Subclasses add their sections in viewDidLoad() and bind them to their
// model with a FormRefresher.
class FormViewController : public ViewController {
    Q_OBJECT
public:
    explicit FormViewController(QObject *parent = nullptr);

    QScrollArea *scrollView() const { return m_scrollView; }
    QList<FormSection *> sections() const;
    void addSection(FormSection *section);
    // The sections' whole height: a sheet may show them without scrolling.
    int contentHeightForWidth(int width) const override;

protected:
    void loadView() override;

private:
    QPointer<QScrollArea> m_scrollView;
    QVBoxLayout *m_contentLayout = nullptr;
    QList<QPointer<FormSection>> m_sections;
};
