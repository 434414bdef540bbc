#pragma once

#include "Platform/Core/URLRequest.h"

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
    // "#" from outside stays inside its path segment or query value. A value
    // that is only "." or ".." is encoded whole ("%2E", "%2E%2E"), so it
    // cannot become a path step to another endpoint.
    static QString encodedComponent(const QString &value);

    // The request for an address built from encoded components. QUrl decodes
    // "%2E" back to ".", so an address holding one is also kept as text and
    // sent exactly so (URLRequest::wireURL).
    static void keepWireForm(URLRequest &request, const QString &address);
};

// The user name of a profile link of the service: the URL's host is the
// service's host name and its path is one name ("/name", or "/name/").
// None for any other URL.
std::optional<QString> username(const QUrl &from);
