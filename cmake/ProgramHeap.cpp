// Compiled into each program whose heaps are jemalloc's (quorvel_program_heap in
// cmake/Quorvel.cmake), never into a library: jemalloc reads its settings from this
// variable as it starts. A thread of its own hands the pages freed in every arena back
// to the system; without it an arena hands them back only while its thread allocates,
// and a check of a file of millions of objects held the pages freed by threads that had
// gone idle at its peak (benchmarks/README.md).
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "background_thread:true";
}
