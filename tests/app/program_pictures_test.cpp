// The program's pictures, read as the windows read them: every one there, at its size, and
// none of them loading an image format plugin on the way.
#include "app/program.h"
#include "platform/application.h"
#include "platform/picture.h"

#include <QSize>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool imagePluginLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/imageformats/") != std::string::npos)
            return true;
    }
    return false;
}

TEST(ProgramPictures, EachReadsAtItsSizeWithoutAnImagePlugin)
{
    tandrel::setUpWindows(tandrel::TandrelApplication::instance());
    const struct {
        const char* resource;
        QSize size;
    } pictures[] = {
        {":/save.xpm", {32, 16}},        {":/open.xpm", {32, 16}},
        {":/down.xpm", {32, 16}},        {":/up.xpm", {32, 16}},
        {":/help.xpm", {32, 16}},        {":/abort.xpm", {32, 16}},
        {":/exit.xpm", {32, 16}},        {":/tandrel.xpm", {32, 32}},
        {":/folder_open.xpm", {16, 16}}, {":/folder_closed.xpm", {16, 16}},
    };
    for (const auto& p : pictures) {
        EXPECT_EQ(tandrel::programImage(p.resource).size(), p.size) << p.resource;
        EXPECT_EQ(tandrel::programPicture(p.resource).size(), p.size) << p.resource;
    }
    EXPECT_TRUE(tandrel::programImage(":/no_such_picture.xpm").isNull());
    EXPECT_FALSE(imagePluginLoaded());
}

} // namespace
