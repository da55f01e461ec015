# Warnings and sanitizers, set in one place for every target.
add_compile_options(-Wall -Wextra -Werror)
if(LEAFWELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
