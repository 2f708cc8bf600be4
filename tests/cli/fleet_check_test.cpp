/*
 * Runs the documented Ansible playbook against two local hosts and checks that it fails just the
 * one whose module differs from a golden baseline. The test builds both folders, saves the
 * baseline with the CLI, writes an inventory and starts ansible-playbook. It then reads the
 * outcome from the recap lines and from the JSON report of each host. On Windows the test is
 * skipped and the helpers are left out.
 */
#include "cli_runner.h"
#include "core/fs.h"
#include "support/module_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace tandrel {
namespace {

using test::CliOutcome;
using test::runCli;

#ifndef _WIN32
// A file that cannot be opened gives empty text, which the JSON parser then rejects with an
// exception, so a missing report still fails the test.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Ansible's recap line of a host, the last line that starts with its name.
std::string recapOf(const std::string& out, const std::string& host)
{
    // The line break before the name and the space after it keep the host from matching inside
    // another word.
    const auto at = out.rfind("\n" + host + " ");
    if (at == std::string::npos)
        return {};
    const auto end = out.find('\n', at + 1);
    // For "\nbad : ok=1\n" the match is at 0 and the next line break at 11, so ten characters from
    // position 1 are taken. A last line without a break runs to the end.
    return out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}
#endif

// The playbook of the documentation, as a fleet would run it: two hosts, both this machine,
// one whose folder matches the golden baseline and one whose module was rebuilt.
TEST(FleetCheck, ThePlaybookFailsTheHostThatDiffersAndGathersEveryReport)
{
#ifdef _WIN32
    GTEST_SKIP() << "Ansible controls from POSIX systems";
#else
    const test::TempFolder work;
    const auto module = [](std::uint8_t code) {
        auto image = fixture::buildPe({.resources = {{.data = fixture::versionBlock32({1, 2, 3, 4})}}});
        image.bytes[image.sizeOfHeaders + 0x10] = code;
        return image.bytes;
    };
    work.write("good/app.dll", module(0));
    work.write("bad/app.dll", module(0x90));
    const std::string golden = fs::joinPath(work.path(), "golden.json");
    // The baseline needs --hash, since the content is all that tells the rebuilt module apart.
    ASSERT_EQ(runCli({"scan", "--json", "--hash", "-o", golden, work.path() + "/good"}).status, 0);
    // The host names matter below: they pick the recap line and name the report files.
    const std::string inventory =
        work.write("hosts",
                   "[fleet]\ngood tandrel_folder=" + work.path() + "/good\nbad tandrel_folder=" + work.path()
                       + "/bad\n[fleet:vars]\nansible_connection=local\n"
                       + "ansible_python_interpreter=\"{{ ansible_playbook_python }}\"\n");
    const std::string reports = fs::joinPath(work.path(), "reports");
    // Colour is turned off because a colour code before a host's name would hide its recap line
    // from recapOf.
    test::ProcessOptions options;
    // Ansible's own files go to the test's folder, not to the user's.
    options.environment = {{"ANSIBLE_HOME", work.path() + "/ansible"},
                           {"ANSIBLE_LOCAL_TEMP", work.path() + "/ansible/tmp"},
                           {"ANSIBLE_REMOTE_TEMP", work.path() + "/ansible/remote"},
                           {"ANSIBLE_NOCOLOR", "1"},
                           {"ANSIBLE_RETRY_FILES_ENABLED", "0"},
                           {"TMPDIR", work.path()}};
    const auto r =
        test::runProcess("ansible-playbook",
                         {"-c", "local", "-i", inventory, TANDREL_SOURCE_DIR "/docs/fleet-check.yml", "-e",
                          "tandrel_golden=" + golden, "-e", "tandrel_cli=" TANDREL_CLI_PATH, "-e",
                          "tandrel_reports=" + reports},
                         options);
    // Ansible's status for a run in which a host failed.
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    for (const auto& [host, failed] : {std::pair{"good", "failed=0"}, std::pair{"bad", "failed=1"}}) {
        const std::string recap = recapOf(r.out, host);
        EXPECT_NE(recap.find("unreachable=0"), std::string::npos) << r.out;
        EXPECT_NE(recap.find(failed), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("differs from the baseline (1 difference): app.dll"), std::string::npos) << r.out;

    const auto good = nlohmann::json::parse(readText(reports + "/good.json"));
    EXPECT_EQ(good["differences"], 0);
    // The failed host must have left its report as well.
    const auto bad = nlohmann::json::parse(readText(reports + "/bad.json"));
    EXPECT_EQ(bad["differences"], 1);
    ASSERT_EQ(bad["rows"].size(), 1u);
    EXPECT_EQ(bad["rows"][0]["difference"], "content");
#endif
}

} // namespace
} // namespace tandrel
