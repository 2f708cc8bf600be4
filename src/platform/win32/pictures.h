// The program's own pictures on Windows: the XPM files of src/resources, compiled in, as
// 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <windows.h>

namespace tandrel {

struct Picture {
    int width = 0;
    int height = 0;
    // Row after row from the top, 0xAARRGGBB; an alpha of 0 is transparent.
    std::vector<std::uint32_t> pixels;
    bool isNull() const { return width <= 0 || height <= 0; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// An XPM image's lines, as its C array holds them: the values line, the colours, the pixels.
// Colours are "#RRGGBB" or "None"; anything else, or lines too short, gives a null picture.
Picture decodeXpm(const char* const* lines, std::size_t count);

// The picture named after its file ("save" for save.xpm); null for none.
const Picture& programPicture(std::string_view name);

// A 32-bit top-down DIB section holding the picture, alpha premultiplied as AlphaBlend wants;
// the caller deletes it.
HBITMAP pictureBitmap(const Picture& picture);

} // namespace tandrel
