#include "tests/support/MicropubPeer.h"
#include "tests/support/ProtocolPeer.h"

#include "TepoKit/Model/UserSettings.h"
#include "TepoKit/Network/NetworkingError.h"
#include "TepoKit/Network/URLSessionClient.h"
#include "TepoKit/Network/XMLRPC.h"
#include "TepoKit/ViewModel/ComposeViewModel.h"

#include "tests/support/EventLoop.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServiceStandIn.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString peerToken = QStringLiteral("test-token");
const QString blogUser = QStringLiteral("admin");
const QString blogPassword = QStringLiteral("admin-pass-123");

// A text that must arrive exactly as written: accents, emoji, markup
// characters, an ampersand, a plus, blanks and a second line.
const QString writtenText =
    QString::fromUtf8("Caf\u00e9 cr\u00e8me \U0001F600 & <b>not bold</b> a < b, 1+1=2\nsecond line");

// No error and an error of another type both give nullopt, so comparing the result with a kind
// fails in either case instead of dereferencing null.
std::optional<NetworkingError::Kind> kindOf(const std::optional<AnyError> &error)
{
    if (!error || !error->is<NetworkingError>())
        return std::nullopt;
    return error->as<NetworkingError>()->kind();
}

QImage makeImage()
{
    QImage image(96, 64, QImage::Format_RGB32);
    // Colours change along both axes, so a flipped or cropped picture gives other bytes. The
    // largest values are 95 * 2 = 190 and 63 * 3 = 189, within a colour channel's 255.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 3, 128));
    return image;
}

QByteArray jpegOf(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The upload test compares these bytes with the stored file, so format and quality must match
    // what ComposeViewModel::upload() encodes with.
    writer.setQuality(100);
    writer.write(image);
    return data;
}

struct PostOutcome {
    int calls = 0;
    std::optional<AnyError> error;
};

std::shared_ptr<PostOutcome> post(ComposeViewModel &viewModel, const QString &text)
{
    // Shared with the completion, because after a timeout this function returns while the
    // completion may still come and write to the outcome.
    auto outcome = std::make_shared<PostOutcome>();
    viewModel.post(text, [outcome](std::optional<AnyError> error) {
        ++outcome->calls;
        outcome->error = std::move(error);
    });
    // A timeout leaves calls at 0 and error empty, which looks like success if error alone is
    // read. Tests of a successful post therefore check calls too.
    EXPECT_TRUE(runUntil([outcome] { return outcome->calls > 0; }, 60000));
    return outcome;
}

std::shared_ptr<ComposeViewModel> makeViewModel()
{
    return std::make_shared<ComposeViewModel>(ComposeViewModel::Post{}, UserSettings::shared(),
                                              URLSessionClient::shared());
}

// The text of the first member of that name in an XML-RPC answer.
std::optional<QString> memberValue(const QByteArray &answer, const QString &name)
{
    // Walks the answer flat, whatever the nesting of structs and arrays. For a member post_id
    // holding <value><string>12</string></value> it returns "12". Malformed XML ends the loop, so
    // a name not found by then gives nullopt.
    QXmlStreamReader reader(answer);
    bool nameMatched = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("name")) {
            // Each name overwrites the flag, so a value counts only when the latest name before it
            // matched. Values that do not match are entered, not skipped, which is how members
            // inside them are reached.
            nameMatched = reader.readElementText() == name;
        } else if (reader.name() == QLatin1String("value") && nameMatched) {
            // The text usually sits in a type element such as string or int inside value, and
            // reading it without the child elements would be an error.
            return reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return std::nullopt;
}

class MicropubPeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { peer = new MicropubPeer(peerToken); }
    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override
    {
        // A failed assertion here skips the test body, and the peer's own message explains why it
        // did not start.
        ASSERT_TRUE(peer->isRunning()) << peer->failure().toStdString();
        // With a blog still set, it would be unclear which of the two servers a post is meant for.
        UserSettings::shared()->setWordpressInfo(std::nullopt);
        UserSettings::shared()->setMicropubInfo(UserSettings::MicropubInfo{endpoint(), peerToken});
        // Posts without a name made in the same second collide at this server.
        QThread::msleep(1100);
    }
    void TearDown() override { UserSettings::shared()->setMicropubInfo(std::nullopt); }

    static QString endpoint() { return QStringLiteral("http://127.0.0.1:%1/micropub").arg(peer->port()); }

    // The stored notes: the text after each file's front matter.
    static QStringList storedNotes()
    {
        QStringList notes;
        QDirIterator files(peer->dir() + "/data", {"*.md"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // The search starts at 3 to pass the opening dashes, and the closing mark is 5
            // characters long. In "---\ndate: x\n---\nHello" it is found at 11, so the note starts
            // at 16. A file without the mark is taken whole.
            const qsizetype end = text.indexOf("\n---\n", 3);
            notes << (end < 0 ? text : text.mid(end + 5));
        }
        return notes;
    }
    static QString uploadedFile(const QString &name)
    {
        // The server puts a prefix and an underscore before the uploaded name, so the file is
        // found by its ending. No match gives an empty string.
        QDirIterator files(peer->dir() + "/data/uploads", {"*_" + name}, QDir::Files);
        return files.hasNext() ? files.next() : QString();
    }

    static MicropubPeer *peer;
};
MicropubPeer *MicropubPeerTest::peer = nullptr;

} // namespace

TEST_F(MicropubPeerTest, PostWithAnUploadedImageIsStoredAsWritten)
{
    auto viewModel = makeViewModel();
    const QImage image = makeImage();
    viewModel->upload(image);
    ASSERT_TRUE(runUntil([&] { return !viewModel->imageState().isUploading(); }, 30000));
    ASSERT_EQ(viewModel->numberOfImages(), 1);
    const ComposeViewModel::Image uploaded = viewModel->image(0);

    // The server kept exactly the JPEG that was made of the image.
    const QString stored = uploadedFile(uploaded.title());
    ASSERT_FALSE(stored.isEmpty()) << uploaded.title().toStdString();
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, jpegOf(image));
    EXPECT_EQ(QImage::fromData(bytes, "jpeg").size(), image.size());
    // The link must end like the stored file's name, prefix separator included, so it leads to the
    // server's copy.
    EXPECT_TRUE(uploaded.link().toString().endsWith("_" + uploaded.title()))
        << uploaded.link().toString().toStdString();

    const QStringList before = storedNotes();
    const auto outcome = post(*viewModel, writtenText);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->error.has_value());
    // Taking away one copy for each earlier note leaves the new one, even if an older note has the
    // same text. The order in which the folder is listed does not matter.
    QStringList added = storedNotes();
    for (const QString &note : before)
        added.removeOne(note);
    ASSERT_EQ(added.size(), 1);
    // The image follows the text as a Markdown line of its own, with the link percent-encoded.
    const QString expected =
        writtenText + "\n![" + uploaded.title() + "](" + uploaded.link().toString(QUrl::FullyEncoded) + ")";
    EXPECT_EQ(added.first().trimmed(), expected);
    // The comparison above forgives blanks at both ends. This one also rules out anything before
    // the text, leaving only what follows it open.
    EXPECT_EQ(added.first().toUtf8().left(expected.toUtf8().size()), expected.toUtf8()) << "byte for byte";
}

TEST_F(MicropubPeerTest, RejectedTokenFailsThePostAndTheUpload)
{
    // Same endpoint as in SetUp, so the token is the one thing that can cause the refusal.
    UserSettings::shared()->setMicropubInfo(UserSettings::MicropubInfo{endpoint(), "wrong-token"});
    auto viewModel = makeViewModel();
    const QStringList before = storedNotes();
    const auto outcome = post(*viewModel, "Never stored");
    // The endpoint's own refusal, in its words: it is not the service's
    // sign-in that was refused.
    ASSERT_EQ(kindOf(outcome->error), NetworkingError::Kind::postNotAccepted);
    EXPECT_FALSE(outcome->error->as<NetworkingError>()->reason().isEmpty());
    EXPECT_EQ(storedNotes(), before);

    QList<ImageState> states;
    viewModel->didChangeImageState = [&](ImageState state) { states << state; };
    viewModel->upload(makeImage());
    // The list is empty until the first state is reported, and last() must not be called on an
    // empty list.
    ASSERT_TRUE(runUntil([&] { return !states.isEmpty() && !states.last().isUploading(); }, 30000));
    EXPECT_EQ(viewModel->numberOfImages(), 0);
}

namespace {

class WordPressPeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { peer = new ProtocolPeer("wordpress-peer.sh", "WP_PORT", "WP_DIR"); }
    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(peer->isRunning()) << peer->output().toStdString();
        UserSettings::shared()->setMicropubInfo(std::nullopt);
        setBlog(blogPassword);
    }
    void TearDown() override { UserSettings::shared()->setWordpressInfo(std::nullopt); }

    static void setBlog(const QString &password)
    {
        UserSettings::shared()->setWordpressInfo(
            UserSettings::WordpressInfo{QStringLiteral("http://127.0.0.1:%1").arg(peer->port()), blogUser, password});
    }
    // Talks to the blog directly with its own account constants, not through the view model or the
    // settings, so reading back works even while a test has broken settings in place.
    static QByteArray call(const QString &method, const QList<XMLRPC::Value> &parameters)
    {
        const auto body = XMLRPC::encodeMethodCall(method, parameters);
        const auto reply =
            TestHttp::send("POST", QUrl(QStringLiteral("http://127.0.0.1:%1/xmlrpc.php").arg(peer->port())),
                           body.value_or(QByteArray()), {{"Content-Type", "text/xml"}});
        EXPECT_EQ(reply.status, 200);
        return reply.body;
    }
    // The content of the newest post, read back with wp.getPost.
    static std::optional<QString> newestPostContent()
    {
        // Sorting by descending ID with a limit of one makes the newest post the first post_id in
        // the answer. Its content is then fetched by a second call.
        const QByteArray posts =
            call("wp.getPosts",
                 {1, blogUser, blogPassword, XMLRPC::Struct{{"number", "1"}, {"orderby", "ID"}, {"order", "DESC"}}});
        const std::optional<QString> id = memberValue(posts, "post_id");
        if (!id)
            return std::nullopt;
        const QByteArray post = call("wp.getPost", {1, blogUser, blogPassword, id->toInt()});
        return memberValue(post, "post_content");
    }

    static ProtocolPeer *peer;
};
ProtocolPeer *WordPressPeerTest::peer = nullptr;

} // namespace

TEST_F(WordPressPeerTest, PostIsStoredAsWritten)
{
    // XML 1.0 cannot carry characters such as 0x07 and 0x1b, so the last row expects them gone and
    // the text around them untouched.
    const struct {
        const char *name;
        QString typed;
        QList<ComposeViewModel::Image> images;
        QString stored;
    } cases[] = {
        {"text with markup characters", writtenText, {}, writtenText},
        {"text and two images",
         "Two pictures",
         {{"one", QUrl("https://media.example/a.jpg")}, {"two", QUrl("https://media.example/b.jpg?size=2&x=1")}},
         "Two pictures\n![one](https://media.example/a.jpg)\n![two](https://media.example/b.jpg?size=2&x=1)"},
        {"control characters are dropped",
         QString::fromUtf8("bell\x07 and escape\x1b gone"),
         {},
         "bell and escape gone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view model for each row keeps the images of one case out of the next post.
        auto viewModel = makeViewModel();
        for (const auto &image : c.images)
            viewModel->insertImage(image);
        const auto outcome = post(*viewModel, c.typed);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_FALSE(outcome->error.has_value());
        // The content is compared as an optional, so a blog that returns no post fails here as
        // well.
        EXPECT_EQ(newestPostContent(), c.stored);
    }
}

TEST_F(WordPressPeerTest, FaultsAreErrors)
{
    const std::optional<QString> before = newestPostContent();

    // The blog's fault string is what the person reads.
    const auto reasonOf = [](const std::optional<AnyError> &error) {
        // Every refusal in this test must have this kind. A missing or foreign error gives an
        // empty reason, so the comparison fails without a crash.
        EXPECT_EQ(kindOf(error), NetworkingError::Kind::postNotAccepted);
        return error && error->is<NetworkingError>() ? error->as<NetworkingError>()->reason() : QString();
    };
    setBlog("wrong password");
    auto viewModel = makeViewModel();
    auto outcome = post(*viewModel, "Never published");
    EXPECT_EQ(reasonOf(outcome->error), "Incorrect username or password.");

    // An empty post is refused with a fault too.
    setBlog(blogPassword);
    // The view model made under the wrong password is used again: it must pick up the changed
    // settings at the next post.
    outcome = post(*viewModel, QString());
    EXPECT_EQ(reasonOf(outcome->error), "Content, title, and excerpt are empty.");

    // A blog address whose path holds no blog answers 404.
    UserSettings::shared()->setWordpressInfo(UserSettings::WordpressInfo{
        QStringLiteral("http://127.0.0.1:%1/no-blog-here").arg(peer->port()), blogUser, blogPassword});
    outcome = post(*viewModel, "Nowhere");
    // This answer is no XML-RPC fault, so the reason falls back to the HTTP status and its phrase.
    EXPECT_EQ(reasonOf(outcome->error), "404 Not Found");

    // The newest post is still the one from the start, so none of the three attempts published
    // anything.
    EXPECT_EQ(newestPostContent(), before);
}
