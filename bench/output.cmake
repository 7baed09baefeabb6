# The output layer's benchmarks: colours of pictures (loading and reduction).
file(GLOB KORVEL_OUTPUT_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/output_*.cpp)
if(KORVEL_OUTPUT_BENCH_SOURCES)
  add_executable(korvel_bench_output ${KORVEL_OUTPUT_BENCH_SOURCES})
  target_link_libraries(korvel_bench_output PRIVATE korvel_output korvel_bench_main)
endif()
