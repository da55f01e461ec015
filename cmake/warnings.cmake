# Warnings and sanitizers, set in one place for every target.
#
# Warnings stop the build only where the project's own developers and CI
# build (the dev, asan and dos presets, and any build with CI=true): a user's
# plain or release build must not fail because a newer compiler warns.
include_guard(GLOBAL)
if("$ENV{CI}" STREQUAL "true")
  set(leafwell_werror_default ON)
else()
  set(leafwell_werror_default OFF)
endif()
option(LEAFWELL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ${leafwell_werror_default})
set(LEAFWELL_WARNING_OPTIONS -Wall -Wextra)
if(LEAFWELL_WARNINGS_AS_ERRORS)
  list(APPEND LEAFWELL_WARNING_OPTIONS -Werror)
  # GCC 12 at -O3 takes std::string concatenation for an overlapping copy (a
  # false -Wrestrict, GCC bug 105329): still shown, but it stops no build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND LEAFWELL_WARNING_OPTIONS -Wno-error=restrict)
  endif()
endif()
add_compile_options(${LEAFWELL_WARNING_OPTIONS})
if(LEAFWELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
