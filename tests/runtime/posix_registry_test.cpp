// The registry off Windows: the look-up of the system-information program
// on PATH, over a temporary tree of fake programs, and the one value the
// registry answers with, under advapi32's rules for sizes and handles.

#include "runtime/native/posix/program_path.h"
#include "runtime/native/posix/registry_posix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace rt::native;

const std::vector<std::string> programs = { "kinfocenter", "hardinfo2", "hardinfo" };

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
        m_root = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempTree()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return m_root; }

    void add(const Entry& e)
    {
        const fs::path p = fs::path(m_root) / e.path;
        fs::create_directories(p.parent_path());
        switch (e.kind) {
        case Kind::Directory:
            fs::create_directories(p);
            fs::permissions(p,
                            fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            break;
        case Kind::LinkToProgram: {
            const fs::path target = fs::path(m_root) / "real" / p.filename();
            add({ fs::relative(target, m_root).string(), Kind::Program });
            fs::create_symlink(target, p);
            break;
        }
        case Kind::Program:
        case Kind::PlainFile:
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
    const std::string found = posix::FindProgram(programs, replaceRoot(c.searchPath, tree.root()));
    fs::current_path(before);
    EXPECT_EQ(found, c.found.empty() ? std::string() : tree.root() + "/" + c.found);
}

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

INSTANTIATE_TEST_SUITE_P(Cases, ProgramLookup, testing::ValuesIn(lookupCases),
                         [](const testing::TestParamInfo<LookupCase>& p) {
                             return std::string(p.param.name);
                         });

// --- the registry over whatever the look-up gives ---------------------------

constexpr char program[] = "/usr/bin/kinfocenter";

posix::SysInfoRegistry registryFinding(std::string path)
{
    return posix::SysInfoRegistry([path] { return path; });
}

struct OpenCase {
    const char* name;
    HKey root;
    const char* subKey;
    long result;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class RegistryOpen : public testing::TestWithParam<OpenCase> { };

TEST_P(RegistryOpen, OnlyTheSystemInformationKeyExists)
{
    const OpenCase& c = GetParam();
    posix::SysInfoRegistry registry = registryFinding(program);
    HKey key = 12345;
    EXPECT_EQ(registry.RegOpenKeyExA(c.root, c.subKey, 0, KeyRead, &key), c.result);
    if (c.result == RegSuccess) {
        EXPECT_NE(key, 0u);
        EXPECT_EQ(registry.RegCloseKey(key), RegSuccess);
    } else {
        EXPECT_EQ(key, 0u);
    }
}

const OpenCase openCases[] = {
    { "as_the_launcher_names_it", HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
      RegSuccess },
    { "any_case_and_outer_backslashes", HKeyLocalMachine,
      "\\software\\microsoft\\shared tools\\msinfo\\", RegSuccess },
    { "try_two_key_absent", HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location",
      RegNotFound },
    { "parent_key_absent", HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools", RegNotFound },
    { "other_root", 0x80000001, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", RegNotFound },
    { "no_name", HKeyLocalMachine, nullptr, RegNotFound },
};

INSTANTIATE_TEST_SUITE_P(Keys, RegistryOpen, testing::ValuesIn(openCases),
                         [](const testing::TestParamInfo<OpenCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(Registry, PathValueIsTheProgramWithItsFinalZero)
{
    posix::SysInfoRegistry registry = registryFinding(program);
    HKey key = 0;
    ASSERT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, posix::SysInfoKey, 0, KeyRead, &key),
              RegSuccess);
    std::vector<unsigned char> buffer(1024, 0xAA);
    std::uint32_t size = 1024, type = 0;
    ASSERT_EQ(registry.RegQueryValueExA(key, "path", nullptr, &type, buffer.data(), &size),
              RegSuccess);
    EXPECT_EQ(type, RegSz);
    EXPECT_EQ(size, sizeof program);
    EXPECT_EQ(std::memcmp(buffer.data(), program, sizeof program), 0);
    EXPECT_EQ(buffer[sizeof program], 0xAA) << "nothing written past the value";
    EXPECT_EQ(registry.RegCloseKey(key), RegSuccess);
}

TEST(Registry, SizeProtocol)
{
    posix::SysInfoRegistry registry = registryFinding(program);
    HKey key = 0;
    ASSERT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, posix::SysInfoKey, 0, KeyRead, &key),
              RegSuccess);

    // Without a buffer: the size only.
    std::uint32_t size = 0;
    EXPECT_EQ(registry.RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &size), RegSuccess);
    EXPECT_EQ(size, sizeof program);

    // One byte short (the final zero): nothing written, the size needed back.
    std::vector<unsigned char> buffer(sizeof program, 0xAA);
    size = sizeof program - 1;
    EXPECT_EQ(registry.RegQueryValueExA(key, "PATH", nullptr, nullptr, buffer.data(), &size),
              RegMoreData);
    EXPECT_EQ(size, sizeof program);
    EXPECT_EQ(buffer.front(), 0xAA);

    // Exactly the size: read.
    size = sizeof program;
    EXPECT_EQ(registry.RegQueryValueExA(key, "PATH", nullptr, nullptr, buffer.data(), &size),
              RegSuccess);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), program);

    // A buffer without a size, a reserved pointer, another value.
    EXPECT_EQ(registry.RegQueryValueExA(key, "PATH", nullptr, nullptr, buffer.data(), nullptr),
              RegInvalidParameter);
    std::uint32_t reserved = 0;
    size = sizeof program;
    EXPECT_EQ(registry.RegQueryValueExA(key, "PATH", &reserved, nullptr, buffer.data(), &size),
              RegInvalidParameter);
    EXPECT_EQ(registry.RegQueryValueExA(key, "MSINFO", nullptr, nullptr, buffer.data(), &size),
              RegNotFound);
    EXPECT_EQ(registry.RegCloseKey(key), RegSuccess);
}

TEST(Registry, ClosedKeyIsGone)
{
    posix::SysInfoRegistry registry = registryFinding(program);
    HKey key = 0;
    ASSERT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, posix::SysInfoKey, 0, KeyRead, &key),
              RegSuccess);
    EXPECT_EQ(registry.RegCloseKey(key), RegSuccess);
    EXPECT_EQ(registry.RegCloseKey(key), RegInvalidHandle);
    std::uint32_t size = 0;
    EXPECT_EQ(registry.RegQueryValueExA(key, "PATH", nullptr, nullptr, nullptr, &size),
              RegInvalidHandle);
}

// The program is looked for at every opening: one installed since the
// last one is found, one removed is gone.
TEST(Registry, LooksAtEveryOpening)
{
    std::string installed;
    posix::SysInfoRegistry registry([&installed] { return installed; });
    HKey key = 7;
    EXPECT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, posix::SysInfoKey, 0, KeyRead, &key),
              RegNotFound);
    EXPECT_EQ(key, 0u);
    installed = "/opt/hardinfo2/bin/hardinfo2";
    ASSERT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, posix::SysInfoKey, 0, KeyRead, &key),
              RegSuccess);
    std::vector<unsigned char> buffer(1024, 0);
    std::uint32_t size = 1024;
    ASSERT_EQ(registry.RegQueryValueExA(key, "PATH", nullptr, nullptr, buffer.data(), &size),
              RegSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), installed);
    registry.RegCloseKey(key);
    installed.clear();
    EXPECT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, posix::SysInfoKey, 0, KeyRead, &key),
              RegNotFound);
}

// Without a program the registry answers as one without keys: what the
// launcher met before, so it fails on both tries as it did.
TEST(Registry, WithoutProgramNothingAnswers)
{
    posix::SysInfoRegistry registry = registryFinding("");
    HKey key = 7;
    EXPECT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, posix::SysInfoKey, 0, KeyRead, &key),
              RegNotFound);
    EXPECT_EQ(key, 0u);
    std::uint32_t size = 1024;
    EXPECT_EQ(registry.RegQueryValueExA(0, "PATH", nullptr, nullptr, nullptr, &size),
              RegInvalidHandle);
    EXPECT_EQ(registry.RegCloseKey(0), RegInvalidHandle);
    EXPECT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, nullptr, 0, KeyRead, nullptr),
              RegInvalidParameter);
}

}  // namespace
