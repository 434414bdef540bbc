#pragma once

#include "Platform/Core/AnyError.h"

#include <QString>

namespace Error {

// The message shown to people for any error, from the interface kit's string
// table: the service and posting errors have their own texts, a failed
// purchase its own, everything else the general one. A post the server did
// not accept reads "The post was not accepted: " and the server's reason.
QString text(const AnyError &error);

} // namespace Error
