#pragma once

#include <QString>

// Gives every test program its own config, cache and data folders, so test
// programs running side by side never share a settings or cache file.
namespace TestEnvironment {
void isolateUserFolders();
// Installs the in-memory keychain unless the program runs in a private
// Secret Service session.
void isolateKeychain();
// The shared folder with the service stand-in and the protocol peers.
QString sharedDir();
QString sourceDir();
} // namespace TestEnvironment
