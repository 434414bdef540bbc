// libsecret's headers use `signals` as an identifier: they come before Qt's.
#include <libsecret/secret.h>

#include "Platform/Core/Keychain.h"

#include <dlfcn.h>

namespace {

// libsecret is opened when the keychain is first used, not linked: with the
// GLib object system, GIO and the libraries those bring it is a fifth of
// what the loader would otherwise map and relocate before main(), and the
// first use is on a thread of its own while the window is built.
struct SecretLibrary {
    // decltype takes each function's type from the libsecret header without using the function
    // itself, so the calls are checked by the compiler and yet nothing has to be linked.
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) free = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    // Empty means that the library opened and all five functions were found; isLoaded() relies on
    // this, so every failure path must put some text here.
    QString error;

    bool isLoaded() const { return error.isEmpty(); }
};

const SecretLibrary &secretLibrary()
{
    // Runs once, on the first call; threads that arrive meanwhile wait for it. A failure is kept
    // too, so a libsecret installed later is noticed only at the next start. The handle stays open
    // because the function pointers are used until the process ends.
    static const SecretLibrary library = [] {
        SecretLibrary loaded;
        // RTLD_NOW makes unresolved symbols fail here, where the failure can be reported, and not
        // in the middle of a later call.
        void *handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded.error = QString::fromLocal8Bit(dlerror());
            return loaded;
        }
        auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            // Keeps the first missing name: if both store and clear are absent, the text names
            // secret_password_store_sync.
            if (!function && loaded.error.isEmpty())
                loaded.error = QStringLiteral("libsecret has no %1").arg(QLatin1String(name));
        };
        resolve(loaded.lookup, "secret_password_lookup_sync");
        resolve(loaded.store, "secret_password_store_sync");
        resolve(loaded.clear, "secret_password_clear_sync");
        resolve(loaded.free, "secret_password_free");
        // GLib comes with libsecret.
        resolve(loaded.freeError, "g_error_free");
        return loaded;
    }();
    return library;
}

// False, with the reason in `errorText`, when libsecret cannot be used.
bool secretLibraryLoaded(QString *errorText)
{
    const SecretLibrary &library = secretLibrary();
    if (!library.isLoaded() && errorText)
        *errorText = QStringLiteral("The Secret Service is not available: ") + library.error;
    return library.isLoaded();
}

const SecretSchema *schema()
{
    // The attribute names must match those passed to lookup, store and clear below. Without
    // SECRET_SCHEMA_DONT_MATCH_NAME the schema's name is part of the match as well, so changing
    // either leaves items already stored unfound.
    static const SecretSchema schema = {
        "app.tepo.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"group", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// Takes ownership of the error: it is freed here and must not be touched afterwards. Null gives
// the general sentence alone.
QString takeError(GError *error)
{
    QString text = QStringLiteral("The Secret Service is not available");
    if (error) {
        text += QStringLiteral(": ") + QString::fromUtf8(error->message);
        secretLibrary().freeError(error);
    }
    return text;
}

// Holds no state of its own. Each call blocks its thread until the Secret Service answers.
class SecretServiceStore final : public Keychain::Store {
public:
    std::optional<QString> get(const QString &service, const QString &group, const QString &key,
                               QString *errorText) override
    {
        if (!secretLibraryLoaded(errorText))
            return std::nullopt;
        GError *error = nullptr;
        // Named locals keep the UTF-8 bytes alive while libsecret reads the raw pointers. The
        // attributes go as name and value pairs, ended by a null.
        const QByteArray s = service.toUtf8(), g = group.toUtf8(), k = key.toUtf8();
        gchar *secret = secretLibrary().lookup(schema(), nullptr, &error, "service", s.constData(), "group",
                                               g.constData(), "account", k.constData(), nullptr);
        if (error) {
            // Either branch frees the error exactly once.
            if (errorText)
                *errorText = takeError(error);
            else
                secretLibrary().freeError(error);
            return std::nullopt;
        }
        // No secret and no error means there is no such item: errorText stays untouched, which is
        // all that tells this from a failed read.
        if (!secret)
            return std::nullopt;
        QString value = QString::fromUtf8(secret);
        // The QString is a copy; libsecret's own free function wipes its buffer before releasing
        // it.
        secretLibrary().free(secret);
        return value;
    }

    bool set(const QString &service, const QString &group, const QString &key, const QString &value,
             QString *errorText) override
    {
        if (!secretLibraryLoaded(errorText))
            return false;
        GError *error = nullptr;
        const QByteArray s = service.toUtf8(), g = group.toUtf8(), k = key.toUtf8(), v = value.toUtf8();
        // The label is only for people browsing their keyring; lookups go by the attributes.
        // Storing again under the same three attributes replaces the item.
        const QByteArray label = (service + QStringLiteral(" ") + key).toUtf8();
        const gboolean ok = secretLibrary().store(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), v.constData(),
                                                  nullptr, &error, "service", s.constData(), "group", g.constData(),
                                                  "account", k.constData(), nullptr);
        if (!ok || error) {
            if (errorText)
                *errorText = takeError(error);
            else if (error)
                secretLibrary().freeError(error);
            return false;
        }
        return true;
    }

    bool remove(const QString &service, const QString &group, const QString &key, QString *errorText) override
    {
        if (!secretLibraryLoaded(errorText))
            return false;
        GError *error = nullptr;
        const QByteArray s = service.toUtf8(), g = group.toUtf8(), k = key.toUtf8();
        secretLibrary().clear(schema(), nullptr, &error, "service", s.constData(), "group", g.constData(), "account",
                              k.constData(), nullptr);
        // The result of clear is not used, since it is also false when nothing matched: removing a
        // missing key counts as success.
        if (error) {
            if (errorText)
                *errorText = takeError(error);
            else
                secretLibrary().freeError(error);
            return false;
        }
        return true;
    }
};

} // namespace

std::shared_ptr<Keychain::Store> Keychain::makeSecretServiceStore()
{
    return std::make_shared<SecretServiceStore>();
}
