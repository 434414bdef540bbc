#pragma once

#include "Platform/UI/Image.h"
#include "TepoKit/ViewModel/Symbol.h"

// The pictogram of a typed symbol name, for the widget screens that stand in
// for declarative views.
Image imageFromSymbol(Symbol symbol);
