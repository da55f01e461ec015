# The terminal program linked statically against musl, without the C++
# run-time library: its sources (the core, the simulated PC, the code page
# and key tables, the terminal host) are compiled a second time against
# musl's headers, using only the freestanding headers of libstdc++. Tests,
# tools and sanitizer builds keep the same sources on glibc.
include_guard(GLOBAL)

# Only GCC takes the specs file that points the compiler and the linker at
# musl; sanitizers need glibc's dynamic run-time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT LEAFWELL_SANITIZE)
  find_file(
    LEAFWELL_MUSL_SPECS musl-gcc.specs
    PATHS /usr/lib/x86_64-linux-musl /usr/lib/musl/lib /usr/local/musl/lib
    NO_DEFAULT_PATH)
  if(NOT LEAFWELL_MUSL_SPECS)
    message(WARNING "musl-gcc.specs not found (Debian's musl-tools, installed by scripts/setup): "
                    "leafwell is linked statically against glibc instead")
  endif()
endif()

# The sources of the given targets as absolute paths, less the files named
# in EXCLUDE (the ones that hold std::string and std::vector helpers).
function(leafwell_collect_sources out)
  cmake_parse_arguments(arg "" "" "TARGETS;EXCLUDE" ${ARGN})
  set(all "")
  foreach(target ${arg_TARGETS})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_filename_component(name ${source} NAME)
      if(NOT name IN_LIST arg_EXCLUDE)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        list(APPEND all ${path})
      endif()
    endforeach()
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Compiles and links a target against musl.
function(leafwell_use_musl target)
  # libstdc++'s header folders, for <cstdint>, <type_traits>, <new> and the
  # like; the C headers come from musl.
  set(options -specs=${LEAFWELL_MUSL_SPECS} -nostdinc++)
  foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    if(dir MATCHES "/c\\+\\+/")
      list(APPEND options "SHELL:-isystem ${dir}")
    endif()
  endforeach()
  # libstdc++'s configuration asks for glibc's version; musl is no glibc.
  list(APPEND options "-D__GLIBC_PREREQ(major,minor)=0")
  # Optimised for size: every page of code the program runs through is a
  # page of memory (the kernel maps a program's pages around a fault in
  # blocks of 64 KiB); the files it spends its time in are compiled for
  # speed (host/terminal/CMakeLists.txt).
  list(APPEND options -Os -fno-exceptions -fno-rtti -fno-threadsafe-statics
       -fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections)
  target_compile_options(${target} PRIVATE ${options})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # Linked by the C driver, so that no C++ library is named.
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
  # The headers, code and constants in one read-only segment, not each on
  # pages of its own: fewer pages, mappings and faults.
  target_link_options(${target} PRIVATE -specs=${LEAFWELL_MUSL_SPECS} -static -Wl,--gc-sections
                      -Wl,-z,noseparate-code)
endfunction()
