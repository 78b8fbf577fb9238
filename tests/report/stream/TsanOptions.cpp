// Qt is not built with ThreadSanitizer: a picture handed to the report's threads is let
// go by whichever thread holds it last, through a reference count of atomics the
// sanitizer cannot see, so its memory looks raced. Races are judged in our code only.
#if defined(__SANITIZE_THREAD__)
extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif
