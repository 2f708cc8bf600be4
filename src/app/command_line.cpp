#include "app/command_line.h"

#include "core/detached_thread.h"
#include "platform/background_listing.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace tandrel {

namespace {

// The toolkit's own options, which it reads from the command line; some take the next word.
constexpr std::array<std::string_view, 13> qtOptionsWithValue = {
    "platform",     "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowtitle", "qwindowicon",        "geometry",      "title",  "display",
    "style",        "stylesheet",         "session"};
constexpr std::array<std::string_view, 5> qtFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// The option's name without its one or two dashes; Qt takes both forms.
std::string_view optionName(std::string_view arg)
{
    arg.remove_prefix(1);
    if (arg.starts_with('-'))
        arg.remove_prefix(1);
    return arg;
}

bool contains(const auto& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The options this program takes, its own and the toolkit's.
bool knownOption(const std::string& arg)
{
    const std::string_view name = optionName(arg);
    return arg == "--" || arg == "-h" || name == "help" || name == "version" || contains(qtFlags, name)
        || contains(qtOptionsWithValue, name);
}

// An existing file or folder named like an option is what the user meant: a folder called
// "-reverse" is opened, not handed to Qt. Asked on a thread of its own, as a current folder
// on a dead share would keep the window from ever showing; nothing when no answer comes in time.
std::optional<bool> existsInTime(const std::string& path)
{
    constexpr std::chrono::milliseconds patience{500};
    struct Answer {
        std::mutex mutex;
        std::condition_variable came;
        std::optional<bool> exists;
    };
    auto answer = std::make_shared<Answer>();
    startDetachedThread([answer, path, status = folderSource().status] {
        bool found = false;
        try {
            found = status(path).has_value();
        } catch (...) {
        }
        const std::lock_guard lock(answer->mutex);
        answer->exists = found;
        answer->came.notify_all();
    });
    std::unique_lock lock(answer->mutex);
    answer->came.wait_for(lock, patience, [&] { return answer->exists.has_value(); });
    return answer->exists;
}

// Unanswered, an option of ours is taken for the option, any other word for a name.
bool namesAFile(const std::string& arg)
{
    return existsInTime(arg).value_or(!knownOption(arg));
}

} // namespace

WindowCommandLine readWindowCommandLine(const std::vector<std::string>& arguments)
{
    WindowCommandLine line;
    line.qtArguments.push_back(arguments.empty() ? std::string("tandrel") : arguments.front());
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || namesAFile(arg)) {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::string_view name = optionName(arg);
        if (arg == "-h" || name == "help") {
            line.action = WindowCommandLine::Action::help;
            return line;
        }
        if (name == "version") {
            line.action = WindowCommandLine::Action::version;
            return line;
        }
        if (contains(qtFlags, name)) {
            line.qtArguments.push_back(arg);
            continue;
        }
        if (contains(qtOptionsWithValue, name)) {
            if (i + 1 >= arguments.size()) {
                line.action = WindowCommandLine::Action::usageError;
                line.error = "option '" + arg + "' needs a value";
                return line;
            }
            line.qtArguments.push_back(arg);
            line.qtArguments.push_back(arguments[++i]);
            continue;
        }
        line.action = WindowCommandLine::Action::usageError;
        line.error = "unknown option '" + arg + "'";
        return line;
    }
    if (operands.size() > 1) {
        line.action = WindowCommandLine::Action::usageError;
        line.error = "one folder only, not " + std::to_string(operands.size());
        return line;
    }
    if (!operands.empty())
        line.startFolder = operands.front();
    return line;
}

std::string windowHelpText()
{
    return "Usage: tandrel [OPTION]... [FOLDER | LIST]\n"
           "Lists the version of every executable module in FOLDER (or in the folder of a file\n"
           "named), or in the folder last scanned, and compares it with a saved version list.\n"
           "A LIST, a version list (.csv) or a baseline (.json), starts in its own folder and\n"
           "is compared with as soon as that folder is scanned.\n"
           "\n"
           "  -h, --help      this help\n"
           "      --version   print the program's version\n"
           "      --          end of options: a FOLDER that begins with '-' follows\n"
           "\n"
           "An existing FOLDER is opened even when its name is that of an option. The toolkit's\n"
           "own options (such as -platform NAME, -style NAME, -reverse) are passed on to it.\n"
           "'tandrel-cli --help' describes the command-line companion.\n";
}

} // namespace tandrel
