// The main of every GUI test: the real application object on Qt's offscreen platform.
#include "platform/application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    tandrel::TandrelApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
