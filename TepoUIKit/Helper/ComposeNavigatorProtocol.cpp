/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "TepoUIKit/Helper/ComposeNavigatorProtocol.h"

ComposeNavigatorProtocol::~ComposeNavigatorProtocol() = default;
