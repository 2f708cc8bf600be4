/*
 * Turns the words of a tandrel-cli command line into an Arguments value and builds the help from
 * the same tables. parseArguments takes tool options until a word names a verb, then that verb's
 * options and operands, and last checks the operands against the verb. For each option,
 * applyOption finds a table row allowed with the current verb and lets the row's callback store
 * the value. helpText wraps fixed prose around a usage line and option lines made from those rows,
 * so a new row is parsed and shown alike. Bad input leaves as a UsageError that carries the verb
 * it concerns.
 */
#include "cli/arguments.h"

#include "cli/escape.h"
#include "core/version_list.h"

#include <array>

namespace tandrel::cli {

namespace {

// Where the help lines of the options and verbs start.
constexpr std::size_t helpColumn = 30;
// The widest line of any help, so that it reads in a terminal of 80 columns.
constexpr std::size_t helpWidth = 80;

// The table is built on the first call, because some help texts are joined at run time from
// defaultModuleMask and maxDescriptionLength. It then lives to the program's end, so pointers and
// spans into it stay valid.
const std::vector<Option>& options()
{
    // Row order is the order in the help. A name may stand in several rows as long as their verb
    // sets do not overlap: "json" has one row for scan, one for version and compare, one for
    // details. With an overlap the parser would take the first row only, while the help showed
    // both.
    static const std::vector<Option> table = {
        {verbBit(Verb::none), 'h', "help", "", "this help; a verb's: 'tandrel-cli VERB --help'",
         [](Arguments& a, std::string&&) { a.help = true; }},
        {verbBit(Verb::none), 0, "version", "", "print the program's version",
         [](Arguments& a, std::string&&) { a.showVersion = true; }},
        {everyVerb, 'h', "help", "", "this help", [](Arguments& a, std::string&&) { a.help = true; }},
        {listVerbs | verbBit(Verb::version), 'm', "mask", "MASK",
         std::string("file types, patterns separated by ';'\n(default \"") + defaultModuleMask + "\")",
         [](Arguments& a, std::string&& v) { a.mask = std::move(v); }},
        {verbBit(Verb::scan), 'd', "description", "TEXT",
         "the list's first line, one line of at most " + std::to_string(maxDescriptionLength)
             + "\ncharacters without Ctrl+Z (default: empty)",
         [](Arguments& a, std::string&& v) { a.description = std::move(v); }},
        {verbBit(Verb::scan), 'o', "output", "FILE",
         "write the list to FILE, replacing it only once the\nwhole list is written (default: standard "
         "output)",
         [](Arguments& a, std::string&& v) { a.output = std::move(v); }},
        {verbBit(Verb::scan), 0, "json", "",
         "print one JSON document instead of the list (with\n-o, to FILE: a baseline for compare)",
         [](Arguments& a, std::string&&) { a.json = true; }},
        {verbBit(Verb::version) | verbBit(Verb::compare), 0, "json", "",
         "print one JSON document on standard output", [](Arguments& a, std::string&&) { a.json = true; }},
        {listVerbs | verbBit(Verb::version), 'r', "recursive", "",
         "every matching module under the folder too, named\nby its path relative to it (hidden folders and\n"
         "links to folders left out; a folder reached twice,\nas through a bind mount, once)",
         [](Arguments& a, std::string&&) { a.recursive = true; }},
        {listVerbs, 0, "details", "",
         "with --json: add each module's details (see\n'tandrel-cli details --help')",
         [](Arguments& a, std::string&&) { a.details = true; }},
        {listVerbs, 0, "hash", "", "with --json: add each module's SHA-256 (scan: and\nits machine)",
         [](Arguments& a, std::string&&) { a.hash = true; }},
        {verbBit(Verb::details), 0, "json", "", "print one JSON document on standard output",
         [](Arguments& a, std::string&&) { a.json = true; }},
        {verbBit(Verb::details), 0, "hash", "", "add the SHA-256 of each whole file",
         [](Arguments& a, std::string&&) { a.hash = true; }},
    };
    return table;
}

// A new verb needs a row here and the array size raised to match, a place in everyVerb so that it
// accepts --help, and a case in the switches of helpText and parseArguments. A size larger than
// the number of rows would add an entry with an empty name, which an empty argument would then
// match.
constexpr std::array<VerbEntry, 4> verbs = {{
    {Verb::version, "version", "PATH...", "print the version text of each file"},
    {Verb::scan, "scan", "[FOLDER]", "write the version list of a folder"},
    {Verb::compare, "compare", "FOLDER|LIST LIST",
     "compare a folder or a list with a version list\nor a JSON baseline"},
    {Verb::details, "details", "FILE...", "print what each module says of itself"},
}};

// The intro and outro texts are broken into lines by hand, as helpText adds them unchanged;
// helpWidth wraps the usage line only.
constexpr const char* toolIntro =
    "Lists the version numbers of the executable modules (PE, NE, LE) in a folder,\n"
    "writes them as a version list and compares a folder with a list, as Tandrel's\n"
    "window does.\n";

constexpr const char* toolOutro =
    "Exit status: 0 on success (for compare: no differences), 1 when compare finds\n"
    "differences, 2 on an error: a bad command line, a folder or file that cannot be\n"
    "read, a module whose date stands in for a version it could not read, or a failed\n"
    "write to standard output.\n";

// This text states the rules that escape.cpp carries out, so the two must change together. The
// backslashes are doubled once more for the compiler: four in the source print as two.
constexpr const char* versionIntro =
    "Prints one line PATH<TAB>TEXT for each file, TEXT being what the Version column\n"
    "shows for it: the fixed file version of a PE, NE or LE module as four numbers,\n"
    "else the date of the file's last change in the short date format of the locale.\n"
    "Bytes of a path that could break the line or reach the terminal as a control are\n"
    "written escaped: \\\\, \\n, \\t, \\r, \\a, \\b, \\f, \\v, and \\ooo (octal) for other\n"
    "control bytes, for the bidirectional controls (U+202E ...), U+200B, U+2028,\n"
    "U+2029, U+FEFF and for bytes that are not UTF-8. On Windows a path keeps its\n"
    "backslashes and those are written <U+XXXX> (<xHH> for a byte), as no Windows\n"
    "name holds a '<'.\n";

constexpr const char* versionOutro =
    "JSON: {\"files\": [{\"path\", \"version\", \"kind\", \"reason\"}]}, members as for\n"
    "scan's rows.\n"
    "\n"
    "A path that cannot be opened, a folder, a FIFO or device, and a module that\n"
    "cannot be read (its date is printed) are reported on standard error and make\n"
    "the exit status 2.\n";

constexpr const char* scanIntro =
    "Writes the version list of FOLDER (default: the current folder) exactly as the\n"
    "window's Save writes it after scanning that folder: the description line, then\n"
    "one line NAME,VERSION per matching file in the window's order, names in lower\n"
    "case, every line ended by CR LF. Names are written as they are: the list file\n"
    "keeps their bytes, but for a CR or Ctrl+Z, which would end the line, and a blank\n"
    "or control at either end, which reading would trim. Each of those is written as\n"
    "'//' and its octal code, so that the row shows as a difference on the next\n"
    "compare; standard error names every row written so. With -r, FOLDER's\n"
    "subfolders are listed too, names being paths relative to FOLDER\n"
    "(\"sub/name.dll\"); a name holding a comma cannot come back from a version list,\n"
    "so it is warned of on standard error.\n";

constexpr const char* scanOutro =
    "JSON: {\"folder\", \"mask\", \"description\", \"rows\": [{\"name\", \"version\",\n"
    "\"kind\", \"reason\"}]}. kind is \"version\", \"date\" or \"unreadable\"; reason,\n"
    "for a date, says why: \"no version resource\" or the read error. Texts are\n"
    "UTF-8; a text whose bytes are not valid UTF-8 shows them replaced by U+FFFD and\n"
    "comes with a second member of the same name plus \"_base64\" (for example\n"
    "\"name_base64\") holding the exact bytes in base64. --details and --hash add the\n"
    "members 'tandrel-cli details --help' describes to each row.\n"
    "\n"
    "Exit status: 0, or 2 on an error (nothing is written then) or when a module\n"
    "could not be read (its date is listed, as the window lists it).\n";

constexpr const char* compareIntro =
    "Scans FOLDER and merges the version list LIST into it exactly as the window's\n"
    "Open does. Prints each differing row as NAME,VERSION,OLD VERSION in the grid's\n"
    "order (fields escaped as by 'tandrel-cli version'), then the window's status\n"
    "text (\" No differences\", \" 1 difference\", \" N differences\") on standard\n"
    "error as the last line.\n"
    "\n"
    "LIST may be a JSON baseline (what scan --json -o writes), told apart by its\n"
    "content. Against a baseline a row also differs when its version is the same but\n"
    "its content is not (when the baseline holds hashes) or its machine is another\n"
    "(a baseline written with --hash or --details holds it), and modules without a\n"
    "version are compared by their hash, never by the date that stands for them. In\n"
    "place of FOLDER a first list (CSV or JSON) may stand: the second is merged into\n"
    "it as into a scanned folder; where either side is a CSV list only the texts are\n"
    "compared.\n";

constexpr const char* compareOutro =
    "JSON: {\"folder\", \"list\", \"mask\", \"status\", \"differences\", \"rows\": [{\"name\",\n"
    "\"version\", \"old_version\", \"difference\", \"direction\", \"kind\", \"reason\"}]}\n"
    "with every differing row (\"first_list\" in place of \"folder\" for two lists).\n"
    "difference is \"only_in_folder\", \"only_in_list\", \"changed\", or against a\n"
    "baseline \"content\" or \"machine\"; direction, for a change between two\n"
    "four-part versions, is \"newer\" or \"older\" (the folder's against the list's,\n"
    "number by number); kind and reason describe the folder's text as for scan.\n"
    "Texts that are not valid UTF-8 come with a \"_base64\" member as for scan.\n"
    "\n"
    "Exit status: 0 for no differences, 1 for differences, 2 on an error.\n";

constexpr const char* detailsIntro =
    "Prints what each FILE says of itself, read from one open of it: the version the\n"
    "Version column shows, the format and machine (PE32 i386, PE32+ AMD64, ARM64,\n"
    "ARM; NE 16-bit; LE VxD), a PE module's time stamp and whether it carries a\n"
    "signature (a certificate table), the fixed file information (product version,\n"
    "flags, file OS and type) and the strings of the language its translation table\n"
    "names first (CompanyName, FileDescription, FileVersion, ProductName,\n"
    "ProductVersion, OriginalFilename, InternalName, LegalCopyright). Text output is\n"
    "one block of aligned \"Name: value\" lines a file, escaped as by 'tandrel-cli\n"
    "version'.\n";

constexpr const char* detailsOutro =
    "JSON: {\"files\": [{\"path\", \"version\", \"kind\", \"reason\", \"format\",\n"
    "\"machine\", \"time_stamp\", \"signed\", \"product_version\", \"flags\", \"file_os\",\n"
    "\"file_type\", \"language\", \"code_page\", \"strings\": {NAME: TEXT},\n"
    "\"file_version_differs\", \"sha256\"}]}; members a module does not have are left\n"
    "out, and \"details_reason\" or \"strings_reason\" says why. time_stamp counts\n"
    "seconds since 1970 (UTC), as the linker wrote it.\n"
    "\n"
    "Exit status: 0, or 2 when a file cannot be opened or read.\n";

// The match is exact, with case and without abbreviations. The result points into the static
// table, or is null when no verb has the name.
const VerbEntry* verbNamed(std::string_view name)
{
    for (const VerbEntry& v : verbs)
        if (v.name == name)
            return &v;
    return nullptr;
}

const VerbEntry& entryOf(Verb verb)
{
    for (const VerbEntry& v : verbs)
        if (v.verb == verb)
            return v;
    // Verb::none has no entry and would get the one of "version" here, so commandName and helpText
    // deal with it before they come to this function.
    return verbs.front();
}

// "--name" or "-x" as typed, for the rows allowed with verb.
const Option* findOption(Verb verb, std::string_view name)
{
    for (const Option& o : options()) {
        if ((o.verbs & verbBit(verb)) == 0)
            continue;
        // A long name is compared without its dashes, a short one must be exactly two characters.
        // A row whose shortName is 0 can be reached by its long name only.
        if (name.starts_with("--") ? name.substr(2) == o.longName
                                   : (o.shortName != 0 && name.size() == 2 && name[1] == o.shortName))
            return &o;
    }
    return nullptr;
}

// A help line: the left part padded to the help column, continuation lines indented.
void appendHelpLine(std::string& out, const std::string& left, std::string_view help)
{
    out += left;
    // "  -h, --help" is 12 characters and gets 18 blanks to reach column 30. A left part that
    // already fills the column still gets one blank, so that it does not run into the help text.
    out.append(left.size() < helpColumn ? helpColumn - left.size() : 1, ' ');
    for (const char c : help) {
        out += c;
        if (c == '\n')
            out.append(helpColumn, ' ');
    }
    out += '\n';
}

std::string optionLines(Verb verb)
{
    std::string out;
    for (const Option& o : options()) {
        if ((o.verbs & verbBit(verb)) == 0)
            continue;
        // The six blanks are as wide as "  -h, ", so long names line up whether or not the row has
        // a short one.
        std::string left = o.shortName ? std::string("  -") + o.shortName + ", " : std::string(6, ' ');
        left.append("--").append(o.longName);
        if (!o.valueName.empty())
            left.append(" ").append(o.valueName);
        appendHelpLine(out, left, o.help);
    }
    return out;
}

std::string usageLine(Verb verb)
{
    const VerbEntry& v = entryOf(verb);
    // Each option with its value is kept as one word, so that wrapping never parts "[--mask
    // MASK]".
    std::vector<std::string> words;
    for (const Option& o : options()) {
        // --help is left out of the usage line; optionLines still lists it.
        if ((o.verbs & verbBit(verb)) == 0 || o.longName == "help")
            continue;
        std::string word = "[--" + std::string(o.longName);
        if (!o.valueName.empty())
            word.append(" ").append(o.valueName);
        words.push_back(word + ']');
    }
    words.emplace_back(v.operands);
    // Continuation lines start under the first option.
    std::string out = "Usage: tandrel-cli " + std::string(v.name);
    // For scan the text so far is 23 characters, so the indent is 24: a continuation line gets 23
    // blanks here and one more from the blank put before every word.
    const std::size_t indent = out.size() + 1;
    std::size_t lineStart = 0;
    for (const std::string& word : words) {
        // The 1 counts the blank before the word. For scan the first line holds 74 characters
        // after "[--output FILE]"; " [--json]" would make it 83, so the line breaks before it.
        if (out.size() - lineStart + 1 + word.size() > helpWidth) {
            // Taken before the line break is added, this is the position just after it, which
            // keeps the break itself out of the next line's length.
            lineStart = out.size() + 1;
            out += '\n' + std::string(indent - 1, ' ');
        }
        out += ' ' + word;
    }
    return out + '\n';
}

// Applies the option argv[i] names, taking its value from argv[i + 1] when needed.
void applyOption(Arguments& a, Verb verb, int argc, const char* const* argv, int& i)
{
    const std::string_view arg = argv[i];
    // "--name=value", "--name value", "-x value" and "-xvalue".
    std::string_view name = arg;
    // The optional tells "--mask=", which gives an empty value, from "--mask", which takes the
    // next argument.
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
        // Only the first '=' splits, so a value may hold more of them: "--description=a=b" gives
        // "a=b".
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = std::string(arg.substr(eq + 1));
        }
    } else if (arg.size() > 2) {
        // Everything after the letter is the value, so "-m=X" gives "=X". Short flags cannot be
        // joined for the same reason: "-rm" is read as -r with the value "m" and refused below.
        name = arg.substr(0, 2);
        inlineValue = std::string(arg.substr(2));
    }
    const Option* option = findOption(verb, name);
    // A flag given a value is refused like an unknown name, even when the value is empty, as in
    // "--json=".
    if (!option || (option->valueName.empty() && inlineValue))
        throw UsageError(verb, "unknown option '" + std::string(arg) + "'");
    std::string value;
    // The next argument is taken whatever it looks like: "-o --json" names a file "--json".
    // Advancing i, which is the caller's own index, keeps the parse loop from reading the value
    // again as an operand.
    if (!option->valueName.empty()) {
        if (inlineValue)
            value = std::move(*inlineValue);
        else if (i + 1 < argc)
            value = argv[++i];
        else
            throw UsageError(verb, "option '" + std::string(name) + "' needs a value");
    }
    // The callbacks assign, so when an option is repeated the last value wins.
    option->apply(a, std::move(value));
}

} // namespace

// The span refers to the static table and may be kept by the caller.
std::span<const Option> optionTable()
{
    return options();
}

std::span<const VerbEntry> verbTable()
{
    return verbs;
}

std::string commandName(Verb verb)
{
    // Must come before the lookup, as entryOf has no entry for the tool itself.
    if (verb == Verb::none)
        return "tandrel-cli";
    return "tandrel-cli " + std::string(entryOf(verb).name);
}

std::string helpText(Verb verb)
{
    // The tool's help has its own layout, with the verbs listed, and returns before usageLine,
    // which needs a real verb.
    if (verb == Verb::none) {
        std::string out = "Usage: tandrel-cli VERB [OPTION]... [OPERAND]...\n"
                          "       tandrel-cli --help | --version\n\n";
        out += toolIntro;
        out += "\nVerbs:\n";
        for (const VerbEntry& v : verbs)
            appendHelpLine(out, "  " + std::string(v.name) + ' ' + std::string(v.operands), v.summary);
        out += '\n' + optionLines(verb) + '\n' + toolOutro;
        return out;
    }
    const char* intro = "";
    const char* outro = "";
    switch (verb) {
    case Verb::version: intro = versionIntro, outro = versionOutro; break;
    case Verb::scan: intro = scanIntro, outro = scanOutro; break;
    case Verb::compare: intro = compareIntro, outro = compareOutro; break;
    case Verb::details: intro = detailsIntro, outro = detailsOutro; break;
    case Verb::none: break;
    }
    // usageLine returns a std::string, which lets the plain character pointers after it be joined
    // with +.
    return usageLine(verb) + '\n' + intro + '\n' + optionLines(verb) + '\n' + outro;
}

Arguments parseArguments(int argc, const char* const* argv)
{
    Arguments a;
    int i = 1;
    // Options of the tool itself come before the verb.
    for (; i < argc && a.verb == Verb::none; ++i) {
        const std::string_view arg = argv[i];
        // "-" and "--" count as options in front of the verb and match no row, so both are refused
        // here, unlike after the verb. An empty argument goes on to the verb lookup and fails
        // there.
        if (!arg.empty() && arg[0] == '-') {
            applyOption(a, Verb::none, argc, argv, i);
            // --help and --version end the parsing at once: later words are not looked at, and the
            // verb stays none, which asks for the tool's help.
            if (a.help || a.showVersion)
                return a;
            continue;
        }
        const VerbEntry* v = verbNamed(arg);
        if (!v)
            throw UsageError(Verb::none, "unknown verb '" + std::string(arg) + "'");
        // Setting the verb ends the loop, but its ++i still runs first, so i then stands on the
        // word after the verb.
        a.verb = v->verb;
    }
    if (a.verb == Verb::none)
        throw UsageError(Verb::none, "no verb given");

    const Verb verb = a.verb;
    bool optionsEnded = false;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An empty argument and a lone "-" are operands, and so is everything after "--": "scan --
        // -old" names the folder "-old".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            a.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        applyOption(a, verb, argc, argv, i);
        // Returning before the operand checks lets "details --help" work without a file. A bad
        // option in front of --help is still an error, as the words are taken in order.
        if (a.help)
            return a;
    }

    // Operands are counted only now, since options may stand between or after them.
    switch (verb) {
    case Verb::version:
        if (a.operands.empty())
            throw UsageError(verb, "no path given");
        break;
    case Verb::scan:
        // No operand is allowed here, as scan's folder may be left out; operands then stays empty
        // for the caller to see.
        if (a.operands.size() > 1)
            throw UsageError(verb, "one folder at most");
        if (!fitsAsDescription(a.description))
            throw UsageError(verb,
                             "the description must be one line of at most "
                                 + std::to_string(maxDescriptionLength) + " characters");
        // An absent output means standard output, while one given as an empty text, as by
        // "--output=", names no file and is refused before any scan starts.
        if (a.output && a.output->empty())
            throw UsageError(verb, "option '-o' needs a file name");
        break;
    case Verb::compare:
        // Only the number is checked here. Whether the first operand is a folder or a list is not
        // decided by the parser.
        if (a.operands.size() != 2)
            throw UsageError(verb, "a folder and a list are needed");
        break;
    case Verb::details:
        if (a.operands.empty())
            throw UsageError(verb, "no file given");
        break;
    case Verb::none: break;
    }
    return a;
}

} // namespace tandrel::cli
