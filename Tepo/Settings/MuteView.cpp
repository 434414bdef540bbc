/*
 * Shows the muted words as a list, with a field below that adds another. The user settings hold
 * the only lasting copy: adding and deleting change them and announce it through objectWillChange,
 * and the refresher has reloadWords() fill the list again from blacklist(). Rows therefore stand
 * in the same order as the stored words, which lets a row number serve as an index into them.
 */
#include "Tepo/Settings/MuteView.h"

#include "Platform/Core/StringTable.h"
#include "Platform/UI/FormRow.h"

#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace {

QString text(const char *key)
{
    return StringTable::mainTable().text(QString::fromLatin1(key));
}

} // namespace

// The word waits in m_initialWord because the field does not exist until viewDidLoad(). The title
// is set already here, and the list later takes it as its accessible name.
MuteView::MuteView(std::shared_ptr<MuteViewModel> viewModel, const QString &addedWord)
    : m_viewModel(std::move(viewModel)), m_initialWord(addedWord)
{
    setTitle(text("BLACKLISTVIEWCONTROLLER_TITLE"));
}

void MuteView::viewDidLoad()
{
    FormViewController::viewDidLoad();
    m_wordsSection = new FormSection;
    m_wordList = new QListWidget;
    m_wordList->setAccessibleName(title());
    m_wordList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wordList->setSpacing(3);
    // Without this policy the list would not emit customContextMenuRequested, and
    // showContextMenu() would never run.
    m_wordList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_wordList->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_wordList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_wordList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets eventFilter() see Delete and Backspace before the list handles them.
    m_wordList->installEventFilter(this);
    connect(m_wordList, &QListWidget::customContextMenuRequested, this, &MuteView::showContextMenu);
    m_wordsSection->addRow(m_wordList);
    addSection(m_wordsSection);

    m_addSection = new FormSection(text("BLACKLISTVIEWCONTROLLER_ADDALERT_MESSAGE"));
    // The message reads as body text, not as a headline.
    m_addSection->headerLabel()->setFont(m_addSection->font());
    m_addField = FormRow::textField(text("BLACKLISTVIEWCONTROLLER_ADDALERT_PLACEHOLDER"));
    m_addField->setText(m_initialWord);
    connect(m_addField, &QLineEdit::returnPressed, this, &MuteView::add);
    // The screen opens in the word field: adding is what it is opened for.
    setPreferredFocusWidget(m_addField);
    m_addSection->addRow(m_addField);
    addSection(m_addSection);

    // Comes last because the refresh fills the list made above. Opening the screen announces no
    // change, so refreshNow() does the first fill.
    m_refresher = new FormRefresher(
        m_viewModel->objectWillChange, [this] { reloadWords(); }, this);
    m_refresher->track(m_wordList);
    m_refresher->refreshNow();
}

QString MuteView::addedWord() const
{
    return m_addField ? m_addField->text() : m_initialWord;
}

void MuteView::add()
{
    const QString word = addedWord();
    // Sent before the settings change, as in both ways of deleting: a refresh run inside send()
    // would still read the old words.
    m_viewModel->objectWillChange.send();
    m_viewModel->userSettings()->addToBlacklist(word);
    if (m_addField)
        m_addField->clear();
}

void MuteView::onDelete(const QSet<int> &offsets)
{
    // An empty set must stop here: min_element would return end(), which may not be dereferenced.
    if (offsets.isEmpty())
        return;
    // One word goes per call, the one with the lowest offset: {4, 1} removes index 1. The key
    // handler passes a single row.
    const int lowest = *std::min_element(offsets.begin(), offsets.end());
    m_viewModel->objectWillChange.send();
    m_viewModel->userSettings()->removeIndexFromBlacklist(lowest);
}

// Works by word, not by row, because the list may have been refilled while the context menu was
// open.
void MuteView::deleteWord(const QString &word)
{
    m_viewModel->objectWillChange.send();
    m_viewModel->userSettings()->removeWordFromBlacklist(word);
}

void MuteView::reloadWords()
{
    if (!m_wordList)
        return;
    // Read before clear(), which resets the current row to -1.
    const int current = m_wordList->currentRow();
    m_wordList->clear();
    for (const QString &word : m_viewModel->userSettings()->blacklist()) {
        auto *row = new QListWidgetItem(word, m_wordList);
        // The empty word gets a name screen readers can say.
        row->setData(Qt::AccessibleTextRole, word.isEmpty() ? QStringLiteral("(empty)") : word);
    }
    m_wordList->setVisible(m_wordList->count() > 0);
    // Keeps the selection near where it was, so Delete can be pressed repeatedly. With the last of
    // three rows deleted, clamp(2, 0, 1) selects row 1; with nothing selected, -1 becomes row 0.
    // An empty list is skipped, since its upper bound of -1 would lie below the lower one.
    if (m_wordList->count() > 0)
        m_wordList->setCurrentRow(std::clamp(current, 0, m_wordList->count() - 1));
    // Tall enough for every word: the form scrolls, not the list.
    const int rowHeight = m_wordList->sizeHintForRow(0) > 0 ? m_wordList->sizeHintForRow(0) : 24;
    // Takes the first row's height for all rows. With rows of 24, spacing 3, five words and a
    // frame of 1, this gives (24 + 6) * 5 + 2 = 152.
    m_wordList->setFixedHeight((rowHeight + 2 * m_wordList->spacing()) * m_wordList->count() +
                               2 * m_wordList->frameWidth());
}

bool MuteView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_wordList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && m_wordList->currentRow() >= 0) {
            onDelete({m_wordList->currentRow()});
            // Consumes the key, so the list does not handle it as well.
            return true;
        }
    }
    return FormViewController::eventFilter(watched, event);
}

void MuteView::showContextMenu(const QPoint &position)
{
    QListWidgetItem *row = m_wordList->itemAt(position);
    if (!row)
        return;
    // Copied now, because a refresh while the menu is open deletes the row item.
    const QString word = row->text();
    auto *menu = new QMenu(m_wordList);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MuteView> self(this);
    menu->addAction(text("Delete"), [self, word] {
        if (self)
            self->deleteWord(word);
    });
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing. The
    // position is in viewport coordinates, hence the mapping through the viewport.
    menu->popup(m_wordList->viewport()->mapToGlobal(position));
}
