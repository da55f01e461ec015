# Time and peak memory of leafbook's build, check and unpack on a book at the
# format's limits (3277 pages, 4096 distinct links).
leafwell_benchmark(leafbook_bench ${CMAKE_CURRENT_LIST_DIR}/leafbook_bench.cpp)
target_link_libraries(leafbook_bench PRIVATE leafwell_leafbook)
