# Every tracked C++ file is laid out as .clang-format says: run with -DROOT=<source> -DCLANG_FORMAT=<program>.
cmake_policy(SET CMP0007 NEW)
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format was not found; scripts/install-deps.sh installs it")
endif()
execute_process(COMMAND git ls-files -- "*.cpp" "*.h" WORKING_DIRECTORY ${ROOT}
                OUTPUT_VARIABLE tracked RESULT_VARIABLE listed)
if(listed EQUAL 0)
    string(REPLACE "\n" ";" files "${tracked}")
else()
    # Not a clone: the same folders as the build.
    file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
    list(FILTER files EXCLUDE REGEX "^build/")
endif()
list(FILTER files EXCLUDE REGEX "^$")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE result ERROR_VARIABLE faults)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "not laid out as .clang-format says (run clang-format -i on these):\n${faults}")
endif()
