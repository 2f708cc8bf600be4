#include "cli/arguments.h"

#include "cli/escape.h"

#include <string_view>

namespace tandrel::cli {

namespace {

constexpr const char* toolHelp =
    "Usage: tandrel-cli VERB [OPTION]... [OPERAND]...\n"
    "       tandrel-cli --help | --version\n"
    "\n"
    "Lists the version numbers of the executable modules (PE, NE, LE) in a folder, writes\n"
    "them as a version list and compares a folder with a list, as Tandrel's window does.\n"
    "\n"
    "Verbs:\n"
    "  version PATH...             print the version text of each file\n"
    "  scan [FOLDER]               write the version list of a folder\n"
    "  compare FOLDER LIST         compare a folder with a version list\n"
    "\n"
    "  -h, --help                  this help; 'tandrel-cli VERB --help' for a verb's\n"
    "      --version               print the program's version\n"
    "\n"
    "Exit status: 0 on success (for compare: no differences), 1 when compare finds\n"
    "differences, 2 on an error: a bad command line, a folder or file that cannot be\n"
    "read, a module whose date stands in for a version it could not read, or a failed\n"
    "write to standard output.\n";

constexpr const char* versionHelp =
    "Usage: tandrel-cli version PATH...\n"
    "\n"
    "Prints one line PATH<TAB>TEXT for each file, TEXT being what the Version column\n"
    "shows for it: the fixed file version of a PE, NE or LE module as four numbers,\n"
    "else the date of the file's last change in the short date format of the locale.\n"
    "Bytes of a path that could break the line or reach the terminal as a control are\n"
    "written escaped: \\\\, \\n, \\t, \\r, \\a, \\b, \\f, \\v, and \\ooo (octal) for other\n"
    "control bytes and for bytes that are not UTF-8.\n"
    "\n"
    "A path that cannot be opened, a folder, and a module that cannot be read (its\n"
    "date is printed) are reported on standard error and make the exit status 2.\n";

constexpr const char* scanHelp =
    "Usage: tandrel-cli scan [--mask MASK] [--description TEXT] [-o FILE] [--json] [FOLDER]\n"
    "\n"
    "Writes the version list of FOLDER (default: the current folder) exactly as the\n"
    "window's Save writes it after scanning that folder: the description line, then\n"
    "one line NAME,VERSION per matching file in the window's order, names in lower\n"
    "case, every line ended by CR LF. Names are written as they are: the list file\n"
    "keeps their bytes.\n"
    "\n"
    "  -m, --mask MASK             file types, patterns separated by ';'\n"
    "                              (default \"*.exe;*.dll;*.drv;*.ocx;*.vxd\")\n"
    "  -d, --description TEXT      the list's first line, one line of at most 250\n"
    "                              characters (default: empty)\n"
    "  -o, --output FILE           write the list to FILE, replacing it only once the\n"
    "                              whole list is written (default: standard output)\n"
    "      --json                  print one JSON document on standard output instead\n"
    "                              of the list (with -o, as well as writing the list)\n"
    "\n"
    "JSON: {\"folder\", \"mask\", \"description\", \"rows\": [{\"name\", \"version\",\n"
    "\"kind\", \"reason\"}]}. kind is \"version\", \"date\" or \"unreadable\"; reason,\n"
    "for a date, says why: \"no version resource\" or the read error. Texts are\n"
    "UTF-8; a text whose bytes are not valid UTF-8 shows them replaced by U+FFFD and\n"
    "comes with a second member of the same name plus \"_base64\" (for example\n"
    "\"name_base64\") holding the exact bytes in base64.\n"
    "\n"
    "Exit status: 0, or 2 on an error (nothing is written then) or when a module\n"
    "could not be read (its date is listed, as the window lists it).\n";

constexpr const char* compareHelp =
    "Usage: tandrel-cli compare [--mask MASK] [--json] FOLDER LIST\n"
    "\n"
    "Scans FOLDER and merges the version list LIST into it exactly as the window's\n"
    "Open does. Prints each differing row as NAME,VERSION,OLD VERSION in the grid's\n"
    "order (fields escaped as by 'tandrel-cli version'), then the window's status\n"
    "text (\" No differences\", \" 1 difference\", \" N differences\") on standard\n"
    "error as the last line.\n"
    "\n"
    "  -m, --mask MASK             file types, as for scan\n"
    "      --json                  print one JSON document on standard output\n"
    "\n"
    "JSON: {\"folder\", \"list\", \"mask\", \"status\", \"differences\", \"rows\": [{\"name\",\n"
    "\"version\", \"old_version\", \"difference\", \"direction\", \"kind\", \"reason\"}]}\n"
    "with every differing row. difference is \"only_in_folder\", \"only_in_list\" or\n"
    "\"changed\"; direction, for a change between two four-part versions, is \"newer\"\n"
    "or \"older\" (the folder's against the list's, number by number); kind and\n"
    "reason describe the folder's text as for scan. Texts that are not valid UTF-8\n"
    "come with a \"_base64\" member as for scan.\n"
    "\n"
    "Exit status: 0 for no differences, 1 for differences, 2 on an error.\n";

Verb verbNamed(std::string_view name)
{
    if (name == "version")
        return Verb::version;
    if (name == "scan")
        return Verb::scan;
    if (name == "compare")
        return Verb::compare;
    return Verb::none;
}

std::size_t characterCount(std::string_view text)
{
    if (!isValidUtf8(text))
        return text.size();
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

std::string commandName(Verb verb)
{
    switch (verb) {
    case Verb::version: return "tandrel-cli version";
    case Verb::scan: return "tandrel-cli scan";
    case Verb::compare: return "tandrel-cli compare";
    case Verb::none: break;
    }
    return "tandrel-cli";
}

std::string helpText(Verb verb)
{
    switch (verb) {
    case Verb::version: return versionHelp;
    case Verb::scan: return scanHelp;
    case Verb::compare: return compareHelp;
    case Verb::none: break;
    }
    return toolHelp;
}

Arguments parseArguments(int argc, const char* const* argv)
{
    Arguments a;
    int i = 1;
    // Options of the tool itself come before the verb.
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            a.help = true;
            return a;
        }
        if (arg == "--version") {
            a.showVersion = true;
            return a;
        }
        if (!arg.empty() && arg[0] == '-')
            throw UsageError(Verb::none, "unknown option '" + std::string(arg) + "'");
        a.verb = verbNamed(arg);
        if (a.verb == Verb::none)
            throw UsageError(Verb::none, "unknown verb '" + std::string(arg) + "'");
        ++i;
        break;
    }
    if (a.verb == Verb::none)
        throw UsageError(Verb::none, "no verb given");

    const Verb verb = a.verb;
    const bool listOptions = verb != Verb::version;
    bool optionsEnded = false;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            a.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            a.help = true;
            return a;
        }
        // "--name=value", "--name value", "-x value" and "-xvalue".
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = std::string(arg.substr(eq + 1));
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            inlineValue = std::string(arg.substr(2));
        }
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= argc)
                throw UsageError(verb, "option '" + std::string(name) + "' needs a value");
            return argv[++i];
        };
        if (listOptions && (name == "-m" || name == "--mask")) {
            a.mask = value();
        } else if (listOptions && name == "--json" && !inlineValue) {
            a.json = true;
        } else if (verb == Verb::scan && (name == "-d" || name == "--description")) {
            a.description = value();
        } else if (verb == Verb::scan && (name == "-o" || name == "--output")) {
            a.output = value();
        } else {
            throw UsageError(verb, "unknown option '" + std::string(arg) + "'");
        }
    }

    switch (verb) {
    case Verb::version:
        if (a.operands.empty())
            throw UsageError(verb, "no path given");
        break;
    case Verb::scan:
        if (a.operands.size() > 1)
            throw UsageError(verb, "one folder at most");
        if (a.description.find_first_of("\r\n") != std::string::npos
            || characterCount(a.description) > maxDescriptionLength)
            throw UsageError(verb, "the description must be one line of at most 250 characters");
        if (a.output && a.output->empty())
            throw UsageError(verb, "option '-o' needs a file name");
        break;
    case Verb::compare:
        if (a.operands.size() != 2)
            throw UsageError(verb, "a folder and a list are needed");
        break;
    case Verb::none:
        break;
    }
    return a;
}

} // namespace tandrel::cli
