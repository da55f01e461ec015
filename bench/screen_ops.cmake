# Whole-screen save, restore and print on the simulated PC.
leafwell_benchmark(screen_ops_bench ${CMAKE_CURRENT_LIST_DIR}/screen_ops_bench.cpp)
target_link_libraries(screen_ops_bench PRIVATE leafwell_screen leafwell_simulated_pc)
