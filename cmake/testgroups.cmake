# Tests that need a tool from outside the build (Wine, Xvfb, GNU factor,
# lintian, a screen reader ...) come in groups. Each group is a cache option
# KELVARO_TEST_<NAME>:
#   AUTO (default)  the group runs where its tools are found; where one is
#                   missing, configure says "Test group NAME left out: ..."
#   ON              the group must run: a missing tool is a configure error
#   OFF             the group is left out
# KELVARO_REQUIRE_ALL_TEST_GROUPS=ON makes every group ON (CI: no group is
# ever dropped without a failure). On Windows the groups default to OFF: their
# checks are shell scripts around Linux tools.
#
#   kelvaro_test_group(NAME "what the group tests"
#                      [PROGRAMS program...]    found on PATH (and in libexec)
#                      [FILES /absolute/path...])  data a test reads
#
# Afterwards KELVARO_TEST_<NAME> is ON or OFF in the calling scope (and the
# folders added below it), so a test is written
#   if(KELVARO_TEST_<NAME>) add_test(...) endif()
# A program's path is in KELVARO_TOOL_<PROGRAM> in the same scope (upper case,
# '-', '+' and '.' turned into '_'): factor in KELVARO_TOOL_FACTOR, wine in
# KELVARO_TOOL_WINE.
# Give the group's tests a label of the group's name in lower case, so
# `ctest -L <name>` runs them; the packages it needs go into scripts/packages.txt.
#
# Configure writes every group, its state and the paths of its tools into
# kelvaro-test-groups.txt in the build tree (scripts/check-minimal-config
# hides them all to show the build still configures and passes).
include_guard(GLOBAL)

option(KELVARO_REQUIRE_ALL_TEST_GROUPS
       "Require every test group: a missing tool fails the configure instead of leaving its group out" OFF)

# Where Debian and others keep helpers that are not on PATH (the AT-SPI bus launcher).
set(KELVARO_TOOL_EXTRA_DIRS /usr/libexec /usr/lib/at-spi2-core /usr/libexec/at-spi2)

function(kelvaro_test_group name doc)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PROGRAMS;FILES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kelvaro_test_group(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    set(option KELVARO_TEST_${name})
    get_property(groups GLOBAL PROPERTY KELVARO_TEST_GROUPS)
    if(name IN_LIST groups)
        message(FATAL_ERROR "test group ${name} declared twice")
    endif()
    set_property(GLOBAL APPEND PROPERTY KELVARO_TEST_GROUPS ${name})

    set(default AUTO)
    if(WIN32)
        set(default OFF)
    endif()
    set(${option} ${default} CACHE STRING "Tests: ${doc} (AUTO, ON or OFF)")
    set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
    # The cache holds the choice; a plain variable of the same name, set
    # below, holds the outcome.
    string(TOUPPER "$CACHE{${option}}" choice)

    if(choice STREQUAL "AUTO")
        set(required ${KELVARO_REQUIRE_ALL_TEST_GROUPS})
        set(way_out "configure without KELVARO_REQUIRE_ALL_TEST_GROUPS")
    elseif(choice)
        set(required ON)
        set(way_out "configure with -D${option}=AUTO or OFF")
    else()
        if(KELVARO_REQUIRE_ALL_TEST_GROUPS)
            message(SEND_ERROR "${option}=OFF, but KELVARO_REQUIRE_ALL_TEST_GROUPS=ON asks for every test group")
        endif()
        message(STATUS "Test group ${name} left out: ${option}=OFF")
        set_property(GLOBAL APPEND PROPERTY KELVARO_TEST_GROUPS_OFF ${name})
        set(${option} OFF PARENT_SCOPE)
        return()
    endif()

    set(missing)
    foreach(program IN LISTS arg_PROGRAMS)
        string(TOUPPER "${program}" var)
        string(MAKE_C_IDENTIFIER "KELVARO_TOOL_${var}" var)
        # Looked for on every configure (not cached), so a tool removed or
        # installed since is seen; -D<var>=PATH still names one by hand.
        find_program(${var} ${program} PATHS ${KELVARO_TOOL_EXTRA_DIRS} NO_CACHE)
        set(${var} "${${var}}" PARENT_SCOPE)
        if(${var} AND EXISTS "${${var}}")
            set_property(GLOBAL APPEND PROPERTY KELVARO_TEST_GROUP_TOOLS "program ${name} ${${var}}")
        else()
            list(APPEND missing ${program})
        endif()
    endforeach()
    foreach(file IN LISTS arg_FILES)
        if(EXISTS "${file}")
            set_property(GLOBAL APPEND PROPERTY KELVARO_TEST_GROUP_TOOLS "file ${name} ${file}")
        else()
            list(APPEND missing ${file})
        endif()
    endforeach()

    if(NOT missing)
        set_property(GLOBAL APPEND PROPERTY KELVARO_TEST_GROUPS_ON ${name})
        set(${option} ON PARENT_SCOPE)
        return()
    endif()
    list(JOIN missing ", " missing)
    if(required)
        # Every missing tool of every group is reported before the configure fails.
        message(SEND_ERROR "Test group ${name} (${doc}) is required, but ${missing} not found. "
                           "Install what is missing (scripts/install-deps --test) or ${way_out}.")
    else()
        message(STATUS "Test group ${name} left out: ${missing} not found")
    endif()
    set_property(GLOBAL APPEND PROPERTY KELVARO_TEST_GROUPS_OFF ${name})
    set(${option} OFF PARENT_SCOPE)
endfunction()

# Once the whole tree is read: one line saying what runs, and the list of
# groups and tools for scripts.
function(_kelvaro_test_groups_report)
    get_property(groups GLOBAL PROPERTY KELVARO_TEST_GROUPS)
    get_property(groups_on GLOBAL PROPERTY KELVARO_TEST_GROUPS_ON)
    get_property(groups_off GLOBAL PROPERTY KELVARO_TEST_GROUPS_OFF)
    get_property(tools GLOBAL PROPERTY KELVARO_TEST_GROUP_TOOLS)
    foreach(list groups_on groups_off)
        if(${list})
            list(JOIN ${list} " " ${list}_text)
        else()
            set(${list}_text "none")
        endif()
    endforeach()
    message(STATUS "Test groups on: ${groups_on_text}; left out: ${groups_off_text}")

    set(text "# Written by configure (cmake/testgroups.cmake): group NAME on|off, then the tools found.\n")
    foreach(group IN LISTS groups)
        if(group IN_LIST groups_on)
            string(APPEND text "group ${group} on\n")
        else()
            string(APPEND text "group ${group} off\n")
        endif()
    endforeach()
    foreach(tool IN LISTS tools)
        string(APPEND text "${tool}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/kelvaro-test-groups.txt "${text}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _kelvaro_test_groups_report)
