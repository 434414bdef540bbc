#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One acknowledged work: its name and its full text (a licence).
struct Acknow {
    QString title;
    QString text;

    // A JSON array of objects with string "title" and "text" (other keys are
    // ignored), in file order; none when any element does not fit.
    static std::optional<QList<Acknow>> decodeList(const QByteArray &json);
};
