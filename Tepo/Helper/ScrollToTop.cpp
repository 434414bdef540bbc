/*
 * Defines the destructor out of line, so the vtable has one home.
 */
#include "Tepo/Helper/ScrollToTop.h"

ScrollToTop::~ScrollToTop() = default;
