/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "Tepo/ViewController/ScrollToTop.h"

ScrollToTop::~ScrollToTop() = default;
