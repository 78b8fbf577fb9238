// Qt is not built with ThreadSanitizer: its painting hands large fills to a pool of
// its own and synchronises them with atomics the sanitizer cannot see, so the memory
// those threads pass between them looks raced. Races are judged in our code only;
// the options given in TSAN_OPTIONS are read after these.
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif
