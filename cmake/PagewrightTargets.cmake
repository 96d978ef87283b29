# Target helpers shared by every folder: warnings, sanitizers, the Windows side
# and the registration of tests with their labels.

set(PW_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(PW_CORPUS_DIR ${PW_ROOT}/../shared/corpus CACHE PATH "Folder of the real-file test corpus")
set(PW_WINEPREFIX ${CMAKE_BINARY_DIR}/../wineprefix CACHE PATH "Wine prefix the Windows-side tests run in")

set(PW_WARNINGS -Wall -Wextra)
set(PW_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
# A fuzzing tree instruments the engine for coverage; only the fuzz
# targets themselves link libFuzzer's driver.
set(PW_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all
  -fno-omit-frame-pointer)
# Programs whose start counts link the C++ runtime in (its shared library
# alone takes some 4,000 symbol relocations at every start) and pack their
# relative relocations.
set(PW_FAST_START_LINK_FLAGS -static-libstdc++ -static-libgcc)
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" PW_LINKER_PACKS_RELOCATIONS)
if(PW_LINKER_PACKS_RELOCATIONS)
  list(APPEND PW_FAST_START_LINK_FLAGS "-Wl,-z,pack-relative-relocs")
endif()
set(PW_SANITIZER_ENV
  "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# The Windows side under AddressSanitizer checks the heap only: ASan does not
# know the stacks Wine makes for its threads, and with stack instrumentation a
# thrown exception leaves false reports behind. UndefinedBehaviorSanitizer
# checks all but the dynamic types: the class library hands out a temporary
# wrapper of a window or a GDI object as the control or object class its
# caller asks for, as the classes add no data. winegcc drops the runtimes
# from the link unless they come last, after every module's own libraries.
set(PW_WIN_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize=vptr
  -fno-sanitize-recover=all -fno-omit-frame-pointer --param=asan-stack=0)
if(PAGEWRIGHT_SANITIZE_WINDOWS)
  string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -fsanitize=address,undefined -lasan -lubsan")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE pw_libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.so.6
                  OUTPUT_VARIABLE pw_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The runtime goes to each program of ours through cmake/wine-session, never
  # to Wine's own (explorer, wineboot), whose images need the addresses that
  # ASan's shadow takes. Wine sets up the signal stacks of its threads itself:
  # ASan's own, unmapped at each thread's end, kill the process.
  set(PW_WIN_SANITIZER_ENV
    "PW_SANITIZER_PRELOAD=${pw_libasan}:${pw_libstdcxx}"
    "ASAN_OPTIONS=use_sigaltstack=0:detect_leaks=0:verify_asan_link_order=0:halt_on_error=1:suppressions='${PW_ROOT}/cmake/wine-asan.supp'"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

# Adds each listed folder that exists: a folder appears when its code does.
function(pw_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

function(pw_apply_native_flags target)
  target_compile_options(${target} PRIVATE ${PW_WARNINGS})
  if(PAGEWRIGHT_SANITIZE)
    target_compile_options(${target} PRIVATE ${PW_SANITIZE_FLAGS})
    target_link_options(${target} PRIVATE ${PW_SANITIZE_FLAGS})
  elseif(PAGEWRIGHT_FUZZ)
    target_compile_options(${target} PRIVATE ${PW_FUZZ_FLAGS})
    target_link_options(${target} PRIVATE ${PW_FUZZ_FLAGS})
  elseif(PAGEWRIGHT_SANITIZE_WINDOWS)
    target_compile_options(${target} PRIVATE ${PW_WIN_SANITIZE_FLAGS})
  endif()
endfunction()

# pw_link_for_fast_start(TARGET)
# A native program timed as a fresh process, whose start counts: in a tree
# without sanitizers it links the runtime in and packs its relocations. Not
# for programs that link a shared C++ library (that would bring a second
# copy of the runtime).
function(pw_link_for_fast_start target)
  if(NOT (PAGEWRIGHT_SANITIZE OR PAGEWRIGHT_FUZZ OR PAGEWRIGHT_SANITIZE_WINDOWS))
    target_link_options(${target} PRIVATE ${PW_FAST_START_LINK_FLAGS})
  endif()
endfunction()

# pw_engine_library(NAME SOURCES... [DEPS libs...])
# A static library of the portable engine; usable natively and by Wine modules.
function(pw_engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()  # a globbing folder whose code has not arrived yet
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PW_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  pw_apply_native_flags(${name})
endfunction()

# pw_native_test(NAME SOURCES... [DEPS libs...] [LABELS labels...] [TIMEOUT s])
# A GoogleTest program of the engine, run natively (under the sanitizers in a
# sanitized tree). Native tests run only in the sanitized tree.
function(pw_native_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT PAGEWRIGHT_SANITIZE OR NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PW_ROOT} ${PW_ROOT}/tests)
  pw_apply_native_flags(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "native;${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${PW_SANITIZER_ENV};PW_CORPUS_DIR=${PW_CORPUS_DIR};PW_SOURCE_DIR=${PW_ROOT}")
endfunction()

# pw_sharded_test(NAME SHARDS n TIMEOUT s ...pw_native_test arguments)
# A native test program registered n times, each entry running one shard of
# its cases (GoogleTest's shard variables), so that the entries run side by
# side and each stays short. Only failing cases are printed, so that
# a failure heads a shard's output.
function(pw_sharded_test name)
  cmake_parse_arguments(ARG "" "SHARDS;TIMEOUT" "" ${ARGN})
  pw_native_test(${name} TIMEOUT ${ARG_TIMEOUT} ${ARG_UNPARSED_ARGUMENTS})
  if(NOT TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(TEST "" "" "SOURCES;DEPS;LABELS" ${ARG_UNPARSED_ARGUMENTS})
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "GTEST_BRIEF=1;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=0")
  math(EXPR last_shard "${ARG_SHARDS} - 1")
  foreach(shard RANGE 1 ${last_shard})
    add_test(NAME ${name}_${shard} COMMAND ${name})
    set_tests_properties(${name}_${shard} PROPERTIES
      LABELS "native;${TEST_LABELS}" TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${PW_SANITIZER_ENV};PW_CORPUS_DIR=${PW_CORPUS_DIR};PW_SOURCE_DIR=${PW_ROOT};GTEST_BRIEF=1;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# pw_fuzz_target(NAME SOURCES... [DEPS libs...] [NO_REPLAY] [TIMEOUT s])
# One libFuzzer entry point (a file defining LLVMFuzzerTestOneInput). In a
# fuzzing tree it becomes the fuzzer fuzz_NAME (run by tools/fuzz); in the
# sanitized tree the same entry is linked with the replay driver into the
# test fuzz_NAME_replay, which runs every kept finding of fuzz_crashes/NAME/
# beside the entry's source (NO_REPLAY when a test of the module replays them).
function(pw_fuzz_target name)
  cmake_parse_arguments(ARG "NO_REPLAY" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(PAGEWRIGHT_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_include_directories(fuzz_${name} PRIVATE ${PW_ROOT} ${PW_ROOT}/tests)
    target_compile_options(fuzz_${name} PRIVATE ${PW_WARNINGS} ${PW_FUZZ_FLAGS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    return()
  endif()
  if(NOT PAGEWRIGHT_SANITIZE OR ARG_NO_REPLAY)
    return()
  endif()
  add_executable(fuzz_${name}_replay ${ARG_SOURCES} ${PW_ROOT}/tests/support/fuzz_replay_main.cpp)
  target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_DEPS})
  target_include_directories(fuzz_${name}_replay PRIVATE ${PW_ROOT} ${PW_ROOT}/tests)
  pw_apply_native_flags(fuzz_${name}_replay)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  list(GET ARG_SOURCES 0 entry)
  get_filename_component(entry_dir ${entry} ABSOLUTE)
  get_filename_component(entry_dir ${entry_dir} DIRECTORY)
  add_test(NAME fuzz_${name}_replay
    COMMAND fuzz_${name}_replay ${entry_dir}/fuzz_crashes/${name})
  # One request above 1 GiB is a finding: the largest block the engine asks
  # for on purpose is an image of 1 GiB, and libFuzzer counts such a request
  # against its 2 GiB memory limit (tools/fuzz).
  string(REPLACE "ASAN_OPTIONS=" "ASAN_OPTIONS=max_allocation_size_mb=1024:" replay_env
         "${PW_SANITIZER_ENV}")
  set_tests_properties(fuzz_${name}_replay PROPERTIES
    LABELS "native;fuzz" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${replay_env};PW_SOURCE_DIR=${PW_ROOT}")
endfunction()

if(PAGEWRIGHT_WINDOWS)
  find_program(PW_WINEGXX wineg++ REQUIRED)
  find_program(PW_WINE wine REQUIRED)
  find_program(PW_XVFB Xvfb REQUIRED)
endif()

# pw_windows_target(TARGET [GUI])
# Compiles the target with Wine's toolchain (Windows headers, short WCHAR,
# _WIN32 defines); an executable is linked by winegcc into NAME.exe.so with
# its launcher NAME.exe.
function(pw_windows_target target)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  set(launcher ${PW_ROOT}/cmake/wine-cxx)
  # The link rule's launcher is put into the command line as it stands, so
  # it is quoted for a tree whose path has a space.
  set_target_properties(${target} PROPERTIES
    CXX_COMPILER_LAUNCHER ${launcher}
    C_COMPILER_LAUNCHER ${launcher}
    RULE_LAUNCH_LINK "\"${launcher}\"")
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  # Wine modules are shared objects, executables included.
  target_compile_options(${target} PRIVATE ${PW_WARNINGS} -fshort-wchar -fPIC)
  if(PAGEWRIGHT_SANITIZE_WINDOWS)
    target_compile_options(${target} PRIVATE ${PW_WIN_SANITIZE_FLAGS})
  endif()
  target_include_directories(${target} PRIVATE ${PW_ROOT})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    set_target_properties(${target} PROPERTIES SUFFIX .exe)
    if(ARG_GUI)
      target_link_options(${target} PRIVATE -mwindows)
    else()
      target_link_options(${target} PRIVATE -mconsole)
    endif()
  endif()
endfunction()

# pw_win_test(NAME SOURCES... [DEPS libs...] [LABELS labels...] [TIMEOUT s])
# A GoogleTest program of the Windows side, run under wine in the project's
# prefix with one persistent wineserver and an Xvfb display for the run.
# Windows-side tests run only in the sanitized Windows tree; the optimised
# tree builds the programs.
function(pw_win_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT PAGEWRIGHT_SANITIZE_WINDOWS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  pw_win_gtest_program(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${name}
    COMMAND ${PW_ROOT}/cmake/wine-session run ${PW_WINEPREFIX} $<TARGET_FILE:${name}>)
  # The tests share one display: one at a time, so that no other test's
  # window takes the focus or the pointer from a test that needs them.
  set_tests_properties(${name} PROPERTIES
    LABELS "win;${ARG_LABELS}"
    FIXTURES_REQUIRED wine_session
    RESOURCE_LOCK wine_desktop
    ENVIRONMENT "PW_CORPUS_DIR=${PW_CORPUS_DIR};PW_SOURCE_DIR=${PW_ROOT}")
  pw_win_test_timeout(${name} ${ARG_TIMEOUT})
  pw_win_sanitizer_environment(${name})
  pw_wine_session_fixture()
endfunction()

# pw_win_sanitizer_environment(TEST)
# In the sanitized Windows tree, the runtime's options and the preload that
# cmake/wine-session gives the programs the test runs in Wine.
function(pw_win_sanitizer_environment test)
  if(PAGEWRIGHT_SANITIZE_WINDOWS)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${PW_WIN_SANITIZER_ENV})
  endif()
endfunction()

# pw_win_gtest_program(TARGET)
# A GoogleTest program of the Windows side: the shared main (unbuffered
# output, a watchdog per test case) and the timer steps that answer modal
# windows.
function(pw_win_gtest_program target)
  target_sources(${target} PRIVATE ${PW_ROOT}/tests/support/win_test_main.cpp
                                   ${PW_ROOT}/tests/support/win_watchdog.cpp
                                   ${PW_ROOT}/tests/support/win_timer_steps.cpp)
  target_link_libraries(${target} PRIVATE GTest::gtest)
  target_include_directories(${target} PRIVATE ${PW_ROOT}/tests)
  pw_windows_target(${target})
endfunction()

# pw_win_test_timeout(TEST SECONDS)
# ctest's timeout of a Windows-side test and, well under it, the limit of its
# program's watchdog for one test case or scenario (PW_TEST_CASE_LIMIT), so
# that a hang names itself before ctest kills the program.
function(pw_win_test_timeout test seconds)
  math(EXPR limit "${seconds} * 2 / 3")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "PW_TEST_CASE_LIMIT=${limit}")
endfunction()

# The fixture that starts the wineserver and Xvfb once per ctest run.
function(pw_wine_session_fixture)
  get_property(done GLOBAL PROPERTY PW_WINE_FIXTURE_DONE)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY PW_WINE_FIXTURE_DONE TRUE)
  add_test(NAME wine_session_start COMMAND ${PW_ROOT}/cmake/wine-session start ${PW_WINEPREFIX})
  add_test(NAME wine_session_stop COMMAND ${PW_ROOT}/cmake/wine-session stop ${PW_WINEPREFIX})
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session LABELS win TIMEOUT 120)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session LABELS win TIMEOUT 60)
endfunction()

# pw_windows_resources(TARGET file.rc...)
# Compiles resource scripts with wrc (UTF-8 scripts with #pragma code_page(65001))
# into .res files that winegcc links into the target's module; nothing for a
# test program the tree does not build.
function(pw_windows_resources target)
  if(NOT PAGEWRIGHT_WINDOWS OR NOT TARGET ${target})
    return()
  endif()
  find_program(PW_WRC wrc REQUIRED)
  get_property(generated_dirs GLOBAL PROPERTY PW_RC_GENERATED_DIRS)
  get_property(generated_files GLOBAL PROPERTY PW_RC_GENERATED_FILES)
  get_property(generated_targets GLOBAL PROPERTY PW_RC_GENERATED_TARGETS)
  set(generated_includes)
  foreach(dir ${generated_dirs})
    list(APPEND generated_includes -I${dir})
  endforeach()
  if(generated_targets)
    add_dependencies(${target} ${generated_targets})
  endif()
  foreach(rc ${ARGN})
    get_filename_component(rc_path ${rc} ABSOLUTE)
    get_filename_component(rc_name ${rc} NAME_WE)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.res)
    # The scripts it includes from the source tree: an edit of one of them
    # compiles this one again.
    get_filename_component(rc_dir ${rc_path} DIRECTORY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rc_path})
    file(STRINGS ${rc_path} include_lines REGEX "^#include \"[^\"]+\\.rc\"")
    set(included)
    foreach(line ${include_lines})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
      get_filename_component(included_path ${name} ABSOLUTE BASE_DIR ${rc_dir})
      if(EXISTS ${included_path})
        list(APPEND included ${included_path})
      endif()
    endforeach()
    add_custom_command(OUTPUT ${res}
      COMMAND ${PW_WRC} --nostdinc -I${CMAKE_CURRENT_SOURCE_DIR} ${generated_includes}
              -I/usr/include/wine/wine/windows -o ${res} ${rc_path}
      DEPENDS ${rc_path} ${included} ${generated_files}
      COMMENT "Compiling resources ${rc}")
    set_source_files_properties(${res} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    target_sources(${target} PRIVATE ${res})
  endforeach()
endfunction()

# pw_generated_resources(TARGET DIR FILES...)
# Resource fragments drawn at build time by TARGET into DIR: every resource
# script compiled after this (the program's, a module's tests) finds them on
# its include path and waits for them.
function(pw_generated_resources target dir)
  set_property(GLOBAL APPEND PROPERTY PW_RC_GENERATED_DIRS ${dir})
  set_property(GLOBAL APPEND PROPERTY PW_RC_GENERATED_FILES ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PW_RC_GENERATED_TARGETS ${target})
endfunction()

# pw_shell_pictures(SET name OUTPUT files...)
# Draws a set of the editor shell's resource pictures at build time into the
# calling folder's binary folder (target pw_<name>_pictures) and offers them
# to every resource script compiled after it (pw_generated_resources).
function(pw_shell_pictures)
  cmake_parse_arguments(ARG "" "SET" "OUTPUT" ${ARGN})
  find_program(PW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  set(generator ${PW_ROOT}/tools/shellpictures/make_shell_pictures.py)
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
  set(outputs)
  foreach(name ${ARG_OUTPUT})
    list(APPEND outputs ${outdir}/${name})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${PW_SYSTEM_PYTHON} ${generator} ${ARG_SET} ${outdir}
    DEPENDS ${generator}
    COMMENT "Drawing the ${ARG_SET} pictures")
  add_custom_target(pw_${ARG_SET}_pictures DEPENDS ${outputs})
  pw_generated_resources(pw_${ARG_SET}_pictures ${outdir} ${outputs})
endfunction()

# pw_python_data(TARGET GENERATOR script OUTPUT file COMMENT text)
# Generates one data file of the target at build time with a generator script
# run by the system Python (where the Debian data packages live); the target's
# sources include it from their binary folder.
function(pw_python_data target)
  cmake_parse_arguments(ARG "" "GENERATOR;OUTPUT;COMMENT" "" ${ARGN})
  find_program(PW_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  get_filename_component(data_name ${ARG_OUTPUT} NAME_WE)
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${PW_SYSTEM_PYTHON} ${ARG_GENERATOR} ${ARG_OUTPUT}
    DEPENDS ${ARG_GENERATOR}
    COMMENT ${ARG_COMMENT})
  add_custom_target(${data_name}_target DEPENDS ${ARG_OUTPUT})
  add_dependencies(${target} ${data_name}_target)
  get_filename_component(data_folder ${ARG_OUTPUT} DIRECTORY)
  target_include_directories(${target} PRIVATE ${data_folder})
endfunction()
