# One library per folder of the system's own code, from every .cpp below it.
function(velmora_folder_library folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_library(velmora_${folder} STATIC ${sources})
    # Includes name their folder ("base/WideString.h"); only the tree's top is on the path.
    target_include_directories(velmora_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(velmora_${folder} PUBLIC velmora_platform ${ARGN})
endfunction()

# The sanitizers' settings of every test (and of the programs the tests start, which inherit them).
# The sanitizer's guess at dynamically allocated TLS blocks (Mesa's, in the GL tests) reads a header that
# glibc does not write: depending on where the heap lies, the leak check at exit then crashes. GLib
# drops its first quark table when a process passes 2,048 quarks (GStreamer with many plugins
# installed does): tests/lsan.supp lets that one through.
# (Two properties, as a discovered test's property takes one value.)
set(VELMORA_TEST_ENVIRONMENT
    ENVIRONMENT "ASAN_OPTIONS=intercept_tls_get_addr=0"
    ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# One test executable per folder under tests/, each test case its own CTest entry. Tests matching the
# gtest filter after APART are left out, for the caller to list with properties of their own.
function(velmora_folder_tests folder)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "APART" "")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${folder}_tests ${sources})
    target_link_libraries(${folder}_tests PRIVATE GTest::gtest GTest::gtest_main GTest::gmock
                                                  ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${folder}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    set(filter)
    if(ARG_APART)
        set(filter TEST_FILTER "-${ARG_APART}")
    endif()
    gtest_discover_tests(${folder}_tests DISCOVERY_TIMEOUT 120 ${filter}
                         PROPERTIES TIMEOUT 300 ${VELMORA_TEST_ENVIRONMENT})
endfunction()
