/*
 * Checks the acknowledgements from JSON file to screen. The decoding test writes small files into
 * a temporary bundle and compares the titles that AcknowledgmentViewModel returns. The shipped
 * list is then read through the default view model and shown in a real window, where a click on a
 * row must push the matching detail view. The last test opens a detail view directly with a very
 * long text to see how it wraps and scrolls.
 */
#include "Tepo/Settings/AcknowledgementDetailView.h"
#include "Tepo/Settings/AcknowledgementView.h"
#include "Tepo/Settings/AcknowledgmentViewModel.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Tepo/Helper/AppResources.h"

#include "tests/support/EventLoop.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AcknowledgementTest : public ::testing::Test {
protected:
    void SetUp() override { AppResources::registerResources(); }

    // A bundle folder holding acknowledgements.json with `content`, or none.
    Bundle bundleWith(const std::optional<QByteArray> &content)
    {
        // An absent optional writes no file at all, which is a different case from a file with no
        // entries. The QFile closes at the end of this block, so the content is on disk before the
        // bundle is handed out.
        if (content) {
            QFile file(folder.filePath(QStringLiteral("acknowledgements.json")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*content);
        }
        return Bundle(folder.path());
    }

    // Deleted with its content when the fixture goes; each test gets a folder of its own.
    QTemporaryDir folder;
};

// One bad element empties the whole list: in "one element without text" the first entry is
// complete, yet no title is expected. Unknown keys do no harm, and a title that looks like a
// string table key comes back as written.
TEST_F(AcknowledgementTest, EntriesDecodeWholeOrNotAtAll)
{
    const struct {
        const char *name;
        std::optional<QByteArray> file;
        QStringList titles;
    } cases[] = {
        {"no resource", std::nullopt, {}},
        {"empty array", "[]", {}},
        {"not JSON", "[{", {}},
        {"an object, not an array", R"({"title": "a", "text": "b"})", {}},
        {"one element without text", R"([{"title": "a", "text": "x"}, {"title": "b"}])", {}},
        {"a text that is not a string", R"([{"title": "a", "text": 3}])", {}},
        {"extra keys, file order",
         R"([{"title": "zlib", "text": "t", "url": "u"}, {"title": "SETTINGSVIEWCONTROLLER_TITLE", "text": "t"}])",
         {"zlib", "SETTINGSVIEWCONTROLLER_TITLE"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder. Without this, a case that writes no file would read the one
        // left by the case before it.
        QFile::remove(folder.filePath(QStringLiteral("acknowledgements.json")));
        const Bundle bundle = bundleWith(c.file);
        QStringList titles;
        for (const Acknow &acknow : AcknowledgmentViewModel(FileManager::defaultManager(), bundle).acknowledgements())
            titles << acknow.title;
        EXPECT_EQ(titles, c.titles);
    }
}

TEST_F(AcknowledgementTest, TheShippedFileListsTheLibrariesAndOpensAnEntry)
{
    const QList<Acknow> shipped = AcknowledgmentViewModel().acknowledgements();
    QStringList titles;
    for (const Acknow &acknow : shipped) {
        titles << acknow.title;
        EXPECT_FALSE(acknow.text.isEmpty()) << acknow.title.toStdString();
    }
    for (const char *library : {"Qt", "libxml2", "ICU", "libsecret", "GStreamer"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(library))) << library;

    Window window;
    auto *list = new AcknowledgementView(std::make_shared<AcknowledgmentViewModel>());
    auto *navigation = new NavigationController(list);
    window.setRootViewController(navigation);
    window.resize(420, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Rows stand in the order of the entries, one for one, so an index found in `titles` also
    // picks the row to click below.
    ASSERT_EQ(list->rows().size(), shipped.size());
    EXPECT_EQ(list->rows().first()->accessibleName(), shipped.first().title);
    saveScreenshot(&window, QStringLiteral("acknowledgements-list"));

    const qsizetype qt = titles.indexOf(QStringLiteral("Qt"));
    list->rows().at(qt)->click();
    // Read straight after the click with no event loop in between, so the push has to happen
    // within the click itself.
    auto *detail = qobject_cast<AcknowledgementDetailView *>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), QStringLiteral("Qt"));
    EXPECT_EQ(detail->textLabel()->text(), shipped.at(qt).text);
    // Plain text keeps any markup in a licence visible as characters instead of having it
    // rendered.
    EXPECT_EQ(detail->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(detail->textLabel()->wordWrap());
    saveScreenshot(&window, QStringLiteral("acknowledgements-entry"));
}

TEST_F(AcknowledgementTest, ALongTextIsShownWholeAndScrolls)
{
    // 16 characters of prefix and 400 times 21 give 8416 characters, far more than a 360 by 400
    // window can show at once. The tags at the start must survive as text.
    const QString text =
        QStringLiteral("<b>not bold</b> ") + QString(QStringLiteral("line of licence text ")).repeated(400);
    Window window;
    auto *navigation = new NavigationController(new AcknowledgementDetailView({QStringLiteral("Long"), text}));
    window.setRootViewController(navigation);
    window.resize(360, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *detail = qobject_cast<AcknowledgementDetailView *>(navigation->topViewController());
    EXPECT_EQ(detail->textLabel()->text(), text);
    // A vertical range above 0 means the text is taller than the view; a horizontal range of 0
    // means it was wrapped to the width. The ranges are read after the window is exposed, when the
    // layout has its real size.
    EXPECT_GT(detail->scrollView()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(detail->scrollView()->horizontalScrollBar()->maximum(), 0);
}

} // namespace
