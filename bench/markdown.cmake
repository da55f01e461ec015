# Markdown import and build of a 1 MB document (MB/s), and view --watch's
# save-to-screen time.
leafwell_benchmark(markdown_bench ${CMAKE_CURRENT_LIST_DIR}/markdown_bench.cpp)
# On the allocator the leafbook program runs on, so that the figures are its
# own.
target_link_libraries(markdown_bench PRIVATE leafwell_leafbook leafbook_commands
                                             leafbook_allocator)
target_compile_definitions(markdown_bench PRIVATE
  LEAFWELL_HANDBOOK_SOURCE="${PROJECT_SOURCE_DIR}/handbook/handbook.book"
  LEAFWELL_README="${PROJECT_SOURCE_DIR}/README.md")
