// The Windows side of the system-information launcher against a real
// registry and file system (Wine's): advapi32 behind rt::native::Registry, the file
// look-up, ShellExecuteA, and the Qt-free reader and launcher on top of them.
// Prints one line per check and exits with the number of failed checks.

#include "info/sysinfo/launcher.h"
#include "info/sysinfo/registry_reader.h"
#include "runtime/native/program.h"
#include "runtime/native/registry.h"
#include "runtime/native/win32/filesystem_win32.h"
#include "runtime/native/win32/registry_win32.h"
#include "runtime/native/win32/shell_win32.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const std::string& what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

// Forwards to advapi32 and counts what the reader opens and closes.
class CountingRegistry final : public rt::native::Registry {
public:
    long RegOpenKeyExA(rt::native::HKey root, const char* subKey, std::uint32_t options,
                       std::uint32_t sam, rt::native::HKey* result) override
    {
        const long rc = real.RegOpenKeyExA(root, subKey, options, sam, result);
        if (rc == 0)
            ++opened;
        lastSam = sam;
        return rc;
    }
    long RegQueryValueExA(rt::native::HKey key, const char* name, std::uint32_t* reserved,
                          std::uint32_t* type, unsigned char* data, std::uint32_t* size) override
    {
        return real.RegQueryValueExA(key, name, reserved, type, data, size);
    }
    long RegCloseKey(rt::native::HKey key) override
    {
        const long rc = real.RegCloseKey(key);
        if (rc == 0)
            ++closed;
        return rc;
    }

    rt::native::Registry& real = rt::native::win32::AdvapiRegistry();
    int opened = 0;
    int closed = 0;
    std::uint32_t lastSam = 0;
};

// Test seeding: HKEY_LOCAL_MACHINE is writable under Wine.
void setValue(const char* key, const char* name, DWORD type,
              const std::vector<unsigned char>& bytes)
{
    HKEY h = nullptr;
    if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                          nullptr) != ERROR_SUCCESS) {
        check(false, std::string("seed key ") + key);
        return;
    }
    const LONG rc = ::RegSetValueExA(h, name, 0, type, bytes.empty() ? nullptr : bytes.data(),
                                     static_cast<DWORD>(bytes.size()));
    check(rc == ERROR_SUCCESS, std::string("seed ") + key + " " + name);
    ::RegCloseKey(h);
}

void deleteValue(const char* key, const char* name)
{
    HKEY h = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
        ::RegDeleteValueA(h, name);
        ::RegCloseKey(h);
    }
}

std::vector<unsigned char> text(const std::string& s, bool finalZero)
{
    std::vector<unsigned char> b(s.begin(), s.end());
    if (finalZero)
        b.push_back(0);
    return b;
}

const char* const Key1 = kelvaro::SysInfoKey1;
const char* const Key2 = kelvaro::SysInfoKey2;

enum class Outcome { Read, Failed, Error };

void readerCase(const char* name, Outcome expected, const std::string& expectedText)
{
    CountingRegistry reg;
    std::string result;
    Outcome got = Outcome::Read;
    try {
        got = kelvaro::ReadRegistryValue(reg, rt::native::HKeyLocalMachine, Key1,
                                         kelvaro::SysInfoValue1, result)
            ? Outcome::Read
            : Outcome::Failed;
    } catch (const kelvaro::RegistryValueError&) {
        got = Outcome::Error;
    }
    const char* names[] = { "read", "failed", "error" };
    check(got == expected, std::string("reader ") + name + ": " + names[static_cast<int>(got)]);
    if (expected == Outcome::Read)
        check(result == expectedText, std::string("reader ") + name + " text \"" + result + "\"");
    check(reg.opened == reg.closed, std::string("reader ") + name + ": every opened key closed");
    check(reg.lastSam == rt::native::KeyRead,
          std::string("reader ") + name + ": opened with KEY_READ");
}

struct LaunchResult {
    std::vector<std::string> launched;
    std::int16_t failed = 0;
    int keysOpened = 0;
};

LaunchResult launch()
{
    CountingRegistry reg;
    LaunchResult r;
    const kelvaro::SysInfoPlatform platform {
        .fileExists =
            [](const std::string& path) {
                return !rt::native::win32::FindNormalFile(path).empty();
            },
        .shellLaunch = [&r](const std::string& target) { r.launched.push_back(target); },
        .isProgram = rt::native::IsProgramFile,
    };
    kelvaro::LaunchSystemInfo(reg, platform, r.failed);
    r.keysOpened = reg.opened;
    check(reg.opened == reg.closed, "launcher: every opened key closed");
    return r;
}

void launcherCase(const char* name, const std::vector<std::string>& launched, int failed,
                  int keysOpened)
{
    const LaunchResult r = launch();
    std::string got;
    for (const auto& t : r.launched)
        got += "[" + t + "]";
    check(r.launched == launched,
          std::string("launcher ") + name + ": launched " + (got.empty() ? "nothing" : got));
    check(r.failed == failed,
          std::string("launcher ") + name + ": SysInfoFailed " + std::to_string(r.failed));
    check(r.keysOpened == keysOpened,
          std::string("launcher ") + name + ": keys opened " + std::to_string(r.keysOpened));
}

}  // namespace

int main()
{
    // The script seeded try 1 with "wine reg add" before this program ran.
    readerCase("REG_SZ from reg add", Outcome::Read, "C:\\windows\\system32\\msinfo32.exe");
    launcherCase("try 1 from reg add", { "C:\\windows\\system32\\msinfo32.exe" }, 0, 1);

    // What advapi32 itself does with the cases the reader depends on. (The
    // 2000 bytes include the final zero: for a REG_SZ stored without one, the
    // ANSI query reports a byte more, room for the zero it adds.)
    setValue(Key1, "PATH", REG_SZ, text(std::string(1999, 'x'), true));
    {
        HKEY h = nullptr;
        check(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, Key1, 0, KEY_READ, &h) == ERROR_SUCCESS,
              "advapi32: open with KEY_READ");
        std::vector<unsigned char> buffer(1024, 0);
        DWORD size = 1024, type = 0;
        const LONG rc = ::RegQueryValueExA(h, "PATH", nullptr, &type, buffer.data(), &size);
        check(rc == ERROR_MORE_DATA && size == 2000,
              "advapi32: 2000 bytes into 1024 gives 234 and the real size (" + std::to_string(rc) +
                  ", " + std::to_string(size) + ")");
        ::RegCloseKey(h);
    }

    // The reader, value by value.
    setValue(Key1, "PATH", REG_SZ, text("C:\\Tools\\x.exe", true));
    readerCase("REG_SZ", Outcome::Read, "C:\\Tools\\x.exe");
    setValue(Key1, "PATH", REG_SZ, text("C:\\abc", false));
    readerCase("REG_SZ without final zero", Outcome::Read, "C:\\abc");
    setValue(Key1, "PATH", REG_DWORD, { 0x07, 0, 0, 0 });
    readerCase("REG_DWORD 07 00 00 00", Outcome::Read, "7");
    setValue(Key1, "PATH", REG_DWORD, { 0, 0x01, 0, 0 });
    readerCase("REG_DWORD 00 01 00 00", Outcome::Read, "256");
    setValue(Key1, "PATH", REG_EXPAND_SZ, text("%SystemRoot%\\system32\\msinfo32.exe", true));
    readerCase("REG_EXPAND_SZ", Outcome::Read, "");
    setValue(Key1, "PATH", REG_SZ, {});
    readerCase("zero-length value", Outcome::Error, "");
    setValue(Key1, "PATH", REG_SZ, text(std::string(1999, 'x'), true));
    readerCase("2000-byte value", Outcome::Failed, "");
    deleteValue(Key1, "PATH");
    readerCase("missing value", Outcome::Failed, "");
    {
        CountingRegistry reg;
        std::string result = "stale";
        check(!kelvaro::ReadRegistryValue(reg, rt::native::HKeyLocalMachine,
                                          "SOFTWARE\\Kelvaro\\No such key", "PATH", result) &&
                  result.empty() && reg.opened == 0,
              "reader missing key: false, empty text, nothing opened");
    }

    // The file look-up and the shell call.
    check(rt::native::win32::FindNormalFile("C:\\windows\\system32\\MSINFO32.EXE") ==
              "msinfo32.exe",
          "Dir finds msinfo32.exe in system32, whatever the case");
    check(rt::native::win32::FindNormalFile("C:\\windows\\system32").empty(),
          "Dir: a directory is no normal file");
    check(rt::native::win32::FindNormalFile("C:\\nowhere\\MSINFO32.EXE").empty(),
          "Dir: missing file");
    {
        // The directory search's steps: open directories, one name at a time.
        rt::native::FileSystem& fs = rt::native::win32::Win32FileSystem();
        const rt::native::DirectoryPtr windows = fs.OpenDirectory("C:\\windows");
        check(windows != nullptr, "open C:\\windows");
        std::vector<rt::native::Subdirectory> subdirectories;
        check(windows && fs.ListSubdirectories(*windows, subdirectories), "list C:\\windows");
        const rt::native::Subdirectory* listed = nullptr;
        for (const rt::native::Subdirectory& entry : subdirectories) {
            if (_stricmp(entry.name.c_str(), "system32") == 0)
                listed = &entry;
        }
        check(listed != nullptr, "the listing holds system32");
        const rt::native::DirectoryPtr system32 =
            windows ? fs.OpenSubdirectory(*windows, "system32") : nullptr;
        check(system32 && listed && fs.Identity(*system32) == listed->id,
              "system32 opened is what the listing named");
        check(system32 && fs.IsNormalFileIn(*system32, "MSINFO32.EXE"),
              "msinfo32.exe is a normal file in system32");
        check(system32 && !fs.IsNormalFileIn(*system32, "drivers"),
              "a directory is no normal file");
        check(windows && !fs.OpenSubdirectory(*windows, "system32\\drivers"),
              "a name holding a backslash is one name: none such");
        check(windows && !fs.OpenSubdirectory(*windows, ".."), "\"..\" is no name");
        {
            // Read three entries at a time: the same subdirectories, in the same order.
            const rt::native::ListingPtr listing = windows ? fs.OpenListing(*windows) : nullptr;
            std::vector<rt::native::Subdirectory> pieces;
            int fullReads = 0;
            while (listing && fs.ReadListing(*listing, 3, pieces) == 3)
                ++fullReads;
            bool same = listing && pieces.size() == subdirectories.size();
            for (std::size_t i = 0; same && i < pieces.size(); ++i)
                same = pieces[i].name == subdirectories[i].name &&
                    pieces[i].id == subdirectories[i].id;
            check(same && fullReads > 1,
                  "C:\\windows read three entries at a time: the same subdirectories (" +
                      std::to_string(pieces.size()) + " in " + std::to_string(fullReads + 1) +
                      " reads)");
        }
        check(rt::native::IsProgramFile("C:\\windows\\system32\\msinfo32.exe"),
              "msinfo32.exe may be run");
        check(!rt::native::IsProgramFile("C:\\windows\\system32"), "a directory is no program");
        check(!fs.OpenDirectory("C:\\nowhere"), "a missing directory does not open");
    }
    const std::intptr_t shell = rt::native::win32::ShellOpen(0, "C:\\nowhere\\MSINFO32.EXE");
    check(shell <= 32,
          "ShellExecuteA of a missing file reports failure (" + std::to_string(shell) +
              "), which the program ignores");

    // The launcher's two tries over the real registry and file system.
    deleteValue(Key1, "PATH");
    deleteValue(Key2, "MSINFO");
    setValue(Key2, "OTHER", REG_SZ, text("x", true));  // both keys exist from here on
    launcherCase("both missing", {}, 1, 2);
    setValue(Key1, "PATH", REG_SZ, text("C:\\nowhere\\MSINFO32.EXE", true));
    launcherCase("try 1 started as read, file missing", { "C:\\nowhere\\MSINFO32.EXE" }, 0, 1);
    setValue(Key1, "PATH", REG_DWORD, { 0x07, 0, 0, 0 });
    launcherCase("try 1 REG_DWORD", { "7" }, 0, 1);
    setValue(Key1, "PATH", REG_EXPAND_SZ, text("%SystemRoot%\\system32\\msinfo32.exe", true));
    launcherCase("try 1 REG_EXPAND_SZ", { "" }, 0, 1);
    setValue(Key2, "MSINFO", REG_SZ, text("C:\\windows\\system32", true));
    setValue(Key1, "PATH", REG_SZ, {});
    launcherCase("try 1 zero-length: failure, no try 2", {}, 1, 1);
    setValue(Key1, "PATH", REG_SZ, text(std::string(1999, 'x'), true));
    launcherCase("try 1 2000 bytes, try 2 found", { "C:\\windows\\system32\\MSINFO32.EXE" }, 0, 2);
    deleteValue(Key1, "PATH");
    launcherCase("try 2 found", { "C:\\windows\\system32\\MSINFO32.EXE" }, 0, 2);
    setValue(Key2, "MSINFO", REG_SZ, text("C:\\windows\\system32\\", true));
    launcherCase("try 2 ending in a backslash", { "C:\\windows\\system32\\\\MSINFO32.EXE" }, 0, 2);
    setValue(Key2, "MSINFO", REG_SZ, text("C:\\windows", true));
    launcherCase("try 2 without the file", {}, 1, 2);
    setValue(Key2, "MSINFO", REG_SZ, {});
    launcherCase("try 2 zero-length", {}, 1, 2);

    std::printf(failures == 0 ? "ALL PASSED\n" : "%d FAILED\n", failures);
    return failures;
}
