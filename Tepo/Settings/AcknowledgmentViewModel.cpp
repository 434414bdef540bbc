/*
 * Finds the bundled file, reads it and decodes it; failure at any step gives the same empty list
 * as a file without entries.
 */
#include "Tepo/Settings/AcknowledgmentViewModel.h"

QList<Acknow> AcknowledgmentViewModel::acknowledgements() const
{
    const std::optional<QString> path = m_bundle.path(QStringLiteral("acknowledgements"), QStringLiteral("json"));
    if (!path)
        return {};
    const std::optional<QByteArray> contents = m_fileManager.contents(*path);
    if (!contents)
        return {};
    return Acknow::decodeList(*contents).value_or(QList<Acknow>());
}
