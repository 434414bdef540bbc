/*
 * Tests a label that reports which link, if any, a tap landed on. text() builds the attributed
 * string, the fixture's callback collects the answers, and the helpers grab the label to find
 * where red link text and black plain text were really drawn. Clicks therefore follow the actual
 * alignment and wrapping instead of fixed positions. The last tests ask only for sizes and never
 * show the label.
 */
#include "TepoUIKit/View/LinkLabel.h"

#include "Platform/UI/TapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// The two reds are 220 apart and the pixel searches allow less than 60 on each channel, so no
// pixel can pass for both link and text.
const QColor linkColour(220, 0, 0);
const QColor textColour(0, 0, 0);

// Display text as posts give it: a base font and colour, links marked in
// their own colour.
AttributedString text(const QString &string, const std::vector<std::pair<QString, QUrl>> &links)
{
    TextAttributes base;
    base.font = QFont(QStringLiteral("DejaVu Sans"), 16);
    base.foregroundColor = textColour;
    base.paragraphStyle = ParagraphStyle{1.2};
    AttributedString result(string, base);
    for (const auto &[linkText, url] : links) {
        TextAttributes link;
        // Only colour and address are set here; the font and paragraph style come from the base
        // attributes.
        link.foregroundColor = linkColour;
        link.link = url;
        // Marks the first place where the link text occurs. It has to occur in the string, as
        // indexOf gives -1 otherwise.
        result.addAttributes(link, string.indexOf(linkText), linkText.size());
    }
    return result;
}

// Points are in widget coordinates, in reading order. At a device pixel ratio of 2, neighbouring
// pixels fall on the same point, so points can repeat.
std::vector<QPoint> drawnPixels(QWidget &widget, QColor colour)
{
    const QImage image = widget.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    std::vector<QPoint> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                pixels.emplace_back(int(x / ratio), int(y / ratio));
        }
    }
    return pixels;
}

// The bounding boxes of the drawn pixels close to `colour`, one per row band
// of drawn lines, top to bottom.
std::vector<QRect> drawnBands(QWidget &widget, QColor colour)
{
    const QImage image = widget.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    std::vector<QRect> bands;
    QRect current;
    for (int y = 0; y < image.height(); ++y) {
        QRect row;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                row |= QRect(int(x / ratio), int(y / ratio), 1, 1);
        }
        // A row with a match grows the current band, and a row without one closes it. With matches
        // in rows 10 to 24 and none in row 25, one band from 10 to 24 is stored.
        if (!row.isNull())
            current |= row;
        else if (!current.isNull()) {
            bands.push_back(current);
            current = QRect();
        }
    }
    // A band that reaches the last row has no empty row after it to close it.
    if (!current.isNull())
        bands.push_back(current);
    return bands;
}

// Tells three outcomes apart: no entry means the label did not answer, an entry without a value
// means a tap on plain text, and an entry with a value means a tap on that link.
struct Taps {
    std::vector<std::optional<QUrl>> answers;
};

class LinkLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        label.setAutoFillBackground(true);
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, Qt::white);
        label.setPalette(palette);
        label.didTap = [this](std::optional<QUrl> url) { taps.answers.push_back(url); };
    }
    void show(QSize size)
    {
        label.resize(size);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    }
    // Clears the earlier answers first, so the result belongs to this click alone, and a label
    // answering twice shows up as two entries.
    std::vector<std::optional<QUrl>> tapAt(QPoint point)
    {
        taps.answers.clear();
        QTest::mouseClick(&label, Qt::LeftButton, {}, point);
        return taps.answers;
    }
    LinkLabel label;
    Taps taps;
};

const QUrl salt("https://pond.example/salt-road");
const QUrl gulls("https://pond.example/gulls");

} // namespace

TEST_F(LinkLabelTest, TapOnALinkReportsItsUrlOnceWhereverTheLineIsDrawn)
{
    const struct {
        Qt::Alignment alignment;
        QSize size;
    } cases[] = {
        {Qt::AlignLeft, {600, 60}},
        {Qt::AlignHCenter, {600, 60}},
        {Qt::AlignRight, {600, 60}},
        // Taller than the text: the text block is centred vertically.
        {Qt::AlignHCenter, {600, 200}},
    };
    for (const auto &c : cases) {
        label.setAlignment(c.alignment);
        label.setLinkText(text(QStringLiteral("Reading the salt road tonight"), {{QStringLiteral("salt road"), salt}}));
        show(c.size);
        const std::vector<QRect> links = drawnBands(label, linkColour);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(tapAt(links[0].center()), std::vector<std::optional<QUrl>>{salt}) << int(c.alignment);
        const std::vector<QRect> plain = drawnBands(label, textColour);
        ASSERT_EQ(plain.size(), 1u);
        // The first word, drawn left of the link.
        const QPoint onPlainText(plain[0].left() + 4, plain[0].center().y());
        EXPECT_EQ(tapAt(onPlainText), std::vector<std::optional<QUrl>>{std::nullopt}) << int(c.alignment);
        // Above the centred text block.
        if (c.size.height() > 100) {
            EXPECT_EQ(tapAt(QPoint(links[0].center().x(), 5)), std::vector<std::optional<QUrl>>{std::nullopt});
        }
    }
}

TEST_F(LinkLabelTest, LinkRunningOverALineBreakAnswersOnBothLines)
{
    label.setLinkText(text(QStringLiteral("Notes from the harbour about the gulls and pilot boats of the morning"),
                           {{QStringLiteral("gulls and pilot boats"), gulls}}));
    label.setAlignment(Qt::AlignLeft);
    // Wide enough for the first line to end inside the link.
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 16));
    // Measured in the same font as the text: there is room up to "gulls and " but not for the next
    // word, so the break falls inside the link.
    show(QSize(metrics.horizontalAdvance(QStringLiteral("Notes from the harbour about the gulls and ")) + 4, 120));
    // The link ends the first line and starts the second: its leftmost drawn
    // pixels lie on the second line, its rightmost on the first.
    const std::vector<QPoint> pixels = drawnPixels(label, linkColour);
    ASSERT_FALSE(pixels.empty());
    const auto [leftmost, rightmost] =
        std::minmax_element(pixels.begin(), pixels.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    // The y axis points down, so a leftmost pixel more than 10 below the rightmost one proves the
    // link continues on a lower line.
    ASSERT_GT(leftmost->y() - rightmost->y(), 10) << "the link should wrap onto a second line";
    // Two points inwards, so the click falls within the glyphs and not on their outermost edge.
    EXPECT_EQ(tapAt(*leftmost + QPoint(2, 0)), std::vector<std::optional<QUrl>>{gulls});
    EXPECT_EQ(tapAt(*rightmost - QPoint(2, 0)), std::vector<std::optional<QUrl>>{gulls});
}

TEST_F(LinkLabelTest, TapRightOfALineEndingInALinkCountsForTheLink)
{
    label.setLinkText(text(QStringLiteral("Photos at the gulls"), {{QStringLiteral("gulls"), gulls}}));
    show(QSize(600, 40));
    const std::vector<QRect> links = drawnBands(label, linkColour);
    ASSERT_EQ(links.size(), 1u);
    // The text is far shorter than the label, so x = 590 is empty space at the height of the
    // link's line.
    EXPECT_EQ(tapAt(QPoint(590, links[0].center().y())), std::vector<std::optional<QUrl>>{gulls});
}

TEST_F(LinkLabelTest, TextWithoutUsableLinksAnswersNone)
{
    const AttributedString texts[] = {
        text(QStringLiteral("No links in this post"), {}),
        // A link mark without a usable address counts as plain text.
        text(QStringLiteral("A broken link here"), {{QStringLiteral("broken link"), QUrl()}}),
        AttributedString(),
    };
    show(QSize(400, 40));
    for (const AttributedString &t : texts) {
        label.setLinkText(t);
        // Even an empty string, once set, gets an answer without a link; only a label that was
        // never given a text stays silent, as the next test shows.
        EXPECT_EQ(tapAt(QPoint(60, 20)), std::vector<std::optional<QUrl>>{std::nullopt}) << t.string().toStdString();
    }
}

TEST_F(LinkLabelTest, LabelWithoutTextNeverAnswersAndOneRecognizerServesEveryText)
{
    show(QSize(400, 40));
    EXPECT_TRUE(tapAt(QPoint(20, 20)).empty());
    EXPECT_EQ(label.touchRecognizer(), nullptr);

    // With one recognizer per call, the single click below would be answered three times.
    for (int i = 0; i < 3; ++i)
        label.setLinkText(text(QStringLiteral("salt road"), {{QStringLiteral("salt road"), salt}}));
    EXPECT_EQ(label.findChildren<TapGestureRecognizer *>().size(), 1);
    EXPECT_EQ(tapAt(QPoint(20, 20)), std::vector<std::optional<QUrl>>{salt});
}

TEST_F(LinkLabelTest, HeightFollowsTheWrappedText)
{
    label.setLinkText(text(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"), {}));
    const int oneLine = label.heightForWidth(2000);
    const int narrow = label.heightForWidth(120);
    // Guards the next check, which a height of 0 would make far too easy to pass.
    EXPECT_GT(oneLine, 10);
    EXPECT_GT(narrow, 3 * oneLine);
    label.setNumberOfLines(2);
    EXPECT_LT(label.heightForWidth(120), narrow);
}

// The natural size is the text unwrapped: at that width nothing wraps, so
// its height is the one a layout finds asking for that width, and asking
// about other widths between (as a row's measuring does) changes neither.
TEST_F(LinkLabelTest, NaturalSizeIsTheUnwrappedTextAtEveryQuestion)
{
    const struct {
        QString string;
        int numberOfLines;
    } cases[] = {
        {QStringLiteral("one two three four five six seven eight"), 0},
        {QStringLiteral("first paragraph\nsecond, longer paragraph of words\nthird"), 0},
        {QStringLiteral("first paragraph\nsecond, longer paragraph of words\nthird"), 2},
    };
    for (const auto &c : cases) {
        label.setLinkText(text(c.string, {}));
        label.setNumberOfLines(c.numberOfLines);
        const QSize natural = label.sizeHint();
        EXPECT_EQ(natural.height(), label.heightForWidth(natural.width())) << c.string.toStdString();
        // Measuring at 90 between the two questions shows up any layout state left over from the
        // narrow width: the size hint has to be the same before and after.
        const int narrow = label.heightForWidth(90);
        EXPECT_GE(narrow, natural.height()) << c.string.toStdString();
        EXPECT_EQ(label.sizeHint(), natural) << c.string.toStdString();
        EXPECT_EQ(label.heightForWidth(90), narrow) << c.string.toStdString();
    }
}
