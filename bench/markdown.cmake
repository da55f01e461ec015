# Markdown import and build of a 1 MB document (MB/s), and view --watch's
# save-to-screen time.
leafwell_benchmark(markdown_bench ${CMAKE_CURRENT_LIST_DIR}/markdown_bench.cpp)
target_link_libraries(markdown_bench PRIVATE leafwell_leafbook leafbook_commands)
# The allocator the leafbook program runs on, linked and asked for large
# pages as it is there, so that the figures are its own.
if(NOT LEAFWELL_SANITIZE)
  target_link_libraries(markdown_bench PRIVATE stdc++ mimalloc)
  target_sources(markdown_bench PRIVATE ${PROJECT_SOURCE_DIR}/tools/leafbook/huge_pages.cpp)
endif()
target_compile_definitions(markdown_bench PRIVATE
  LEAFWELL_HANDBOOK_SOURCE="${PROJECT_SOURCE_DIR}/handbook/handbook.book"
  LEAFWELL_README="${PROJECT_SOURCE_DIR}/README.md")
