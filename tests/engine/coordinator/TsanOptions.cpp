// The C library is not built with ThreadSanitizer: its time-zone state, which a log
// line's time stamp on a render thread and a report's date on the main thread both
// read, is guarded by a lock of its own the sanitizer cannot see, so the library's
// frees and copies of it look raced. Races are judged in our code only; the options
// given in TSAN_OPTIONS are read after these.
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif
