// The registry off Windows holds nothing: every key is missing, and the calls
// that need an opened key find none, under advapi32's result codes.

#include "runtime/native/posix/registry_posix.h"
#include "runtime/native/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

using namespace rt::native;

struct OpenCase {
    const char* name;
    HKey root;
    const char* subKey;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class EmptyRegistryOpen : public testing::TestWithParam<OpenCase> { };

TEST_P(EmptyRegistryOpen, NoKeyOpens)
{
    const OpenCase& c = GetParam();
    posix::EmptyRegistry registry;
    HKey key = 12345;
    EXPECT_EQ(registry.RegOpenKeyExA(c.root, c.subKey, 0, KeyRead, &key), RegNotFound);
    EXPECT_EQ(key, 0u) << "the key variable is cleared, as advapi32 does";
}

const OpenCase openCases[] = {
    { "software", HKeyLocalMachine, "SOFTWARE" },
    { "deep_key", HKeyLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion" },
    { "root_itself", HKeyLocalMachine, "" },
    { "no_name", HKeyLocalMachine, nullptr },
    { "other_root", 0x80000001, "Software" },
};

INSTANTIATE_TEST_SUITE_P(Keys, EmptyRegistryOpen, testing::ValuesIn(openCases),
                         [](const testing::TestParamInfo<OpenCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(EmptyRegistry, NothingToQueryOrClose)
{
    posix::EmptyRegistry registry;
    EXPECT_EQ(registry.RegOpenKeyExA(HKeyLocalMachine, "SOFTWARE", 0, KeyRead, nullptr),
              RegInvalidParameter);
    unsigned char buffer[16] = {};
    std::uint32_t size = sizeof buffer, type = 0;
    for (const HKey key : { HKey { 0 }, HKey { 1 }, HKeyLocalMachine }) {
        EXPECT_EQ(registry.RegQueryValueExA(key, "PATH", nullptr, &type, buffer, &size),
                  RegInvalidHandle);
        EXPECT_EQ(registry.RegCloseKey(key), RegInvalidHandle);
    }
    EXPECT_EQ(size, sizeof buffer) << "nothing written back";
}

TEST(EmptyRegistry, IsTheSystemRegistryOffWindows)
{
    HKey key = 7;
    EXPECT_EQ(SystemRegistry().RegOpenKeyExA(HKeyLocalMachine, "SOFTWARE", 0, KeyRead, &key),
              RegNotFound);
    EXPECT_EQ(key, 0u);
}

}  // namespace
