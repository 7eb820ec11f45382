# The rig of the tests and the benchmark that run the real spacenavd: a serial
# controller played on a pseudo-terminal and the daemon's process. The daemon
# is a dependency (tools/bootstrap.sh installs it): without it this is a
# configure error, not a suite that quietly shrinks.
if(NOT TARGET spnav_rig)
  find_program(SPACENAVD_EXECUTABLE spacenavd PATHS /usr/sbin /usr/bin)
  if(NOT SPACENAVD_EXECUTABLE)
    message(FATAL_ERROR "spacenavd is missing: install the Debian package spacenavd (tools/bootstrap.sh does)")
  endif()
  add_library(spnav_rig STATIC ${CMAKE_CURRENT_LIST_DIR}/SerialController.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/SpacenavdProcess.cpp)
  target_include_directories(spnav_rig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(spnav_rig PRIVATE SPACENAVD_EXECUTABLE="${SPACENAVD_EXECUTABLE}")
  target_link_libraries(spnav_rig PUBLIC Threads::Threads)
  dv_warnings(spnav_rig)
endif()
