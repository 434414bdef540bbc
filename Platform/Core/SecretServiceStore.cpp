// libsecret's headers use `signals` as an identifier: they come before Qt's.
#include <libsecret/secret.h>

#include "Platform/Core/Keychain.h"

namespace {

// Static, so the pointer stays valid for every call. The entry with a null name ends the attribute
// list. With SECRET_SCHEMA_NONE the schema name is matched too, so changing it would hide the
// items already stored.
const SecretSchema *schema()
{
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

// Takes ownership of `error` and frees it, so the caller must not touch it afterwards. Null is
// allowed and gives the general text alone; a message "timeout" would be added after a colon.
QString takeError(GError *error)
{
    QString text = QStringLiteral("The Secret Service is not available");
    if (error) {
        text += QStringLiteral(": ") + QString::fromUtf8(error->message);
        g_error_free(error);
    }
    return text;
}

// Keeps each value as one item found by its service, group and account attributes, the account
// being the key. The calls are synchronous and block the calling thread until the service answers.
class SecretServiceStore final : public Keychain::Store {
public:
    std::optional<QString> get(const QString &service, const QString &group, const QString &key,
                               QString *errorText) override
    {
        GError *error = nullptr;
        // These arrays own the bytes that libsecret is given pointers to, so they must outlive the
        // call. The null after the last pair ends the variable arguments.
        const QByteArray s = service.toUtf8(), g = group.toUtf8(), k = key.toUtf8();
        gchar *secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", s.constData(), "group",
                                                    g.constData(), "account", k.constData(), nullptr);
        // A null secret can mean a failure or a missing item; only `error` tells them apart. For a
        // missing item `errorText` is left alone.
        if (error) {
            if (errorText)
                *errorText = takeError(error);
            else
                g_error_free(error);
            return std::nullopt;
        }
        if (!secret)
            return std::nullopt;
        QString value = QString::fromUtf8(secret);
        // `value` is a copy of its own, so libsecret's buffer can be wiped and freed here.
        secret_password_free(secret);
        return value;
    }

    bool set(const QString &service, const QString &group, const QString &key, const QString &value,
             QString *errorText) override
    {
        GError *error = nullptr;
        const QByteArray s = service.toUtf8(), g = group.toUtf8(), k = key.toUtf8(), v = value.toUtf8();
        // The label is what keyring programs show; look-ups do not use it.
        const QByteArray label = (service + QStringLiteral(" ") + key).toUtf8();
        // An item with the same attributes is replaced, so setting a key twice leaves one item.
        const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                       v.constData(), nullptr, &error, "service", s.constData(),
                                                       "group", g.constData(), "account", k.constData(), nullptr);
        if (!ok || error) {
            if (errorText)
                *errorText = takeError(error);
            else if (error)
                g_error_free(error);
            return false;
        }
        return true;
    }

    bool remove(const QString &service, const QString &group, const QString &key, QString *errorText) override
    {
        GError *error = nullptr;
        const QByteArray s = service.toUtf8(), g = group.toUtf8(), k = key.toUtf8();
        // The return value is ignored because it is also false when nothing matched; removing an
        // absent key therefore succeeds.
        secret_password_clear_sync(schema(), nullptr, &error, "service", s.constData(), "group", g.constData(),
                                   "account", k.constData(), nullptr);
        if (error) {
            if (errorText)
                *errorText = takeError(error);
            else
                g_error_free(error);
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
