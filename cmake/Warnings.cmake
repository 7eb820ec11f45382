# One place for the warning set; DV_WERROR (on in CI) turns them into errors.
function(dv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                         -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference)
  # The host's plug-in entry points are extern "C" and return MStatus, as the
  # host API defines them; clang warns about every such function.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-return-type-c-linkage)
  endif()
  # gcc 12 at -O3 reports `"text" + std::string` (a prepend inside libstdc++)
  # as an overlapping memcpy (its bug 105329); the warning finds nothing real
  # in our code there, so it is off for that compiler only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(DV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A loadable plug-in module: no "lib" prefix, into the build's plug-in folder,
# only the entry points visible (they are marked with the export macro).
function(dv_plugin_module target)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${DV_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE dvapi)
  dv_warnings(${target})
endfunction()
