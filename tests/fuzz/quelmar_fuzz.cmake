# Fuzz targets of the device library's readers, included from this folder's
# CMakeLists.txt. The readers' sources are built into each target so that
# libFuzzer sees their coverage. toml++ is linked as the library links it: its
# header-only form asserts on inputs as plain as "[\n" in builds without
# NDEBUG, where the installed library reports a parse error.

set(QUELMAR_DIR ${CMAKE_SOURCE_DIR}/platform/quelmar)
find_package(tomlplusplus REQUIRED)

function(quelmar_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${name}.cpp ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${QUELMAR_DIR}/include ${QUELMAR_DIR}/src)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  dv_warnings(${name})
  dv_fuzz_corpus(seeds ${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(MAKE_DIRECTORY ${work}/corpus)
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -artifact_prefix=${work}/
                   ${work}/corpus ${seeds})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()

quelmar_fuzz(quelmar_config_fuzz SOURCES ${QUELMAR_DIR}/src/config/ConfigParser.cpp ${QUELMAR_DIR}/src/config/Config.cpp
             LIBS tomlplusplus::tomlplusplus)
quelmar_fuzz(quelmar_session_fuzz SOURCES ${QUELMAR_DIR}/src/session/SessionFormat.cpp
             ${QUELMAR_DIR}/src/sources/SourceEvent.cpp)
