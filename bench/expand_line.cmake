# ExpandLine throughput on lines coded as books store them.
leafwell_benchmark(expand_line_bench ${CMAKE_CURRENT_LIST_DIR}/expand_line_bench.cpp)
target_link_libraries(expand_line_bench PRIVATE leafwell_book_tools)
