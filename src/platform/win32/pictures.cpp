#include "platform/win32/pictures.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

namespace tandrel {

namespace {
// The XPM files, each in a namespace of its own: their arrays are named after the files, and
// some names (exit, abort) are the C library's.
#include "win32_pictures.inc"

bool readInt(std::string_view& text, int& value)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value < 0)
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

bool readColour(std::string_view line, std::uint32_t& colour)
{
    // "c VALUE", possibly after other visuals' keys, which Windows has no use for.
    const auto key = line.find(" c ");
    if (key == std::string_view::npos)
        return false;
    std::string_view value = line.substr(key + 3);
    if (const auto space = value.find(' '); space != std::string_view::npos)
        value = value.substr(0, space);
    if (value == "None") {
        colour = 0;
        return true;
    }
    if (value.size() != 7 || value[0] != '#')
        return false;
    unsigned rgb = 0;
    const auto [end, error] = std::from_chars(value.data() + 1, value.data() + 7, rgb, 16);
    if (error != std::errc() || end != value.data() + 7)
        return false;
    colour = 0xff000000u | rgb;
    return true;
}
} // namespace

Picture decodeXpm(const char* const* lines, std::size_t count)
{
    if (count < 1)
        return {};
    std::string_view values = lines[0];
    int width = 0;
    int height = 0;
    int colours = 0;
    int perPixel = 0;
    if (!readInt(values, width) || !readInt(values, height) || !readInt(values, colours)
        || !readInt(values, perPixel) || perPixel < 1
        || count < 1 + static_cast<std::size_t>(colours) + static_cast<std::size_t>(height))
        return {};
    const auto chars = static_cast<std::size_t>(perPixel);
    std::map<std::string, std::uint32_t, std::less<>> table;
    for (int i = 0; i < colours; ++i) {
        const std::string_view line = lines[1 + i];
        std::uint32_t colour = 0;
        if (line.size() < chars || !readColour(line.substr(chars), colour))
            return {};
        table.emplace(std::string(line.substr(0, chars)), colour);
    }
    Picture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::string_view line = lines[1 + colours + y];
        if (line.size() < chars * static_cast<std::size_t>(width))
            return {};
        for (int x = 0; x < width; ++x) {
            const auto found = table.find(line.substr(chars * static_cast<std::size_t>(x), chars));
            if (found == table.end())
                return {};
            picture.pixels.push_back(found->second);
        }
    }
    return picture;
}

const Picture& programPicture(std::string_view name)
{
    static const std::map<std::string, Picture, std::less<>> pictures = [] {
        std::map<std::string, Picture, std::less<>> decoded;
        for (const auto& source : pictureSources)
            decoded.emplace(source.name, decodeXpm(source.lines, source.count));
        return decoded;
    }();
    static const Picture none;
    const auto found = pictures.find(name);
    return found == pictures.end() ? none : found->second;
}

HBITMAP pictureBitmap(const Picture& picture)
{
    if (picture.isNull())
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    // Fully opaque or fully transparent, so premultiplying is keeping or clearing a pixel.
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        out[i] = (picture.pixels[i] >> 24) == 0 ? 0 : picture.pixels[i];
    return bitmap;
}

} // namespace tandrel
