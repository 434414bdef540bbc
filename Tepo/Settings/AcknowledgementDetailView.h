#pragma once

#include "Platform/UI/ViewController.h"
#include "Tepo/Settings/Acknow.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

// One acknowledgement's whole text, wrapped and scrollable, titled with its
// name; both plain text.
class AcknowledgementDetailView : public ViewController {
    Q_OBJECT
public:
    explicit AcknowledgementDetailView(Acknow acknow);

    const Acknow &acknow() const { return m_acknow; }
    QLabel *textLabel() const { return m_textLabel; }
    QScrollArea *scrollView() const { return m_scrollView; }

protected:
    void loadView() override;

private:
    Acknow m_acknow;
    QPointer<QLabel> m_textLabel;
    QPointer<QScrollArea> m_scrollView;
};
