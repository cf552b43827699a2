# Helpers shared by every folder: warnings, subsystem libraries, test suites.

function(vek_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter
        $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endfunction()

# vek_coverage_flush_all(): in a coverage build, every program and shared object of the build
# writes its counters when it is ended by SIGTERM, as the browser tests end the programs they
# serve (cmake/couverture_signal.c). Each one keeps counters of its own, so each gets the file.
function(vek_coverage_flush_all)
    if(NOT VEK_COVERAGE)
        return()
    endif()
    set(dossiers ${PROJECT_SOURCE_DIR})
    while(dossiers)
        list(POP_FRONT dossiers dossier)
        get_property(sous DIRECTORY ${dossier} PROPERTY SUBDIRECTORIES)
        list(APPEND dossiers ${sous})
        get_property(cibles DIRECTORY ${dossier} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(cible IN LISTS cibles)
            get_target_property(genre ${cible} TYPE)
            if(genre MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
                target_sources(${cible} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/couverture_signal.c)
            endif()
        endforeach()
    endwhile()
endfunction()

# vek_subsystem(NAME DEPS dep ... EXCLUDE folder ...): static library vek_NAME from every .cpp of
# src/NAME (subfolders included, except the EXCLUDE ones, built as modules of their own). Static
# libraries may depend on each other in a cycle; CMake repeats them.
function(vek_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(folder IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
    endforeach()
    add_library(vek_${name} STATIC ${sources})
    target_include_directories(vek_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
    foreach(dep IN LISTS ARG_DEPS)
        target_link_libraries(vek_${name} PUBLIC vek_${dep})
    endforeach()
    if(ARG_LIBS)
        target_link_libraries(vek_${name} PUBLIC ${ARG_LIBS})
    endif()
    target_compile_definitions(vek_${name} PRIVATE VEK_BUILDING)
    vek_warnings(vek_${name})
endfunction()

# vek_test_suite(NAME LIBS lib ...): test program vek_test_NAME from every .cpp of tests/NAME,
# registered with CTest; every test runs headless with a timeout.
function(vek_test_suite name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(STATUS "vek: test suite ${name} has no sources yet")
        return()
    endif()
    add_executable(vek_test_${name} ${sources})
    # The support library is linked whole: it sets the test environment before main.
    target_link_libraries(vek_test_${name} PRIVATE ${ARG_LIBS} "$<LINK_LIBRARY:WHOLE_ARCHIVE,vek_testsupport>"
        GTest::gtest_main GTest::gmock)
    vek_warnings(vek_test_${name})
    gtest_discover_tests(vek_test_${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES TIMEOUT ${ARG_TIMEOUT}
                   ENVIRONMENT "VEK_AFFICHAGE=headless"
        DISCOVERY_TIMEOUT 60)
endfunction()

# Adds each named folder that has a CMakeLists.txt.
macro(vek_add_optional_subdirs)
    foreach(dir ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endmacro()

# Adds every subfolder of the current folder that has a CMakeLists.txt.
macro(vek_add_all_subdirs)
    file(GLOB _vek_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child ${_vek_children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endmacro()
