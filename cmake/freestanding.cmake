# Keeps the core freestanding: every core source is compiled as for a bare
# machine and linked, with a do-nothing PC, without the C++ run-time library
# (the C library stays only for this host's program start). Anything that
# needs exceptions, RTTI, the heap or libstdc++ fails this build.
file(GLOB leafwell_freestanding_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/screen/*.cpp
     ${PROJECT_SOURCE_DIR}/runtime/*.cpp ${PROJECT_SOURCE_DIR}/viewer/*.cpp)
add_executable(
  leafwell_freestanding_check
  ${PROJECT_SOURCE_DIR}/cmake/freestanding_main.cpp ${PROJECT_SOURCE_DIR}/book/records.cpp
  ${PROJECT_SOURCE_DIR}/book/line_expander.cpp ${leafwell_freestanding_sources})
target_include_directories(leafwell_freestanding_check PRIVATE ${PROJECT_SOURCE_DIR})
# Replaces the options every other target inherits: no sanitizers here, their
# run-time libraries are C++.
set_property(
  TARGET leafwell_freestanding_check
  PROPERTY COMPILE_OPTIONS
           ${LEAFWELL_WARNING_OPTIONS}
           -ffreestanding
           -fno-exceptions
           -fno-rtti
           -fno-asynchronous-unwind-tables
           -fno-threadsafe-statics)
include(CheckLinkerFlag)
check_linker_flag(CXX -nostdlib++ LEAFWELL_HAS_NOSTDLIBXX)
if(LEAFWELL_HAS_NOSTDLIBXX)
  set_property(TARGET leafwell_freestanding_check PROPERTY LINK_OPTIONS -nostdlib++)
else()
  # Drivers without -nostdlib++: drop every default library, then name the
  # C library and the compiler's own helpers again.
  set_property(TARGET leafwell_freestanding_check PROPERTY LINK_OPTIONS -nodefaultlibs)
  target_link_libraries(leafwell_freestanding_check PRIVATE c gcc)
endif()
add_test(NAME leafwell_freestanding_check COMMAND leafwell_freestanding_check)
