#pragma once

#include <QString>

// A namespace declared in a document: its prefix (empty for the default
// namespace) and its URI.
struct Namespace {
    QString prefix;
    QString name;

    friend bool operator==(const Namespace &, const Namespace &) = default;
};
