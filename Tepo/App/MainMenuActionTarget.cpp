/*
 * Defines the destructor out of line, with only the default clean-up.
 */
#include "Tepo/App/MainMenuActionTarget.h"

MainMenuActionTarget::~MainMenuActionTarget() = default;
