// Compiled into each program whose heaps are jemalloc's (quorvel_program_heap in
// cmake/Quorvel.cmake), never into a library: jemalloc reads its settings from this
// variable as it starts. A thread of its own hands the pages freed in every arena back
// to the system; without it an arena hands them back only while its thread allocates,
// and a check of a file of millions of objects held the pages freed by threads that had
// gone idle at its peak. Freed pages go back within a second rather than ten: a page of
// a million annotations frees hundreds of megabytes as it is drawn, which a slower hand
// kept beside what it drew next. Handing back at once costs the check a tenth more
// processor time. (benchmarks/README.md)
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "background_thread:true,dirty_decay_ms:1000,muzzy_decay_ms:0";
}
