# The warnings we hold the code to, as the interface target every target of
# the project links; the Windows builds under Wine include this file too.
add_library(kelvaro_warnings INTERFACE)
if(MSVC)
    target_compile_options(kelvaro_warnings INTERFACE /W4)
else()
    target_compile_options(kelvaro_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
endif()
