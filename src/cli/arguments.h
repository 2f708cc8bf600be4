// The command line of tandrel-cli: verbs, options and their help.
#pragma once

#include "core/file_enumerator.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel::cli {

enum class Verb { none, version, scan, compare, details };

struct Arguments {
    Verb verb = Verb::none;
    bool help = false;
    bool showVersion = false;
    bool json = false;
    bool details = false;
    bool hash = false;
    bool recursive = false;
    std::string mask = defaultModuleMask;
    std::string description;
    std::optional<std::string> output;
    std::vector<std::string> operands;
};

// Where an option may stand: a set of verbs, Verb::none being the tool itself
// (in front of any verb).
using VerbSet = unsigned;
constexpr VerbSet verbBit(Verb verb)
{
    return 1u << static_cast<unsigned>(verb);
}
inline constexpr VerbSet listVerbs = verbBit(Verb::scan) | verbBit(Verb::compare);
inline constexpr VerbSet everyVerb = verbBit(Verb::version) | listVerbs | verbBit(Verb::details);

// One row of the options table, which drives both the parser and the help. An
// option may have several rows for different verbs, each with its own help line.
struct Option {
    VerbSet verbs;
    char shortName; // 0: none
    std::string_view longName; // without "--"
    std::string_view valueName; // empty: a flag, which takes no value
    std::string help; // lines after the first start on the help column
    void (*apply)(Arguments&, std::string&& value);
};

struct VerbEntry {
    Verb verb;
    std::string_view name;
    std::string_view operands; // as the usage line shows them
    std::string_view summary; // the tool help's line for the verb
};

std::span<const Option> optionTable();
std::span<const VerbEntry> verbTable();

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
