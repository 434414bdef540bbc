/*
 * Defines the destructor out of line, with only the default clean-up.
 */
#include "Tepo/App/CatalystToolbarDelegate.h"

CatalystToolbarDelegate::~CatalystToolbarDelegate() = default;
