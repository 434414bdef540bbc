/*
 * Gives the navigator interface its destructor and a do-nothing mute().
 */
#include "TepoUIKit/Helper/ItemNavigatorProtocol.h"

ItemNavigatorProtocol::~ItemNavigatorProtocol() = default;

void ItemNavigatorProtocol::mute(const Author &) {}
