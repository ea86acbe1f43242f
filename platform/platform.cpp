/*
 * Keeps one global set of adapter pointers, initially null, which CurrentPlatform's callers share
 * by reference.
 */
#include "platform/platform.h"

namespace vx {

namespace {
Platform gPlatform;
}

void InstallPlatform(const Platform& platform) { gPlatform = platform; }
Platform& CurrentPlatform() { return gPlatform; }

}  // namespace vx
