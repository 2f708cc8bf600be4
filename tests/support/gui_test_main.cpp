// The main of every GUI test: the real application object on Qt's offscreen platform.
#include "platform/application.h"
#include "platform/background_listing.h"
#include "support/offscreen.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tandrel::test::useOffscreenPlatform();
    testing::InitGoogleTest(&argc, argv);
    tandrel::TandrelApplication app(argc, argv);
    // How long a listing takes is no test's business: the lists wait for theirs, unless a
    // test about listings that go on without them says otherwise.
    tandrel::setListingPatience(tandrel::waitUntilListed);
    return RUN_ALL_TESTS();
}
