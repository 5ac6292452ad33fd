# Release builds are hardened as Debian builds its packages
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified library calls, stack
# protector, format checks, full RELRO with immediate binding, and position
# independent executables. The flags come from dpkg-buildflags where it
# exists, else the same set is written out; -g and -O2 are left to the
# build type. Installed binaries carry no RUNPATH: every library they need
# is in the system's paths.
set(CMAKE_SKIP_INSTALL_RPATH ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

find_program(KELVARO_DPKG_BUILDFLAGS dpkg-buildflags)
function(kelvaro_deb_flags out kind)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${KELVARO_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(KELVARO_DPKG_BUILDFLAGS AND NOT MSVC)
    kelvaro_deb_flags(_cxx CXXFLAGS)
    kelvaro_deb_flags(_cpp CPPFLAGS)
    kelvaro_deb_flags(_ld LDFLAGS)
elseif(NOT MSVC AND NOT APPLE AND NOT WIN32)
    set(_cxx -fstack-protector-strong -Wformat -Werror=format-security)
    set(_cpp -Wdate-time -D_FORTIFY_SOURCE=2)
    set(_ld -Wl,-z,relro -Wl,-z,now)
endif()
foreach(flag IN LISTS _cxx _cpp)
    add_compile_options($<$<CONFIG:Release>:${flag}>)
endforeach()
foreach(flag IN LISTS _ld)
    add_link_options($<$<CONFIG:Release>:${flag}>)
endforeach()
