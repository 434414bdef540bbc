#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Real posts and users of the service stand-in's fixtures (shared/service/data),
// shaped as the service sends them, without starting the service.
namespace PostFixtures {
// What "{{base}}" and "{{profiles}}" in the fixtures become.
inline const QString base = QStringLiteral("https://pond.example");

// The fixture post with this id as a timeline item: "id", "content_html",
// "url", "date_published", the author object and "_microblog"."is_favorite".
QJsonObject item(const QString &id, bool isFavorite = false);
// Every fixture post as a timeline item, newest first.
QJsonArray items();
// A post's HTML with the placeholders replaced.
QString contentHTML(const QString &id);
// A timeline answer of `count` items, cycling through the fixture posts with
// fresh ids and addresses, newest first.
QByteArray timelineAnswer(int count);
} // namespace PostFixtures
