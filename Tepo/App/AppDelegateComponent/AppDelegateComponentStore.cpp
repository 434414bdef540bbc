/*
 * Defines the destructor out of line, adding nothing to the default clean-up.
 */
#include "Tepo/App/AppDelegateComponent/AppDelegateComponentStore.h"

AppDelegateComponentStore::~AppDelegateComponentStore() = default;
