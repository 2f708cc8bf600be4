// The command line of tandrel-cli: verbs, options and their help.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandrel::cli {

enum class Verb { none, version, scan, compare };

inline constexpr const char* allTypesMask = "*.exe;*.dll;*.drv;*.ocx;*.vxd";
// The description window holds one line of at most this many characters.
inline constexpr std::size_t maxDescriptionLength = 250;

struct Arguments {
    Verb verb = Verb::none;
    bool help = false;
    bool showVersion = false;
    bool json = false;
    std::string mask = allTypesMask;
    std::string description;
    std::optional<std::string> output;
    std::vector<std::string> operands;
};

// A command line that names no verb, an unknown one, a bad option or the wrong operands.
class UsageError : public std::runtime_error {
public:
    UsageError(Verb verb, const std::string& message) : std::runtime_error(message), verb_(verb) {}
    Verb verb() const { return verb_; }

private:
    Verb verb_;
};

// argv[0] is the program; throws UsageError.
Arguments parseArguments(int argc, const char* const* argv);

std::string helpText(Verb verb);
// "tandrel-cli" or "tandrel-cli scan": the command to ask for help.
std::string commandName(Verb verb);

} // namespace tandrel::cli
