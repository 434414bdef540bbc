/*
 * Joins root, name and type into one path, so "logo" and "png" give ":/bundle/logo.png" in the
 * main bundle; folders are rejected.
 */
#include "Platform/Core/Bundle.h"

#include <QFileInfo>

const Bundle &Bundle::main()
{
    static const Bundle bundle(QStringLiteral(":/bundle"));
    return bundle;
}

std::optional<QString> Bundle::path(const QString &forResource, const QString &ofType) const
{
    const QString path = m_root + QLatin1Char('/') + forResource + QLatin1Char('.') + ofType;
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}
