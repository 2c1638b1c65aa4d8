# orvane_add_library(<target> ROOT <folder> [DIR <dir>] [EXCLUDE <regex>])
# Collects the .cpp files under the target's folder, so adding a source file needs no list edit.
# Sources include by path from the source root ("platform/dispatch/SerialQueue.h"), but a library
# sees only its own ROOT folder and those of the libraries it links: an include of a higher layer
# fails to compile. Each library's view is a folder of links under the build tree.
function(orvane_add_library target)
    cmake_parse_arguments(ARG "" "ROOT;DIR;EXCLUDE" "" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    add_library(${target} STATIC ${sources})
    if(ARG_ROOT)
        set(view "${CMAKE_BINARY_DIR}/include/${target}")
        get_filename_component(parent "${view}/${ARG_ROOT}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${ARG_ROOT}" "${view}/${ARG_ROOT}" SYMBOLIC)
        target_include_directories(${target} PUBLIC "${view}")
    else()
        # Test and benchmark code may include any layer.
        target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    endif()
endfunction()

# orvane_add_test(<target> DIR <dir> LIBS <libs...> [OWN_MAIN] [ENVIRONMENT <vars...>])
# One GoogleTest binary per layer; each test case becomes a ctest entry with its labels.
# OWN_MAIN: the sources bring their own main (e.g. one that makes a QApplication).
# Every test carries its layer's label (platform_tests → "platform"), so `ctest -L core` runs one.
function(orvane_add_test target)
    cmake_parse_arguments(ARG "OWN_MAIN" "DIR" "LIBS;ENVIRONMENT" ${ARGN})
    string(REGEX REPLACE "_tests$" "" layer "${target}")
    set(gtest_main GTest::gtest_main)
    if(ARG_OWN_MAIN)
        set(gtest_main "")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    # Files named *PulseTest.cpp listen to everything the one private sound server plays, so
    # their tests go into a second binary whose tests run alone (RUN_SERIAL), labelled "<layer>-pulse"
    # (ctest -L takes a regular expression, so both "-L pulse" and "-L core" select them).
    set(serial_sources ${sources})
    list(FILTER serial_sources INCLUDE REGEX "PulseTest\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "PulseTest\\.cpp$")
    add_executable(${target} ${sources})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${gtest_main})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 LABELS "${layer}" ENVIRONMENT "${ARG_ENVIRONMENT}")
    if(serial_sources)
        add_executable(${target}_pulse ${serial_sources})
        target_include_directories(${target}_pulse PRIVATE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${target}_pulse
            PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${gtest_main})
        gtest_discover_tests(${target}_pulse DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS "${layer}-pulse" ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
endfunction()

# orvane_pack_check_beside(<target>)
# A target that copies the pack-check helper into the current binary folder: programs look for it
# beside their own executable, so test and benchmark programs that load a model pack need a copy.
function(orvane_pack_check_beside target)
    set(copy "${CMAKE_CURRENT_BINARY_DIR}/orvane-pack-check")
    add_custom_command(OUTPUT "${copy}"
        COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:orvane-pack-check>" "${copy}"
        DEPENDS orvane-pack-check)
    add_custom_target(${target} DEPENDS "${copy}")
endfunction()
