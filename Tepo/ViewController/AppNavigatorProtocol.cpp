/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "Tepo/ViewController/AppNavigatorProtocol.h"

AppNavigatorProtocol::~AppNavigatorProtocol() = default;
