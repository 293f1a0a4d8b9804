# The menu image list's size, the one place it is written: its cells (indexes 0 to 189), and the
# room the stored list leaves (the strip's capacity). Read by the images' build, and by the tools
# and the fuzzer that check image indexes against the list.
set(BENCH_IMAGE_COUNT 190)
set(BENCH_IMAGE_ROOM 192)
