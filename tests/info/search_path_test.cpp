// System information off Windows: the desktop programs looked for on PATH
// over a temporary tree of fake programs, with the program's own test of
// what may be run, and the launcher's search-path way on top of it; the
// registry there, which holds nothing, not even the key Windows keeps.

#include "info/sysinfo/launcher.h"
#include "info/sysinfo/search_path.h"
#include "runtime/native/program.h"
#include "runtime/native/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace rt::native;

// How TempTree::add makes an entry: an executable script, a script with no execute right, a
// directory, or a symlink to a program.
enum class Kind { Program, PlainFile, Directory, LinkToProgram };

struct Entry {
    std::string path;  // relative to the tree
    Kind kind;
};

struct LookupCase {
    const char* name;
    std::vector<Entry> tree;
    std::string searchPath;  // "@" stands for the tree's root
    std::string found;       // relative to the tree, "" for nothing
};

// CTest lists the case by its name instead of its bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// Replaces each '@' with root. The next search starts after the inserted text, so an '@' inside
// root is not replaced again. "@/a:@/b" with root /tmp/k becomes "/tmp/k/a:/tmp/k/b".
std::string replaceRoot(std::string text, const std::string& root)
{
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
        text.replace(at, 1, root);
    return text;
}

class TempTree {
public:
    TempTree()
    {
        std::string pattern = (fs::temp_directory_path() / "kelvaro-path-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place. If it fails, the root stays empty and the test
        // stops at its ASSERT_FALSE.
        m_root = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempTree()
    {
        // The error code keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Not copyable, so each tree is removed once, by its one owner.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return m_root; }

    void add(const Entry& e)
    {
        const fs::path p = fs::path(m_root) / e.path;
        // Parents are made first, so an entry can name a file inside a directory that no other
        // entry lists.
        fs::create_directories(p.parent_path());
        switch (e.kind) {
        case Kind::Directory:
            fs::create_directories(p);
            // The directory is given execute bits, so the only thing that can make the search skip
            // it is that it is a directory.
            fs::permissions(p,
                            fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            break;
        case Kind::LinkToProgram: {
            // The real program is placed under real/ with the same file name, and the entry itself
            // becomes a symlink to it.
            const fs::path target = fs::path(m_root) / "real" / p.filename();
            add({ fs::relative(target, m_root).string(), Kind::Program });
            fs::create_symlink(target, p);
            break;
        }
        case Kind::Program:
        case Kind::PlainFile:
            // Both kinds hold the same script and differ only in their rights: Program gets owner
            // execute, PlainFile gets no execute right at all.
            std::ofstream(p) << "#!/bin/sh\n";
            fs::permissions(
                p,
                e.kind == Kind::Program
                    ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                    : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            break;
        }
    }

private:
    std::string m_root;
};

class ProgramLookup : public testing::TestWithParam<LookupCase> { };

TEST_P(ProgramLookup, FindsTheFirstProgramOnPath)
{
    const LookupCase& c = GetParam();
    TempTree tree;
    ASSERT_FALSE(tree.root().empty());
    for (const Entry& e : c.tree)
        tree.add(e);
    // Relative entries would be looked up from here; they must not be.
    const fs::path before = fs::current_path();
    fs::current_path(tree.root());
    const std::string found =
        kelvaro::FindProgram(kelvaro::DesktopSysInfoPrograms(),
                             replaceRoot(c.searchPath, tree.root()), rt::native::IsProgramFile);
    // Puts the working directory back, so later tests do not run inside a tree that is about to be
    // removed.
    fs::current_path(before);
    // The found path is compared in full: the tree root, a slash and the entry's relative path, or
    // an empty string when nothing should be found.
    EXPECT_EQ(found, c.found.empty() ? std::string() : tree.root() + "/" + c.found);
}

// Name comes before directory in the preference: kinfocenter, then hardinfo2, then hardinfo,
// wherever each sits on the path, and for one name the earlier directory wins. Trailing slashes
// and empty entries still give the plain joined path. Relative entries, missing directories, an
// empty path and other names give nothing.
const LookupCase lookupCases[] = {
    { "kinfocenter_only", { { "a/kinfocenter", Kind::Program } }, "@/a", "a/kinfocenter" },
    { "kinfocenter_wins_over_hardinfo_found_earlier",
      { { "a/hardinfo", Kind::Program },
        { "a/hardinfo2", Kind::Program },
        { "b/kinfocenter", Kind::Program } },
      "@/a:@/b",
      "b/kinfocenter" },
    { "hardinfo2_wins_over_hardinfo",
      { { "a/hardinfo", Kind::Program }, { "b/hardinfo2", Kind::Program } },
      "@/a:@/b",
      "b/hardinfo2" },
    { "hardinfo_last", { { "b/hardinfo", Kind::Program } }, "@/a:@/b", "b/hardinfo" },
    { "earlier_directory_wins_for_one_name",
      { { "a/kinfocenter", Kind::Program }, { "b/kinfocenter", Kind::Program } },
      "@/b:@/a",
      "b/kinfocenter" },
    { "file_without_execute_right_skipped",
      { { "a/kinfocenter", Kind::PlainFile }, { "b/kinfocenter", Kind::Program } },
      "@/a:@/b",
      "b/kinfocenter" },
    { "directory_of_that_name_skipped",
      { { "a/kinfocenter", Kind::Directory }, { "a/hardinfo", Kind::Program } },
      "@/a",
      "a/hardinfo" },
    { "link_to_a_program_counts_under_its_own_name",
      { { "a/hardinfo2", Kind::LinkToProgram } },
      "@/a",
      "a/hardinfo2" },
    { "trailing_slash_and_repeated_colons",
      { { "a/kinfocenter", Kind::Program } },
      "::@/a/:",
      "a/kinfocenter" },
    { "relative_and_empty_entries_skipped",
      { { "a/kinfocenter", Kind::Program }, { "kinfocenter", Kind::Program } },
      ":a:.",
      "" },
    { "missing_directories", {}, "@/none:@/other", "" },
    { "empty_path", { { "a/kinfocenter", Kind::Program } }, "", "" },
    { "other_programs_ignored",
      { { "a/msinfo32", Kind::Program }, { "a/kinfocenter.sh", Kind::Program } },
      "@/a",
      "" },
};

// Each generated test is named after its row.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramLookup, testing::ValuesIn(lookupCases),
                         [](const testing::TestParamInfo<LookupCase>& p) {
                             return std::string(p.param.name);
                         });

// --- the launcher's search-path way -----------------------------------------

struct WayCase {
    const char* name;
    std::vector<std::string> programs;  // full paths that may be run
    std::string searchPath;
    bool launchThrows;
    // failedBefore is the flag's value going into the call; failedAfter is the value expected
    // after it.
    std::int16_t failedBefore;
    std::vector<std::string> launched;
    std::int16_t failedAfter;
};

void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

class SearchPathWay : public testing::TestWithParam<WayCase> { };

TEST_P(SearchPathWay, StartsTheFirstProgramOrRecordsTheFailure)
{
    const WayCase& c = GetParam();
    std::vector<std::string> launched;
    std::vector<std::string> looked;
    // fileExists throws, so the search-path way passes only if it never calls it. isProgram
    // answers from the row's list and records every path it is asked about.
    const kelvaro::SysInfoPlatform platform {
        .fileExists = [](const std::string&) -> bool { throw std::logic_error("no look-up"); },
        .shellLaunch =
            [&](const std::string& target) {
                launched.push_back(target);
                if (c.launchThrows)
                    throw std::runtime_error("shell");
            },
        .isProgram =
            [&](const std::string& path) {
                looked.push_back(path);
                return std::find(c.programs.begin(), c.programs.end(), path) != c.programs.end();
            },
    };
    // The call only ever sets the flag and never clears it, so a success leaves an earlier 1 in
    // place.
    std::int16_t failed = c.failedBefore;
    kelvaro::LaunchSystemInfoOnPath(c.searchPath, platform, failed);
    EXPECT_EQ(launched, c.launched);
    EXPECT_EQ(failed, c.failedAfter);
    // Only the desktop programs are ever looked for, never the Windows one.
    for (const std::string& path : looked)
        EXPECT_EQ(path.find("MSINFO"), std::string::npos) << path;
}

// A launch that throws is still recorded as launched and then sets the flag. When no program is
// found, nothing is launched and the flag is set.
const WayCase wayCases[] = {
    { "found",
      { "/usr/bin/hardinfo2" },
      "/usr/local/bin:/usr/bin",
      false,
      0,
      { "/usr/bin/hardinfo2" },
      0 },
    { "first_name_wins",
      { "/usr/bin/hardinfo", "/opt/kde/bin/kinfocenter" },
      "/usr/bin:/opt/kde/bin",
      false,
      0,
      { "/opt/kde/bin/kinfocenter" },
      0 },
    { "none_found", { "/usr/bin/msinfo32" }, "/usr/bin", false, 0, {}, 1 },
    { "empty_path", { "/usr/bin/kinfocenter" }, "", false, 0, {}, 1 },
    { "success_leaves_an_earlier_failure_set",
      { "/usr/bin/kinfocenter" },
      "/usr/bin",
      false,
      1,
      { "/usr/bin/kinfocenter" },
      1 },
    { "a_launch_that_throws_is_a_failure",
      { "/usr/bin/kinfocenter" },
      "/usr/bin",
      true,
      0,
      { "/usr/bin/kinfocenter" },
      1 },
};

INSTANTIATE_TEST_SUITE_P(Cases, SearchPathWay, testing::ValuesIn(wayCases),
                         [](const testing::TestParamInfo<WayCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(SystemWay, IsTheSearchPathOffWindows)
{
    // In a build off Windows, the launcher's system way must be the search path.
    EXPECT_EQ(kelvaro::SystemSysInfoWay, kelvaro::SysInfoWay::SearchPath);
}

// The registry's way finds nothing off Windows: no key opens, the one Windows
// keeps for its system-information program included.
TEST(SystemRegistry, HoldsNoKeyOffWindows)
{
    rt::native::Registry& registry = rt::native::SystemRegistry();
    // Both known keys, a plain top-level name and the empty name must all fail to open.
    for (const char* subKey : { kelvaro::SysInfoKey1, kelvaro::SysInfoKey2, "SOFTWARE", "" }) {
        // The handle starts as a nonzero value, so the test can see the failed open write 0 back.
        HKey key = 7;
        EXPECT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, subKey, 0, KeyRead, &key), RegNotFound)
            << subKey;
        EXPECT_EQ(key, 0u) << subKey;
    }
}

}  // namespace
