# One search through the book at the format's limits, on the simulated PC as
# the terminal program runs it; also writes that book's source for bench/dos.
leafwell_benchmark(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE leafwell_scripted leafwell_leafbook leafwell_keyboard)
