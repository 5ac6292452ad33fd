# Compiles the generated version resource with windres, the way a Windows
# build links it, decompiles the object and checks every value a user sees
# in the file's properties.
#   cmake -DWINDRES=... -DRC=... -DWORK=... -P check_version_rc.cmake
foreach(var WINDRES RC WORK)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${WINDRES} ${RC} -O coff -o ${WORK}/kelvaro_rc.o
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "windres could not compile ${RC}:\n${err}")
endif()
execute_process(COMMAND ${WINDRES} -J coff -i ${WORK}/kelvaro_rc.o -O rc
                RESULT_VARIABLE rc OUTPUT_VARIABLE decoded ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "windres could not read the object back:\n${err}")
endif()

set(failures "")
# Literal look-ups, whole lines where a line is meant.
function(expect text what)
    string(FIND "${decoded}" "${text}" at)
    if(at EQUAL -1)
        set(failures "${failures}  ${what}\n" PARENT_SCOPE)
    endif()
endfunction()

expect(" FILEVERSION 9, 1, 0, 23\n" "FILEVERSION 9,1,0,23")
expect(" PRODUCTVERSION 9, 1, 0, 23\n" "PRODUCTVERSION 9,1,0,23")
expect(" FILETYPE 0x1\n" "FILETYPE application")
expect("VALUE \"FileVersion\", \"9.01.0023\"\n" "FileVersion 9.01.0023")
expect("VALUE \"ProductVersion\", \"9.01.0023\"\n" "ProductVersion 9.01.0023")
expect("VALUE \"ProductName\", \"Kelvaro\"\n" "ProductName Kelvaro")
expect("VALUE \"InternalName\", \"KELVARO\"\n" "InternalName KELVARO")
expect("VALUE \"OriginalFilename\", \"KELVARO.EXE\"\n" "OriginalFilename KELVARO.EXE")
expect("VALUE \"FileDescription\", \"Trova i fattori primi di un numero (max 16 cifre)\"\n"
       "FileDescription")
expect("VALUE \"CompanyName\", \"ZORMEL sas di Zorzetto & C.\"\n" "CompanyName")
# windres writes the copyright sign back as the octal escape of U+00A9,
# which shows it was read as that one character, not as two UTF-8 bytes.
expect("VALUE \"LegalCopyright\", L\"Copyright \\251 2026 ZORMEL sas di Zorzetto & C.\"\n"
       "LegalCopyright with the copyright sign")
expect("VALUE \"Translation\", 0x410, 1200\n" "Translation Italian/Unicode")

# The program icon: one group holding several sizes.
expect("RT_GROUP_ICON" "an icon group")
expect("\"\\020\\020\\000\\000\", 1, 32," "a 16 x 16 icon image")
expect("\"\\030\\030\\000\\000\", 1, 32," "a 24 x 24 icon image")
expect("\"\\040\\040\\000\\000\", 1, 32," "a 32 x 32 icon image")

if(failures)
    file(WRITE ${WORK}/decoded.rc "${decoded}")
    message(FATAL_ERROR "version resource is missing:\n${failures}(decoded text in ${WORK}/decoded.rc)")
endif()
message(STATUS "version resource checked")
