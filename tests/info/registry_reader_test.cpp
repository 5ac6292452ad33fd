/*
 * Tests ReadRegistryValue against the in-memory registry fake, one table row per stored value.
 * Each row seeds a fresh fake and reads value PATH under Key beneath HKeyLocalMachine into a
 * string that starts as "stale". It expects one of three outcomes: true with a given result, false
 * with the result emptied, or a RegistryValueError. After every read, whatever its outcome, the
 * fake must show no open handle and as many closes as opens. A last test gives LaunchSystemInfo
 * platform callbacks that throw and expects the failed flag set rather than the exception reaching
 * the test.
 */
#include "info/sysinfo/launcher.h"
#include "info/sysinfo/registry_reader.h"
#include "support/memory_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
// The key every reader row seeds and then reads.
const char* const Key = kelvaro::SysInfoKey1;
// A type the reader reads but does not decode.
constexpr std::uint32_t RegExpandSz = 2;

// Builds the raw bytes of a string value. With finalZero a terminating zero byte is appended;
// without it, the bytes end at the last character.
Bytes text(const std::string& s, bool finalZero)
{
    Bytes b(s.begin(), s.end());
    if (finalZero)
        b.push_back(0);
    return b;
}

// Read means the call returns true, Failed means it returns false, and Error means it throws
// RegistryValueError.
enum class Outcome { Read, Failed, Error };

struct ReaderCase {
    const char* name;
    std::function<void(fake::MemoryRegistry&)> seed;
    Outcome outcome;
    std::string result;  // every case starts with "stale" in the result
};

// Lets gtest print a row by its name instead of its raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderTable : public ::testing::TestWithParam<ReaderCase> { };

TEST_P(ReaderTable, ReadsDecodesAndClosesTheKey)
{
    const ReaderCase& c = GetParam();
    fake::MemoryRegistry reg;
    // A fresh fake per row, so no row sees another row's values or handles.
    c.seed(reg);

    // Starting from "stale" shows whether the reader wrote the result. A Read row that expects
    // "stale" proves the result was left alone.
    std::string result = "stale";
    switch (c.outcome) {
    case Outcome::Read:
        EXPECT_TRUE(
            kelvaro::ReadRegistryValue(reg, rt::native::HKeyLocalMachine, Key, "PATH", result));
        EXPECT_EQ(result, c.result);
        break;
    case Outcome::Failed:
        EXPECT_FALSE(
            kelvaro::ReadRegistryValue(reg, rt::native::HKeyLocalMachine, Key, "PATH", result));
        // A failed read must clear the result, not keep the old text.
        EXPECT_EQ(result, "");
        break;
    case Outcome::Error:
        EXPECT_THROW(
            kelvaro::ReadRegistryValue(reg, rt::native::HKeyLocalMachine, Key, "PATH", result),
            kelvaro::RegistryValueError);
        break;
    }
    // This runs after throwing reads too, so the key must be closed on every way out of the
    // reader.
    EXPECT_EQ(reg.OpenHandles(), 0) << "a key was left open";
    EXPECT_EQ(reg.OpenCount(), reg.CloseCount());
}

// 1023 characters plus the final zero make exactly 1024 bytes, which still read. The
// over_1024_bytes row has one character more, 1025 bytes, and fails.
const std::string longText(1023, 'x');

INSTANTIATE_TEST_SUITE_P(
    Values, ReaderTable,
    ::testing::Values(
        ReaderCase { "sz_with_final_zero",
                     [](auto& r) {
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegSz,
                                    text("C:\\W\\msinfo32.exe", true));
                     },
                     Outcome::Read, "C:\\W\\msinfo32.exe" },
        ReaderCase { "sz_without_final_zero_keeps_all",
                     [](auto& r) {
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegSz,
                                    text("C:\\abc", false));
                     },
                     Outcome::Read, "C:\\abc" },
        ReaderCase { "sz_filling_the_buffer",
                     [](auto& r) {
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegSz,
                                    text(longText, true));
                     },
                     Outcome::Read, longText },
        ReaderCase { "dword_07_00_00_00",
                     [](auto& r) {
                         // DWORD bytes are little-endian: 07 00 00 00 is 7, 00 01 00 00 is 256,
                         // and 10 32 54 76 is 0x76543210, which is 1985229328.
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegDword,
                                    { 0x07, 0, 0, 0 });
                     },
                     Outcome::Read, "7" },
        ReaderCase { "dword_00_01_00_00",
                     [](auto& r) {
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegDword,
                                    { 0, 0x01, 0, 0 });
                     },
                     Outcome::Read, "256" },
        ReaderCase { "dword_high_byte_kept",
                     [](auto& r) {
                         // The value is read as unsigned, so in the next row 0xFFFFFFFF gives
                         // 4294967295, not a negative number.
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegDword,
                                    { 0x10, 0x32, 0x54, 0x76 });
                     },
                     Outcome::Read, "1985229328" },
        ReaderCase {
            "dword_above_2_31_is_positive",
            [](auto& r) { r.SetDword(rt::native::HKeyLocalMachine, Key, "PATH", 0xFFFFFFFFu); },
            Outcome::Read, "4294967295" },
        ReaderCase { "dword_zero",
                     [](auto& r) { r.SetDword(rt::native::HKeyLocalMachine, Key, "PATH", 0); },
                     Outcome::Read, "0" },
        ReaderCase { "expand_sz_read_but_result_untouched",
                     [](auto& r) {
                         // A type other than string or DWORD still counts as a successful read,
                         // but the result keeps its "stale" text.
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", RegExpandSz,
                                    text("%windir%\\x.exe", true));
                     },
                     Outcome::Read, "stale" },
        ReaderCase { "over_1024_bytes",
                     [](auto& r) {
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegSz,
                                    text(std::string(1024, 'y'), true));
                     },
                     Outcome::Failed, "" },
        ReaderCase { "2000_bytes",
                     [](auto& r) {
                         // 2000 bytes with no final zero fail as well, like the 1025-byte value
                         // above.
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegSz,
                                    Bytes(2000, 'z'));
                     },
                     Outcome::Failed, "" },
        ReaderCase { "size_0_is_an_error",
                     [](auto& r) {
                         // An empty value is not a plain failure: the read throws.
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegSz,
                                    {});
                     },
                     Outcome::Error, "" },
        ReaderCase { "dword_wider_than_32_bits",
                     [](auto& r) {
                         // Five bytes stored as a DWORD, more than 32 bits can hold, also throw.
                         r.SetValue(rt::native::HKeyLocalMachine, Key, "PATH", rt::native::RegDword,
                                    { 1, 2, 3, 4, 5 });
                     },
                     Outcome::Error, "" },
        ReaderCase { "missing_key", [](auto&) {}, Outcome::Failed, "" },
        ReaderCase { "key_under_another_root",
                     [](auto& r) { r.SetString(0x80000001, Key, "PATH", "C:\\x"); },
                     Outcome::Failed, "" },
        ReaderCase {
            "missing_value",
            [](auto& r) { r.SetString(rt::native::HKeyLocalMachine, Key, "OTHER", "C:\\x"); },
            Outcome::Failed, "" },
        ReaderCase { "write_rights_refused_still_readable",
                     [](auto& r) {
                         // Even with the set-value, create-subkey and create-link rights refused,
                         // the value still reads, so opening the key must not ask for those
                         // rights. The next row refuses the query right, and the read fails.
                         r.SetString(rt::native::HKeyLocalMachine, Key, "PATH", "C:\\x");
                         r.RefuseRights(rt::native::HKeyLocalMachine, Key,
                                        0x0002 | 0x0004 |
                                            0x0020);  // set value, create subkey, create link
                     },
                     Outcome::Read, "C:\\x" },
        ReaderCase { "query_right_refused",
                     [](auto& r) {
                         r.SetString(rt::native::HKeyLocalMachine, Key, "PATH", "C:\\x");
                         r.RefuseRights(rt::native::HKeyLocalMachine, Key, 0x0001);
                     },
                     Outcome::Failed, "" }),
    [](const ::testing::TestParamInfo<ReaderCase>& row) { return std::string(row.param.name); });

// The Qt-free launcher: an error raised by a platform piece is a failure like any other.
TEST(SysInfoTries, ErrorsInTheLookUpOrTheLaunchSetTheFlag)
{
    fake::MemoryRegistry reg;
    // Only the second key's value is set. The look-up callback throws, and the call must still
    // finish with failed at 1.
    reg.SetString(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey2, kelvaro::SysInfoValue2,
                  "C:\\T");
    std::int16_t failed = 0;
    kelvaro::LaunchSystemInfo(
        reg,
        { .fileExists = [](const std::string&) -> bool { throw std::runtime_error("look-up"); },
          .shellLaunch = [](const std::string&) {},
          .isProgram = [](const std::string&) { return false; } },
        failed);
    EXPECT_EQ(failed, 1);

    // Now the first key's value is set and the file is reported as present, so it is the launch
    // that throws. Again failed must be 1, with no key left open.
    reg.SetString(rt::native::HKeyLocalMachine, kelvaro::SysInfoKey1, kelvaro::SysInfoValue1,
                  "C:\\T\\MSINFO32.EXE");
    failed = 0;
    kelvaro::LaunchSystemInfo(
        reg,
        { .fileExists = [](const std::string&) { return true; },
          .shellLaunch = [](const std::string&) { throw std::runtime_error("owner window"); },
          .isProgram = [](const std::string&) { return false; } },
        failed);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(reg.OpenHandles(), 0);
}

}  // namespace
