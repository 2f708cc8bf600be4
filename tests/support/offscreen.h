// Tests and benchmarks draw on Qt's offscreen platform, whatever the desktop's own is, so
// that they run the same on a developer's machine and headless in CI. `-platform NAME` on
// the command line still picks another, for a look at a test.
#pragma once

#include "support/environment.h"

namespace tandrel::test {

inline void useOffscreenPlatform()
{
    setEnvironment("QT_QPA_PLATFORM", "offscreen");
}

} // namespace tandrel::test
