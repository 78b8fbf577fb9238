// Compiled into the PDF layer of the ThreadSanitizer build only (quorvel_link_mupdf in
// cmake/Quorvel.cmake), where the link routes the library's one long jump here. The
// library is built fortified, so its fz_throw leaves by __longjmp_chk, which the
// sanitizer does not intercept (it intercepts longjmp and siglongjmp, and every setjmp).
// Unseen, each throw leaves the frames it jumps over on the sanitizer's record of the
// thread's calls: the stacks it reports fill with frames long gone (a page's nested
// forms under a test's body), and past 65536 of them it aborts the program. siglongjmp
// is the same jump without the fortified check of its target, and the sanitizer sees it.

// A fortified siglongjmp would be __longjmp_chk again, which the link sends back here.
#undef _FORTIFY_SOURCE
#include <csetjmp>

extern "C" [[noreturn]] void __wrap___longjmp_chk(sigjmp_buf env, int value)
{
    siglongjmp(env, value);
}
