// Arbitrary bytes as a timeline element, an author, a profile answer and a
// cached home timeline: nothing may crash, whatever the cache decoder accepts
// must survive being written and read again, and a post's HTML renders the
// same on both of its roads.
#include "TepoKit/Helper/CacheStorage.h"
#include "TepoKit/Model/Author.h"
#include "TepoKit/Model/Item.h"
#include "TepoKit/Model/ItemResponse.h"
#include "tests/TepoKit/Model/LiteralRendering.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Uses abort() and not assert(), which would vanish in a build with NDEBUG. The fuzzer records the
// abort as a crash.
void check(bool condition)
{
    if (!condition)
        abort();
}

// The results are dropped; the calls make the item work out its derived values, which is where odd
// input would show.
void touch(const Item &item)
{
    (void)item.url().isValid();
    (void)item.content().length();
    (void)item.media().size();
    (void)item.relativeDateString().size();
    (void)item.accessibilityContent().size();
    (void)HTMLContent::textLinks(item.content()).size();
}

// A post's HTML rendered for a timeline (one direct parse), through the
// HTML reader's operations, and image by image and link by link must agree.
void renderings(const QString &html)
{
    const auto [made, rendering] = HTMLContent::makeRendered(html, QStringLiteral("1"));
    const HTMLContent content(html, QStringLiteral("1"));
    check(made->imageLinks() == content.imageLinks() && made->videoLinks() == content.videoLinks());
    const auto text = content.attributedStringWithoutImages();
    check(rendering.content == text.value_or(AttributedString()));
    check(rendering.imageDescs == content.imageDescs());
    const QString cut = LiteralRendering::withoutImages(html);
    check(HTMLContent::htmlStringWithoutImages(html) == cut);
    check(HTMLContent::attributedString(cut) == LiteralRendering::attributedString(cut));
}

// Tries one object in several roles. Absent or mistyped keys turn into empty objects and arrays,
// so the decoders are also called with nothing to read.
void elements(const QJsonObject &object)
{
    const QJsonValue html = object.value(QLatin1String("content_html"));
    if (html.isString())
        renderings(html.toString());
    if (auto item = Item::fromDictionary(object))
        touch(*item);
    (void)Author::fromDictionary(object);
    (void)Author::fromDictionary(object.value(QLatin1String("author")).toObject(),
                                 object.value(QLatin1String("_microblog")).toObject());
    for (const QJsonValue &element : object.value(QLatin1String("items")).toArray()) {
        if (auto item = Item::fromDictionary(element.toObject()))
            touch(*item);
    }
}

// Input the decoder refuses is fine and ends here. What it accepts is encoded and decoded once
// more, and the two responses must be equal.
void cacheForm(const QJsonValue &value)
{
    const auto response = ItemResponse::decode(value);
    if (!response)
        return;
    for (const auto &item : response->items())
        touch(*item);
    const auto again = ItemResponse::decode(QJsonDocument(response->encode()).object());
    // The sizes are compared first, so the loop below can use one index for both lists.
    check(again.has_value() && again->items().size() == response->items().size() &&
          again->author() == response->author());
    for (qsizetype i = 0; i < again->items().size(); ++i)
        check(*again->items()[i] == *response->items()[i]);
}

} // namespace

// Runs once, before the first input. The environment has to be set before the application object
// is created, as Qt picks its platform plugin then.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Static, so that the temporary directory lasts for the whole run and the cache file never
    // lands in the user's own folders.
    static QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.path().toUtf8() + "/cache");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to these arguments, so they must live as long as the application.
    static int argc = 1;
    static char name[] = "fuzz_model_json";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Bytes that are not JSON give a null document, which is no object; the cache file below is
    // still tried.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) {
        elements(document.object());
        cacheForm(document.object());
    }
    // The same bytes as the cache file on disk.
    const auto path = CacheStorage::path(Item::homestreamFileName, CacheStorage::Directory::caches);
    QDir().mkpath(QFileInfo(*path).absolutePath());
    QFile file(*path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        // Closed before reading, so that buffered bytes are on disk when the cache opens the same
        // path.
        file.close();
        if (const auto cached =
                CacheStorage::retrieve<ItemResponse>(Item::homestreamFileName, CacheStorage::Directory::caches))
            check(cached->items().size() >= 0);
    }
    return 0;
}
