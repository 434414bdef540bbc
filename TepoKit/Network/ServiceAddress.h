#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the service and the discover-categories file are. The built-in
// addresses come from the build's configuration; the stored settings may
// override them (keys "serviceBaseURL" and "discoverCategoriesURL" of the
// shared suite), which is how local runs and tests point the programs at a
// service on loopback.
class ServiceAddress {
public:
    // The scheme and host of the service, without a trailing "/".
    static QString serviceBaseURL();
    // The host that profile links of the service carry.
    static QString serviceHostName();
    static QUrl discoverCategoriesURL();

    // Joins one value into an address: every character but ASCII letters,
    // digits and "-", ".", "_", "~" is percent-encoded, so a "/", "?", "&" or
    // "#" from outside stays inside its path segment or query value.
    static QString encodedComponent(const QString &value);
};

// The user name of a profile link of the service: the URL's host is the
// service's host name and its path is one name ("/name", or "/name/").
// None for any other URL.
std::optional<QString> username(const QUrl &from);
