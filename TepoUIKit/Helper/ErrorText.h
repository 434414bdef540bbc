#pragma once

#include "Platform/Core/AnyError.h"

#include <QString>

namespace Error {

// The message shown to people for any error, from the interface kit's string
// table: the service and posting errors have their own texts, a failed
// purchase its own, everything else the general one.
QString text(const AnyError &error);

} // namespace Error
