/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

ItemNavigatorProtocol::~ItemNavigatorProtocol() = default;
