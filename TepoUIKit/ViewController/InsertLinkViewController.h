#pragma once

#include "Platform/UI/ViewController.h"
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"
#include "TepoUIKit/View/FakeTableCellButton.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Asks for a link's title and address, hands both to `completion` and pops
// itself from its navigation controller. Going back without inserting
// calls nothing.
//
// The title field has the focus when the screen appears; Return there moves
// on to the address field, Return in the address field inserts, as does
// the Insert button.
class InsertLinkViewController : public ViewController {
    Q_OBJECT
public:
    // The title is always given (possibly empty); the URL is none when the
    // address forms no URL, the empty address included.
    // The compose navigator's link callback, so a host passes it through.
    using Completion = ComposeNavigatorProtocol::LinkCompletion;

    InsertLinkViewController();

    Completion completion;

    QLineEdit *titleTextField() const { return m_titleTextField; }
    QLineEdit *linkTextField() const { return m_linkTextField; }
    QScrollArea *scrollView() const { return m_scrollView; }
    FakeTableCellButton *insertButton() const { return m_insertButton; }

    // Return in a field; always true (the key is taken).
    bool textFieldShouldReturn(QLineEdit *textField);

public Q_SLOTS:
    void insertButtonPressed();

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void insert();
    void setScrollView(QScrollArea *scrollView);
    void setInsertButton(FakeTableCellButton *button);

    QPointer<QLineEdit> m_titleTextField;
    QPointer<QLineEdit> m_linkTextField;
    QPointer<QScrollArea> m_scrollView;
    QPointer<FakeTableCellButton> m_insertButton;
};
