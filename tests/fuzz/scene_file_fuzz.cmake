# Fuzz target of the scene-file reader, included from this folder's CMakeLists.txt.
# The parser's sources are built into the target for coverage; applying a parsed
# file needs the whole host, which comes from the host library.
set(SCENE_FILES_DIR ${CMAKE_SOURCE_DIR}/platform/host/src/scene/files)
add_executable(scene_file_fuzz scene_file_fuzz.cpp ${SCENE_FILES_DIR}/SceneParser.cpp ${SCENE_FILES_DIR}/StatementForms.cpp)
target_link_libraries(scene_file_fuzz PRIVATE dvapi_internal)
target_compile_options(scene_file_fuzz PRIVATE -fsanitize=fuzzer)
target_link_options(scene_file_fuzz PRIVATE -fsanitize=fuzzer)
dv_warnings(scene_file_fuzz)

dv_fuzz_corpus(SCENE_SEEDS scene_file_fuzz)
set(SCENE_FUZZ_WORK ${CMAKE_CURRENT_BINARY_DIR}/scene_file_fuzz)
file(MAKE_DIRECTORY ${SCENE_FUZZ_WORK}/corpus)
add_test(NAME scene_file_fuzz
         COMMAND scene_file_fuzz -max_total_time=20 -timeout=10 -rss_limit_mb=2048
                 -dict=${CMAKE_CURRENT_SOURCE_DIR}/scene_file.dict -artifact_prefix=${SCENE_FUZZ_WORK}/
                 ${SCENE_FUZZ_WORK}/corpus ${SCENE_SEEDS})
set_tests_properties(scene_file_fuzz PROPERTIES TIMEOUT 120 LABELS fuzz)
