// The user's guide, as the main window names it at start-up and the help shows it.
#pragma once

#include <string>

namespace tandrel {

inline std::string& programHelpFile()
{
    static std::string path;
    return path;
}

} // namespace tandrel
