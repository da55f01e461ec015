# The cost of drawing a full page and of one idle pass of the navigation loop.
leafwell_benchmark(show_page_bench ${CMAKE_CURRENT_LIST_DIR}/show_page_bench.cpp)
target_link_libraries(show_page_bench PRIVATE leafwell_scripted)
