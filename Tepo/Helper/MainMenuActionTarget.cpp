/*
 * Defines the interface's virtual destructor out of line, with only the default clean-up.
 */
#include "Tepo/Helper/MainMenuActionTarget.h"

MainMenuActionTarget::~MainMenuActionTarget() = default;
