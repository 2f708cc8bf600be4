/*
 * Checks how the command line is parsed and refused, and that every place describing the options
 * agrees with the parser's own tables. The parsing tests hand word lists to parseArguments and
 * look at the resulting fields or the UsageError text. The documentation tests walk verbTable and
 * optionTable and search the manual and the guide for each entry, so a new option fails here until
 * it is written up. Outside Windows, the completion script is run in a real bash and its offers
 * are compared with the same tables.
 */
#include "cli/arguments.h"
#include "support/expect_error.h"
#include "support/process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace tandrel::cli {
namespace {

// Puts a program name in front, since parseArguments takes the argc and argv of main. The words
// are taken by value so that the insertion leaves the caller's list alone.
Arguments parse(std::vector<const char*> words)
{
    words.insert(words.begin(), "tandrel-cli");
    return parseArguments(static_cast<int>(words.size()), words.data());
}

// Reads a file of the source tree byte for byte. One that cannot be opened gives an empty string,
// so callers check for that or for a text they need before searching further.
std::string sourceFile(const std::string& relative)
{
    std::ifstream in(std::string(TANDREL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Arguments, ValuesInEverySpellingFlagsAndOperands)
{
    for (const auto& words : std::vector<std::vector<const char*>>{
             {"scan", "--mask=*.a"}, {"scan", "--mask", "*.a"}, {"scan", "-m*.a"}, {"scan", "-m", "*.a"}})
        EXPECT_EQ(parse(words).mask, "*.a") << words.back();

    // An option that needs a value takes the next word even when it starts with a dash, so -x is
    // the description. After the bare -- the word -o is an operand, and output stays unset.
    const Arguments a = parse({"scan", "-d", "-x", "--json", "--", "-o"});
    EXPECT_EQ(a.description, "-x");
    EXPECT_TRUE(a.json);
    EXPECT_EQ(a.output, std::nullopt);
    EXPECT_EQ(a.operands, std::vector<std::string>{"-o"});
    // A single dash is an operand, not an option without a name.
    EXPECT_EQ(parse({"version", "-", "x"}).operands, (std::vector<std::string>{"-", "x"}));
    // Help and version win over what follows them: neither the unknown option nor the unknown verb
    // is reported.
    EXPECT_TRUE(parse({"compare", "--help", "--bogus"}).help);
    EXPECT_TRUE(parse({"--version", "bogus"}).showVersion);
}

TEST(Arguments, AnOptionOutsideItsVerbsOrMisspeltIsRefused)
{
    // The message repeats the word as typed, value included. The cases cover options before any
    // verb, options of another verb, flags given a value and, last, a known option whose value is
    // missing.
    const struct {
        std::vector<const char*> words;
        const char* message;
    } cases[] = {
        {{"--json"}, "unknown option '--json'"},
        {{"--", "scan"}, "unknown option '--'"},
        {{"version", "--description=x", "p"}, "unknown option '--description=x'"},
        {{"compare", "-o", "x", "f", "l"}, "unknown option '-o'"},
        {{"scan", "--json=yes"}, "unknown option '--json=yes'"},
        {{"scan", "-hx"}, "unknown option '-hx'"},
        {{"scan", "--version"}, "unknown option '--version'"},
        {{"scan", "--mask"}, "option '--mask' needs a value"},
    };
    for (const auto& c : cases) {
        EXPECT_ERROR_MSG(parse(c.words), UsageError, c.message);
    }
}

TEST(Arguments, EveryHelpLineFitsATerminalOf80Columns)
{
    for (const Verb verb : {Verb::none, Verb::version, Verb::scan, Verb::compare, Verb::details}) {
        const std::string help = helpText(verb);
        std::size_t start = 0;
        while (start < help.size()) {
            // For a last line without a newline find returns npos, the largest size, so min picks
            // the end of the text. Then start moves past the end and the loop stops.
            const std::size_t end = std::min(help.find('\n', start), help.size());
            const std::string line = help.substr(start, end - start);
            // Columns are characters: UTF-8 continuation bytes take none.
            const auto columns =
                std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
            EXPECT_LE(columns, 80) << commandName(verb) << ": " << line;
            start = end + 1;
        }
    }
}

// The manual and the user's guide describe the same options as the help.
TEST(Arguments, EveryVerbAndOptionIsDocumented)
{
    const std::string manual = sourceFile("data/tandrel-cli.1.in");
    ASSERT_FALSE(manual.empty());
    for (const VerbEntry& v : verbTable())
        EXPECT_NE(manual.find(".B tandrel-cli " + std::string(v.name)), std::string::npos) << v.name;
    for (const Option& o : optionTable()) {
        // The manual is roff source, where a dash is written with a backslash: --mask stands there
        // as \-\-mask.
        std::string longName = "\\-\\-";
        longName += o.longName;
        EXPECT_NE(manual.find(longName), std::string::npos) << o.longName;
        // An option without a short form holds a zero character here. The space after the letter
        // keeps a longer word from counting as a match.
        if (o.shortName) {
            EXPECT_NE(manual.find(std::string("\\-") + o.shortName + " "), std::string::npos) << o.shortName;
        }
    }
}

TEST(Arguments, TheUsersGuideDescribesEveryVerbAndOption)
{
    const std::string guide = sourceFile("src/help/tandrel.html");
    const auto begin = guide.find("<a name=\"cli\">");
    ASSERT_NE(begin, std::string::npos);
    // The section runs from the anchor to the next heading. If it is the last one, the length
    // computed from npos is larger than the rest, and substr stops at the end.
    const std::string section = guide.substr(begin, guide.find("<h2>", begin) - begin);
    for (const VerbEntry& v : verbTable())
        EXPECT_NE(section.find("<tt>tandrel-cli " + std::string(v.name) + " "), std::string::npos) << v.name;
    for (const Option& o : optionTable()) {
        EXPECT_NE(section.find("<tt>--" + std::string(o.longName) + "</tt>"), std::string::npos)
            << o.longName;
        if (o.shortName) {
            EXPECT_NE(section.find(std::string("<tt>-") + o.shortName + "</tt>"), std::string::npos)
                << o.shortName;
        }
    }
}

#ifndef _WIN32
// What bash offers after words, the last one being the word completed, in folder.
std::set<std::string> completions(const std::vector<std::string>& words, const std::string& folder = ".")
{
    // The folder is $1, the completion script $2, and the words start at $3. Passing them as
    // quoted parameters keeps spaces and empty words intact: for scan and an empty word the array
    // becomes (tandrel-cli "${3}" "${4}").
    std::string script = "cd \"$1\" && . \"$2\" && COMP_WORDS=(tandrel-cli";
    for (std::size_t i = 0; i < words.size(); ++i)
        script += " \"${" + std::to_string(i + 3) + "}\"";
    // The command's name has index 0, so the index of the last word equals the number of words.
    script += ") && COMP_CWORD=" + std::to_string(words.size())
        + " && _tandrel_cli && printf '%s\\n' \"${COMPREPLY[@]}\"";
    // After -c and the script, bash takes the next argument as $0, so the folder becomes $1.
    std::vector<std::string> arguments{"-c", script, "bash", folder,
                                       std::string(TANDREL_SOURCE_DIR) + "/data/tandrel-cli.bash-completion"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    const test::ProcessOutcome r = test::runProcess("/bin/bash", arguments);
    // A set leaves the order of the offers out of the comparison. With no offers printf still
    // prints one blank line, which is skipped below so that the result is empty.
    std::set<std::string> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            out.insert(line);
    return out;
}

TEST(BashCompletion, OffersTheVerbsEachVerbsOptionsAndFiles)
{
    EXPECT_EQ(completions({"c"}), (std::set<std::string>{"compare"}));
    EXPECT_EQ(completions({"--v"}), (std::set<std::string>{"--version"}));
    // Each verb's options are the ones it takes, so the script keeps up with the table.
    for (const VerbEntry& v : verbTable()) {
        // An option's verbs are bits of a mask, one option often serving several verbs; those with
        // this verb's bit are expected.
        std::set<std::string> expected;
        for (const Option& o : optionTable())
            if (o.verbs & verbBit(v.verb))
                expected.insert("--" + std::string(o.longName));
        EXPECT_EQ(completions({std::string(v.name), "-x", "--"}), expected) << v.name;
    }
    test::TempFolder folder;
    folder.write("a b.dll", std::string("x"));
    folder.write("sub/c.dll", std::string("x"));
    folder.write("z.txt", std::string("x"));
    EXPECT_EQ(completions({"version", "a"}, folder.path()), (std::set<std::string>{"a b.dll"}));
    // What is offered depends on the place: compare gets files and folders, scan only folders, and
    // the value of -o a file. After a bare -- no option is offered.
    EXPECT_EQ(completions({"compare", "sub", ""}, folder.path()),
              (std::set<std::string>{"a b.dll", "sub", "z.txt"}));
    EXPECT_EQ(completions({"scan", ""}, folder.path()), (std::set<std::string>{"sub"}));
    EXPECT_EQ(completions({"scan", "-o", "z"}, folder.path()), (std::set<std::string>{"z.txt"}));
    EXPECT_EQ(completions({"details", "--", "-"}, folder.path()), (std::set<std::string>{}));
}
#endif

} // namespace
} // namespace tandrel::cli
