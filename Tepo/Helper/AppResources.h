#pragma once

// The application's own resources (its string table "main", images): a
// static library's resources are linked only when something names them, so
// the program and the tests call registerResources() before the first look-up.
namespace AppResources {
void registerResources();
}
