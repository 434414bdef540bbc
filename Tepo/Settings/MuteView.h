#pragma once

#include "Platform/UI/FormRefresher.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormViewController.h"
#include "Tepo/Settings/MuteViewModel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSet>

#include <memory>

// The mute list screen: the muted words in their stored order, each
// removable from its context menu ("Delete") or with the Delete key (the
// desktop's swipe), and a field whose Return adds its text exactly as typed
// (an empty text too). Words are shown as plain text.
class MuteView : public FormViewController {
    Q_OBJECT
public:
    explicit MuteView(std::shared_ptr<MuteViewModel> viewModel, const QString &addedWord = QString());

    const std::shared_ptr<MuteViewModel> &viewModel() const { return m_viewModel; }
    // The text field's content.
    QString addedWord() const;

    QListWidget *wordList() const { return m_wordList; }
    QLineEdit *addField() const { return m_addField; }
    FormSection *wordsSection() const { return m_wordsSection; }
    FormSection *newWordSection() const { return m_addSection; }

    // The field's commit.
    void add();
    // The swipe: the lowest of the rows removes its word, the rest are left.
    void onDelete(const QSet<int> &offsets);
    // The row's context-menu item.
    void deleteWord(const QString &word);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadWords();
    void showContextMenu(const QPoint &position);

    std::shared_ptr<MuteViewModel> m_viewModel;
    QString m_initialWord;
    QPointer<FormSection> m_wordsSection;
    QPointer<FormSection> m_addSection;
    QPointer<QListWidget> m_wordList;
    QPointer<QLineEdit> m_addField;
    QPointer<FormRefresher> m_refresher;
};
