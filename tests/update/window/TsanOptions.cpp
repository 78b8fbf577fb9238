// Qt is not built with ThreadSanitizer: races are judged in our code only (the
// window's painting hands fills to a pool of Qt's own).
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif
