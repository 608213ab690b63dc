# Shared build settings and the third-party targets every module links against.
include_guard(GLOBAL)

set(SF_ROOT ${CMAKE_SOURCE_DIR})
set(SF_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)

if(SF_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SF_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(SF_SANITIZE ON)
  # Coverage feedback for libFuzzer in every library; the fuzz targets link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(SF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SF_FUZZ)
  # clang 14 fails on coroutines ("cannot represent a difference across sections") when the
  # function-type check and coverage counters meet; that one check goes in the fuzz build.
  add_compile_options(-fno-sanitize=function)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(SDL2 REQUIRED)
find_package(GTest REQUIRED)
find_package(TBB REQUIRED)
if(SF_BENCH)
  find_package(benchmark REQUIRED)
endif()
# Debian's Bullet CMake config has broken paths; pkg-config is reliable.
pkg_check_modules(SF_BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SF_EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SF_STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour ship neither a config nor a .pc file in Debian 12.
find_path(SF_RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(SF_RECAST_LIB Recast REQUIRED)
find_library(SF_DETOUR_LIB Detour REQUIRED)
find_library(SF_DETOURCROWD_LIB DetourCrowd REQUIRED)
add_library(sf_recast INTERFACE)
target_include_directories(sf_recast SYSTEM INTERFACE ${SF_RECAST_INCLUDE})
target_link_libraries(sf_recast INTERFACE ${SF_DETOURCROWD_LIB} ${SF_DETOUR_LIB} ${SF_RECAST_LIB})

# Our own code builds with these warnings (third-party headers come in as SYSTEM). With SF_WERROR
# (the dev and asan presets, scripts/test.sh) they are errors; it is off by default so that a
# build with another compiler or version, which may warn about new things, still succeeds.
function(sf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # GCC 12 and 13 with -O3 (Release) report std::string's own copies inside the standard library's
  # headers as overlapping or over-reading once operator+ on strings is inlined into our code
  # (any "text" + std::to_string(n)): false positives there, not faults of ours.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 14)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict -Wno-stringop-overread>)
  endif()
  if(SF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# sf_module(NAME SOURCES... [DEPS ...]) : a library engine/NAME -> target sf_NAME
function(sf_library target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${SF_ROOT}/engine/include)
  target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  target_compile_definitions(${target} PUBLIC SF_CONTENT_DIR="${SF_CONTENT_DIR}")
  sf_warnings(${target})
endfunction()

# sf_test(NAME SOURCES... DEPS ... [LABELS ...]) : a GoogleTest executable registered with ctest
function(sf_test target)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE SF_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  sf_warnings(${target})
  include(GoogleTest)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_TESTS PROPERTIES TIMEOUT ${A_TIMEOUT})
  # ENVIRONMENT and LABELS are lists, and gtest_discover_tests flattens its PROPERTIES: a second
  # variable would be read as a property name and silently dropped. They are set on the discovered
  # tests by a file ctest reads after the discovered list instead.
  set(env SDL_AUDIODRIVER=dummy ${A_ENV})
  set(props "ENVIRONMENT [==[${env}]==]")
  if(A_LABELS)
    string(APPEND props " LABELS [==[${A_LABELS}]==]")
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(GENERATE OUTPUT ${file}
    CONTENT "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ${props})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# sf_bench(NAME SOURCES... DEPS ...) : a Google Benchmark executable (not run by ctest)
function(sf_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
  sf_warnings(${target})
endfunction()

# Adds every folder below DIR (at any depth) that has a CMakeLists.txt, in name order, so that
# nested areas (tests/engine/core, game/simulation/targeting) need no parent list file.
# Folders named "data" hold fixtures and are never entered.
function(sf_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    set(path ${CMAKE_SOURCE_DIR}/${dir}/${child})
    if(NOT IS_DIRECTORY ${path} OR child STREQUAL "data")
      continue()
    endif()
    if(EXISTS ${path}/CMakeLists.txt)
      add_subdirectory(${path} ${CMAKE_BINARY_DIR}/${dir}/${child})
    endif()
    sf_add_subdirs(${dir}/${child})
  endforeach()
endfunction()

# sf_keep_declarations(<static library>): classes declared with SF_COMPONENT / SF_BEHAVIOUR /
# SF_DATA_ASSET register themselves by name when the program starts and content files name them;
# nothing else may refer to their object files, which the linker would then leave out of a static
# library. This links the whole archive into every program that uses the library. Defined here so
# that every module can call it whatever the order folders are configured in.
# The three words go in one SHELL: group because CMake de-duplicates repeated link options: two
# libraries each adding a bare "--whole-archive" / "--no-whole-archive" pair would keep it once.
# <lib>_internal: white-box access to a module's private headers (the .hpp files next to its
# sources) and the libraries they name, for the module's own tests and benchmarks. The one way a
# test reaches inside a module; nothing under engine/, game/ or tools/ links it.
function(sf_internal_interface lib)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_library(${lib}_internal INTERFACE)
  target_include_directories(${lib}_internal INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${lib}_internal INTERFACE ${lib} ${A_DEPS})
endfunction()

function(sf_keep_declarations lib)
  target_link_options(${lib} INTERFACE
    "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
endfunction()

# Every sf_* name a target links must be a target of this build: a renamed or missing library
# fails the configure step instead of turning into a plain "-lsf_..." that drops its classes and
# tests. Called once, after every folder is added.
function(sf_check_links dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      if(link MATCHES "^\\$<LINK_ONLY:(.*)>$")
        set(link ${CMAKE_MATCH_1})
      endif()
      if(link MATCHES "^sf_" AND NOT TARGET ${link})
        message(FATAL_ERROR "${target} (${dir}) links '${link}', which is not a target of this build")
      endif()
      if(link MATCHES "TARGET_NAME_IF_EXISTS|TARGET_EXISTS")
        message(FATAL_ERROR "${target} (${dir}) links '${link}': name its libraries plainly")
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    sf_check_links(${subdir})
  endforeach()
endfunction()
