/*
 * Checks how the HTML of a post turns into display text, text links, image and video addresses and
 * image descriptions. Tables of small HTML pieces pin down single rules, and fixture posts show
 * them together on longer text. A further test feeds many awkward inputs to the separate
 * functions, to makeRendered, which builds the content and its rendering in one call, and to
 * LiteralRendering as a second opinion, and expects the same results. The last test covers the
 * JSON form, in which the stored link lists count and not the HTML.
 */
#include "TepoKit/Model/Color.h"
#include "TepoKit/Model/Font.h"
#include "TepoKit/Model/HTMLContent.h"
#include "tests/TepoKit/Model/LiteralRendering.h"

#include "tests/support/PostFixtures.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

QList<QUrl> urls(std::initializer_list<const char *> texts)
{
    QList<QUrl> result;
    for (const char *text : texts)
        result.append(QUrl(QString::fromUtf8(text)));
    return result;
}

using Links = QList<HTMLContent::TextLink>;

HTMLContent::TextLink textLink(const char *text, const char *url)
{
    return {QString::fromUtf8(text), QUrl(QString::fromUtf8(url))};
}

} // namespace

// No text and an empty text are different results: "" and " " give none, while a lone video gives
// an empty string. A link is placed by looking for its text, not by its position in the markup.
// Two links that both read "x" therefore land on the first "x", where the later URL replaces the
// earlier one and a single link is left.
TEST(HTMLContent, DisplayTextAndLinks)
{
    struct Case {
        const char *name;
        const char *html;
        std::optional<const char *> text; // none: no display text
        // Expected in the order of the text. A link with no text, no href or an href that makes no
        // usable URL is left out, though its text still shows.
        Links links;
    };
    const Case cases[] = {
        {"empty", "", std::nullopt, {}},
        {"no body", " ", std::nullopt, {}},
        {"one link",
         R"(<p>Hello <a href="https://x.example/">world</a></p>)",
         "Hello world",
         {textLink("world", "https://x.example/")}},
        {"paragraphs keep their line feeds", "<p>a</p>\n\n<p>b</p>", "a\n\nb", {}},
        {"line feeds at the ends go, spaces and tabs stay", "\n\n<p> a\t</p>\n", " a\t", {}},
        {"entities", "<p>&amp; &lt;b&gt; &#8217; &ldquo;x&rdquo;</p>", "& <b> ’ “x”", {}},
        {"a line break", "<p>Socks: damp.<br>\nSpirit: excellent.</p>", "Socks: damp.\nSpirit: excellent.", {}},
        {"earlier plain occurrence is marked",
         R"(<p>world and <a href="https://x.example/">world</a></p>)",
         "world and world",
         {textLink("world", "https://x.example/")}},
        {"same text twice: first place, later URL",
         R"(<p><a href="https://a.example/">x</a> <a href="https://b.example/">x</a></p>)",
         "x x",
         {textLink("x", "https://b.example/")}},
        {"empty text, no href, unusable href",
         R"(<p><a href="https://a.example/"></a>a <a>b</a> <a href="bad url">c</a></p>)",
         "a b c",
         {}},
        {"nested markup inside a link",
         R"(<p><strong>Reminder:</strong> the <em>group <a href="https://r.example/"><strong>meets Thursday</strong></a></em>.</p>)",
         "Reminder: the group meets Thursday.",
         {textLink("meets Thursday", "https://r.example/")}},
        {"links in text order",
         R"(<p><a href="https://p.example/b">@b</a> and <a href="https://p.example/a">@a</a></p>)",
         "@b and @a",
         {textLink("@b", "https://p.example/b"), textLink("@a", "https://p.example/a")}},
        {"plain text without markup", "just text", "just text", {}},
        {"a video only", R"(<video src="https://v.example/a.mp4"></video>)", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = HTMLContent::attributedString(QString::fromUtf8(c.html));
        ASSERT_EQ(text.has_value(), c.text.has_value());
        // The optional goes in as it is, so this also runs for the cases without a text, where the
        // list must be empty.
        EXPECT_EQ(HTMLContent::textLinks(text), c.links);
        if (!text)
            continue;
        // The assertion above has made sure that both optionals hold a value or neither does, so
        // c.text can be dereferenced here.
        EXPECT_EQ(text->string(), QString::fromUtf8(*c.text));
    }
    EXPECT_TRUE(HTMLContent::textLinks(std::optional<AttributedString>()).isEmpty());
}

TEST(HTMLContent, DisplayTextAttributes)
{
    const auto text =
        HTMLContent::attributedString(QStringLiteral(R"(<p>see <a href="https://x.example/">this</a> now</p>)"));
    ASSERT_TRUE(text);
    // "see this now" splits into "see ", "this" and " now". The count is asserted first because
    // the lines below index the runs.
    ASSERT_EQ(text->runs().size(), 3u);
    const TextAttributes plain = text->runs()[0].attributes;
    EXPECT_EQ(plain.font, Font().body());
    EXPECT_EQ(plain.foregroundColor, Color::textColor());
    EXPECT_EQ(plain.paragraphStyle, ParagraphStyle{1.2});
    EXPECT_FALSE(plain.link);
    const TextAttributes linked = text->runs()[1].attributes;
    EXPECT_EQ(linked.foregroundColor, Color::main());
    EXPECT_EQ(linked.link, QUrl(QStringLiteral("https://x.example/")));
    // A link changes colour and gains its URL but keeps the font. The third run must equal the
    // first in full, so nothing of the link carries over into the text after it.
    EXPECT_EQ(linked.font, plain.font);
    EXPECT_EQ(text->runs()[2].attributes, plain);
}

TEST(HTMLContent, ImagesAndVideos)
{
    struct Case {
        const char *name;
        const char *html;
        // An image is listed if its src makes a usable URL and its class is not an excluded one.
        // The class attribute is compared as a whole, so "wp-smiley big" does not count as
        // "wp-smiley". An address that occurs twice is listed twice.
        QList<QUrl> images;
        // A video counts by its own src attribute; one that names its file in a source child is
        // not listed.
        QList<QUrl> videos;
        // Images are cut by removing the markup that the parser writes for them from the original
        // string. Where the post spells the tag differently, as with single quotes or "/>",
        // nothing matches and the tag stays, although its address is listed. An image without a
        // src is cut as well, so cutting does not depend on the list of links.
        const char *withoutImages;
        // One entry for each image that has an alt attribute, even an empty one or one on an
        // excluded image. An image without alt adds nothing, so this list can be shorter or longer
        // than the list of images and must not be matched to it by index.
        QStringList descriptions;
    };
    const Case cases[] = {
        {"empty", "", {}, {}, "", {}},
        {"image is listed and cut out",
         R"(<p>x <img src="https://i.example/1.jpg" alt="one"></p>)",
         urls({"https://i.example/1.jpg"}),
         {},
         "<p>x </p>",
         {QStringLiteral("one")}},
        {"excluded classes stay",
         R"(<p>a<img class="wp-smiley" src="https://i.example/s.png" alt="🙂"><img class="mini_thumbnail" src="https://i.example/t.jpg"></p>)",
         {},
         {},
         R"(<p>a<img class="wp-smiley" src="https://i.example/s.png" alt="🙂"><img class="mini_thumbnail" src="https://i.example/t.jpg"></p>)",
         {QStringLiteral("🙂")}},
        {"a class list holding an excluded name does not exclude",
         R"(<img class="wp-smiley big" src="https://i.example/s.png">)",
         urls({"https://i.example/s.png"}),
         {},
         "",
         {}},
        // The second image is written again with its address escaped, so its markup stays.
        {"no src, unusable src",
         R"(<img alt="none"><img src="a b.jpg" alt="">)",
         {},
         {},
         R"(<img src="a b.jpg" alt="">)",
         {QStringLiteral("none"), QString()}},
        {"markup written differently stays in the text",
         R"(<p><img src='https://i.example/q.jpg' /></p>)",
         urls({"https://i.example/q.jpg"}),
         {},
         R"(<p><img src='https://i.example/q.jpg' /></p>)",
         {}},
        {"every occurrence of the markup goes",
         R"(<img src="https://i.example/1.jpg">-<img src="https://i.example/1.jpg">)",
         urls({"https://i.example/1.jpg", "https://i.example/1.jpg"}),
         {},
         "-",
         {}},
        {"video with its own src, video with a source child",
         R"(<video src="https://v.example/a.mp4"></video><video><source src="https://v.example/b.mp4"></video>)",
         {},
         urls({"https://v.example/a.mp4"}),
         R"(<video src="https://v.example/a.mp4"></video><video><source src="https://v.example/b.mp4"></video>)",
         {}},
        {"images and a video in document order",
         R"(<img src="https://i.example/2.jpg"><video src="https://v.example/a.mp4"></video><img src="https://i.example/1.jpg">)",
         urls({"https://i.example/2.jpg", "https://i.example/1.jpg"}),
         urls({"https://v.example/a.mp4"}),
         R"(<video src="https://v.example/a.mp4"></video>)",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HTMLContent content(QString::fromUtf8(c.html), QStringLiteral("1"));
        EXPECT_EQ(content.imageLinks(), c.images);
        EXPECT_EQ(content.videoLinks(), c.videos);
        // Takes the bare string and not the content object, so cutting is checked apart from the
        // link lists found by the constructor.
        EXPECT_EQ(HTMLContent::htmlStringWithoutImages(QString::fromUtf8(c.html)), QString::fromUtf8(c.withoutImages));
        EXPECT_EQ(content.imageDescs(), c.descriptions);
    }
}

TEST(HTMLContent, FixturePosts)
{
    // Media and profile links in the fixtures are expected as absolute addresses, so the expected
    // values below are put together from this base.
    const QString base = PostFixtures::base;
    // A photo post: the image leaves the text, its description is kept.
    const HTMLContent bread(PostFixtures::contentHTML(QStringLiteral("5218757")), QStringLiteral("5218757"));
    EXPECT_EQ(bread.imageLinks(), QList<QUrl>{QUrl(base + QStringLiteral("/media/photos/bread-crumb.jpg"))});
    EXPECT_EQ(bread.imageDescs(),
              QStringList{QStringLiteral("Cross-section of a sourdough loaf with an open, airy crumb")});
    EXPECT_EQ(
        bread.attributedStringWithoutImages()->string(),
        QStringLiteral(
            "Sourdough update: the starter (Gerald) survived the heatwave. Loaf #14 is the best yet — open crumb, "
            "crackly crust, zero regrets. 🍞"));

    // A video named only in a source element is not found; one with its own src is.
    EXPECT_TRUE(HTMLContent(PostFixtures::contentHTML(QStringLiteral("5218720")), QStringLiteral("5218720"))
                    .videoLinks()
                    .isEmpty());
    EXPECT_EQ(HTMLContent(PostFixtures::contentHTML(QStringLiteral("5218708")), QStringLiteral("5218708")).videoLinks(),
              QList<QUrl>{QUrl(base + QStringLiteral("/media/video/kitchen-sarabande.mp4"))});

    // Right-to-left text, nested lists and profile links survive as text.
    const auto essay = HTMLContent(PostFixtures::contentHTML(QStringLiteral("5218647")), QStringLiteral("5218647"))
                           .attributedStringWithoutImages();
    ASSERT_TRUE(essay);
    // Start, middle and end are checked separately, so that text lost at either end or at the
    // change of writing direction shows up without spelling out the whole essay.
    EXPECT_TRUE(essay->string().startsWith(QStringLiteral("Night trains and the art of arriving\n\nThere is")));
    EXPECT_TRUE(essay->string().contains(QStringLiteral("Mine for this spring: صباح الخير, bon dia, dzień dobry.")));
    EXPECT_TRUE(essay->string().endsWith(QStringLiteral("for the footnote I cut.")));
    // Profile links are treated like other links: the text keeps its "@", and they follow the
    // timetable link because they come later in the text.
    EXPECT_EQ(HTMLContent::textLinks(essay),
              (Links{{QStringLiteral("regional timetables from the 1970s"),
                      QUrl(QStringLiteral("https://elamrani-essays.example/notes/timetables"))},
                     {QStringLiteral("@yuki"), QUrl(base + QStringLiteral("/yuki"))},
                     {QStringLiteral("@oskar"), QUrl(base + QStringLiteral("/oskar"))}}));

    // Combining accents stay as written, not composed.
    const auto unicode = HTMLContent(PostFixtures::contentHTML(QStringLiteral("5218384")), QStringLiteral("5218384"))
                             .attributedStringWithoutImages();
    // The text holds "e" followed by U+0301, two code units. A normalising step would turn them
    // into the single "é", and this comparison would fail.
    EXPECT_TRUE(unicode->string().endsWith(QStringLiteral("the combining one: cafe\u0301.")));

    // A linked image: the link has no text and marks nothing.
    const HTMLContent snow(PostFixtures::contentHTML(QStringLiteral("5218456")), QStringLiteral("5218456"));
    // The image is found although it sits inside a link, so media do not depend on the elements
    // around them.
    EXPECT_EQ(snow.imageLinks().size(), 1);
    EXPECT_TRUE(HTMLContent::textLinks(snow.attributedStringWithoutImages()).isEmpty());
}

TEST(HTMLContent, ParagraphsOfCutImagesLeaveNoGap)
{
    const QString image = QStringLiteral("<img src=\"https://i.example/1.jpg\">");
    // If cutting an image leaves a paragraph with nothing but white space, one of the gaps around
    // it has to go as well. "one", two line feeds, the emptied paragraph, two line feeds and "two"
    // would otherwise show four line feeds in a row; two are expected. At the start or end of the
    // post no gap is left at all. Without a cut, as with an excluded image, the four line feeds
    // stay.
    const struct {
        const char *name;
        QString html;
        QString text;
    } cases[] = {
        {"image paragraph between two text paragraphs",
         QStringLiteral("<p>one</p>\n\n<p>") + image + QStringLiteral("</p>\n\n<p>two</p>"),
         QStringLiteral("one\n\ntwo")},
        {"two images with white space between, at the end",
         QStringLiteral("<p>one</p>\n\n<p>") + image + QStringLiteral(" ") + image + QStringLiteral("</p>"),
         QStringLiteral("one")},
        {"image paragraph with white space, at the start",
         QStringLiteral("<p>") + image + QStringLiteral("\n</p>\n\n<p>one</p>"), QStringLiteral("one")},
        {"linked image between paragraphs, indentation kept",
         QStringLiteral("<p>one</p>\n\n<p><a href=\"https://i.example/1.jpg\">") + image +
             QStringLiteral("</a></p>\n\n  <p>two</p>"),
         QStringLiteral("one\n\n  two")},
        {"nothing but images",
         QStringLiteral("<p>") + image + QStringLiteral("</p>\n<p> ") + image + QStringLiteral(" </p>"), QString()},
        // Without a cut image the text stays as written.
        {"no image", QStringLiteral("<p>one</p>\n\n\n<p>two</p>\n "), QStringLiteral("one\n\n\ntwo\n ")},
        {"an excluded image is not cut",
         QStringLiteral("<p>one</p>\n\n<p><img class=\"wp-smiley\" src=\"https://i.example/s.png\"></p>\n\n<p>two</p>"),
         QStringLiteral("one\n\n\n\ntwo")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HTMLContent content(c.html, QStringLiteral("1"));
        // A post of nothing but images may give no text or an empty one. value_or makes both an
        // empty string, which equals the null QString in that case.
        EXPECT_EQ(content.attributedStringWithoutImages().value_or(AttributedString()).string(), c.text);
        // The rendering is the second half of the pair, and it must close the gaps in the same way
        // as the method on the content.
        EXPECT_EQ(HTMLContent::makeRendered(c.html, QStringLiteral("1")).second.content.string(), c.text);
    }

    // The fixture post with a photo between two paragraphs.
    const auto kana = HTMLContent(PostFixtures::contentHTML(QStringLiteral("5218715")), QStringLiteral("5218715"))
                          .attributedStringWithoutImages();
    ASSERT_TRUE(kana);
    // Three line feeds in a row would mean that the gap of the cut photo was left beside an
    // ordinary paragraph gap.
    EXPECT_FALSE(kana->string().contains(QStringLiteral("\n\n\n")));
    EXPECT_TRUE(kana->string().contains(QStringLiteral("thin strokes.\n\nありがとう")));
}

TEST(HTMLContent, RenderingMatchesTheSeparateOperations)
{
    // Collects the inputs for the one loop at the end of this test. To cover a new kind of markup,
    // append it here; no expected value is needed, because the routes are compared with one
    // another.
    QStringList htmls;
    // The HTML is taken straight from the fixtures, so posts that Item::fromDictionary refuses,
    // such as those by authors without an avatar, are covered too.
    for (const QJsonValue &item : PostFixtures::items())
        htmls << item[QLatin1String("content_html")].toString();
    // Besides plain cases these hold a NUL character and 0xD800, one half of a surrogate pair. The
    // half has no valid UTF-8 form, so a route that goes through bytes could easily differ here
    // from one that works on the string.
    htmls << QString() << QStringLiteral("\n<p>a <a href=\"https://x.example/\">a</a></p>\n")
          << QStringLiteral("<p>x <img src=\"https://i.example/1.jpg\" alt=\"one\"></p>\n")
          << QStringLiteral("<p>a") + QChar(0) + QStringLiteral("b <a href=\"https://x.example/\">b</a></p>")
          << QStringLiteral("<p>lone ") + QChar(0xD800) + QStringLiteral(" half</p>")
          << QStringLiteral("<p><img src=\"https://i.example/1.jpg\">x<a href=\"https://x.example/\"><img "
                            "src=\"https://i.example/2.jpg\"></a></p>");
    // Many links, more than are searched one by one,
    // whose texts hold one another ("b" inside "ab" and "abc"), repeat, and
    // occur earlier as plain text.
    const QStringList texts = {QStringLiteral("ab"), QStringLiteral("b"), QStringLiteral("bc"), QStringLiteral("c"),
                               QStringLiteral("x")};
    // "zabc b" puts "abc" and "b" into plain text ahead of the first link, so a search for a
    // link's text meets these places first.
    QString links = QStringLiteral("<p>zabc b <a href=\"https://x.example/0\">abc</a> ");
    for (int i = 0; i < 30; ++i) {
        // Five rounds of six take a text from the list, and the sixth makes one: i = 5 gives "a5",
        // i = 11 gives "a11" and i = 17 gives "a5" again. The repeats make later links compete for
        // a place that is already taken.
        const QString text = i % 6 == 5 ? QStringLiteral("a") + QString::number(i % 12) : texts[i % 6];
        // Each round adds two links, so with the first one there are 61. The second text runs from
        // "b0" to "b11" and then starts over, and each of them contains the list's "b".
        links += QStringLiteral("<a href=\"https://x.example/%1\">%2</a> <a href=\"https://y.example/\">b%3</a>, ")
                     .arg(QString::number(i), text, QString::number(i % 12));
    }
    htmls << links + QStringLiteral("</p>");
    // Image markup where cutting it is not cutting the element: in a comment,
    // a script, an attribute, after an unclosed "<", joined into new markup
    // once cut; an element with children; space around images.
    const QString image = QStringLiteral("<img src=\"https://i.example/1.jpg\">");
    // In the piece with an image inside another image's src, cutting the inner one joins the two
    // ends into the very same markup again. In the piece with "&am" and "p;" the cut creates
    // "&amp;", and "&#3" with "8;" becomes "&#38;", entities that the original does not have.
    // Cutting the string and dropping the element from the tree are then different operations, and
    // the result must follow the string.
    htmls << QStringLiteral("<p>a ") + image + QStringLiteral("</p><!-- ") + image + QStringLiteral(" -->")
          << QStringLiteral("<p>a ") + image + QStringLiteral("</p><script>var s = '") + image +
                 QStringLiteral("';</script>")
          << QStringLiteral("<p><a title='") + image + QStringLiteral("' href=\"https://x.example/\">t</a>") + image
          << QStringLiteral("<p>x < ") + image + QStringLiteral(" y</p>")
          << image + QStringLiteral("<p><img src=\"https://i.example/1.jpg") + image + QStringLiteral("\">z</p>") +
                 image
          << QStringLiteral("<p>s<src src=\"https://i.example/2.jpg\">t<b>u</b></src>v</p>")
          << QStringLiteral("<div>") + image + QStringLiteral(" <p>z</p></div>\n") + image + QStringLiteral(" \n")
          << QStringLiteral("<p>a ") + image + QStringLiteral(" ") + image + QStringLiteral("\n") + image +
                 QStringLiteral("b</p><p><br> ") + image + QStringLiteral("c <em>") + image +
                 QStringLiteral("</em></p>")
          << QStringLiteral("<p>&am") + image + QStringLiteral("p; &#3") + image + QStringLiteral("8; ") + image +
                 QStringLiteral("&amp;</p>")
          << image + QStringLiteral(" <p>top</p>")
          << QStringLiteral("<title>t</title><p>") + image + QStringLiteral("</p>")
          << QStringLiteral("<p><img src='https://i.example/q.jpg' />x") + image + QStringLiteral("</p>")
          << QStringLiteral("<p><IMG href=\"https://x.example/h\"></p><p><a title=\">\" <img "
                            "href=\"https://x.example/h\">t</a></p>");
    // What a read of the parser's events must see as the tree does: a document
    // type, comments and instructions between the texts, attributes without
    // values (a boolean one among them), values the writer escapes, texts and
    // elements after the document's end, nesting deeper than the tree keeps,
    // and a document cut off inside a tag.
    QString deep = QStringLiteral("<p>");
    // No span is closed, so each number is written one level deeper than the one before, and the
    // link and image that follow come after 300 open spans.
    for (int i = 0; i < 300; ++i)
        deep += QStringLiteral("<span>") + QString::number(i);
    htmls << deep + QStringLiteral("<a href=\"https://x.example/d\">deep</a>") + image
          << QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<p>a</p> \n <!-- c --> <?x y?> "
                            "<p>b <a href=\"https://x.example/\">c</a></p>\n")
          << QStringLiteral("<p><img src alt class ismap> x <img src=\" https://i.example/a b/\u00e9.jpg\" id=\"i\" "
                            "alt='say \"hi\" &amp; go' ismap></p>")
          << QStringLiteral("<p>a c</p></body></html> <p>b <a href=\"https://x.example/\">c</a> ") + image +
                 QStringLiteral("</p>")
          << QStringLiteral("<p>a</p></html><!-- c --><p>b</p>")
          << QStringLiteral("<ul><li>a <b>b</b> <i>c</i></li>\n<li> <a href=\"https://x.example/\"> d </a> </li></ul>")
          << QStringLiteral("<p>a <a href=\"https://x.example/\">b <img src=\"https://i.example/5.jpg\"")
          // A NUL ends the document where content starts and reads as a space
          // inside a text: cutting the image before it changes which.
          << QStringLiteral("<p>x") + image + QChar(0) +
                 QStringLiteral("tail <a href=\"https://x.example/\">t</a></p>");
    // Images alone in a paragraph, whose cut closes the gap: attributes the
    // parser's writer writes as they are, and those it changes (encoded,
    // escaped, requoted, without a value), so that its markup is not the text.
    const QStringList images{
        QStringLiteral("<img alt=\"\" src=\"https://i.example/e.jpg\" width=\"10\">"),
        QStringLiteral("<IMG SRC=\"https://i.example/u.jpg?x=1;y=(2)#f\" ALT=\"Ünïcode — “quoted” 'single'\">"),
        QStringLiteral("<img src=\"https://i.example/a b.jpg\">"),
        QStringLiteral("<img alt=\"a &amp; b\" src=\"https://i.example/a.jpg\">"),
        QStringLiteral("<img src=\"https://i.example/ü.jpg\"> <img src=\" https://i.example/s.jpg\">"),
        QStringLiteral("<img src=\"https://i.example/q.jpg?a=1&amp;b=2\">"),
        QStringLiteral("<img alt=\"1 &lt; 2\" src=\"https://i.example/l.jpg\">"),
        QStringLiteral("<img src=\"https://i.example/t.jpg\" title='say \"hi\"'>"),
        QStringLiteral("<img src=\"https://i.example/i.jpg\" ismap alt>"),
        QStringLiteral("<img src=\"https://i.example/c.jpg\" alt=\"tab\there\">"),
    };
    // Between two text paragraphs, the number of line feeds in the result shows whether the image
    // was treated as cut, so a route that judges the markup differently gives another text.
    for (const QString &alone : images)
        htmls << QStringLiteral("<p>a</p>\n\n<p>") + alone + QStringLiteral("</p>\n\n<p>b</p>");
    // A post far longer than the pieces the reader's parse converts its bytes
    // in, with text beyond ASCII across the pieces' ends.
    QString longPost;
    // "É", the dash and the bread emoji take two, three and four bytes in UTF-8, so a piece can
    // end in the middle of a character. An image follows in every seventh paragraph, starting with
    // the first, so that cuts are spread along the post.
    for (int i = 0; i < 400; ++i)
        longPost += QStringLiteral("<p>Étape %1 — “café” 🍞 <a href=\"https://x.example/%1\">lien %1</a> ").arg(i) +
                    (i % 7 == 0 ? image : QString()) + QStringLiteral("</p>\n\n");
    htmls << longPost;
    for (const QString &html : htmls) {
        // The inputs have no names, so a failure is traced by the HTML itself.
        SCOPED_TRACE(html.toStdString());
        const HTMLContent content(html, QStringLiteral("1"));
        const auto [made, rendering] = HTMLContent::makeRendered(html, QStringLiteral("1"));
        EXPECT_EQ(made->imageLinks(), content.imageLinks());
        EXPECT_EQ(made->videoLinks(), content.videoLinks());
        EXPECT_EQ(made->imageAltTexts(), content.imageAltTexts());
        // Compares whole attributed strings, so fonts, colours and links must agree as well as the
        // characters. An absent text counts as an empty one, since the rendering holds a plain
        // value.
        EXPECT_EQ(rendering.content, content.attributedStringWithoutImages().value_or(AttributedString()));
        EXPECT_EQ(rendering.imageDescs, content.imageDescs());
        // The cut string comes from the reference and not from HTMLContent. The two checks that
        // follow therefore stand apart: a wrong cut does not disturb the comparison of the display
        // text.
        const QString cut = LiteralRendering::withoutImages(html);
        EXPECT_EQ(HTMLContent::htmlStringWithoutImages(html), cut);
        EXPECT_EQ(HTMLContent::attributedString(cut), LiteralRendering::attributedString(cut));
        // Rendering again from an existing content must repeat what makeRendered gave when it
        // built both together.
        const auto again = content.render();
        EXPECT_EQ(again.content, rendering.content);
        EXPECT_EQ(again.imageDescs, rendering.imageDescs);
    }
}

TEST(HTMLContent, CacheFormKeepsTheStoredLinks)
{
    const HTMLContent content(PostFixtures::contentHTML(QStringLiteral("5218597")), QStringLiteral("5218597"));
    const QJsonObject written = content.encode();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. A key added to
    // the cache form fails here until it is listed.
    EXPECT_EQ(written.keys(),
              (QStringList{QStringLiteral("imageAltTexts"), QStringLiteral("imageLinks"), QStringLiteral("itemID"),
                           QStringLiteral("rawHTMLString"), QStringLiteral("videoLinks")}));
    // The object goes through JSON text and back, as it would through a file, so a value that does
    // not survive being written shows up.
    const auto read = HTMLContent::decode(QJsonDocument::fromJson(QJsonDocument(written).toJson()).object());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rawHTMLString(), content.rawHTMLString());
    EXPECT_EQ(read->itemID(), QStringLiteral("5218597"));
    EXPECT_EQ(read->imageLinks(), content.imageLinks());
    // Guards the comparison above, which two empty lists would pass as well.
    EXPECT_EQ(read->imageLinks().size(), 3);
    EXPECT_EQ(read->imageAltTexts(), content.imageAltTexts());
    // A cache written before the alt texts were kept reads as pictures without one.
    QJsonObject older = written;
    older.remove(QStringLiteral("imageAltTexts"));
    // QStringList(3) holds three empty strings, one for each of the three stored images, so that
    // alt texts and links still pair up by index.
    EXPECT_EQ(HTMLContent::decode(older)->imageAltTexts(), QStringList(3));

    // The stored lists are taken as they are, not found again in the HTML.
    QJsonObject edited = written;
    // The HTML is left alone and only the list changes. Getting this address back shows that
    // decoding does not parse the post again.
    edited.insert(QStringLiteral("videoLinks"), QJsonArray{QStringLiteral("https://v.example/only-stored.mp4")});
    EXPECT_EQ(HTMLContent::decode(edited)->videoLinks(),
              QList<QUrl>{QUrl(QStringLiteral("https://v.example/only-stored.mp4"))});

    // These four keys are required, unlike imageAltTexts above, whose absence is filled in.
    for (const char *key : {"rawHTMLString", "itemID", "imageLinks", "videoLinks"}) {
        QJsonObject missing = written;
        missing.remove(QLatin1String(key));
        EXPECT_FALSE(HTMLContent::decode(missing)) << key;
    }
    QJsonObject badLink = written;
    // A single unusable address makes the whole content unreadable. That is stricter than reading
    // HTML, where an image with such a src is just left off the list.
    badLink.insert(QStringLiteral("imageLinks"), QJsonArray{QStringLiteral("not a url")});
    EXPECT_FALSE(HTMLContent::decode(badLink));
}
