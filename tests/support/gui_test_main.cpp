// The main of every GUI test: the real application object on Qt's offscreen platform.
#include "platform/application.h"
#include "support/offscreen.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tandrel::test::useOffscreenPlatform();
    testing::InitGoogleTest(&argc, argv);
    tandrel::TandrelApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
