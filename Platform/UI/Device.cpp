/*
 * Keeps one device object for the process, built on first use.
 */
#include "Platform/UI/Device.h"

Device &Device::current()
{
    static Device device;
    return device;
}
