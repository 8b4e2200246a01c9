// Options the sanitizer runtimes read at start-up, so the tests behave the
// same under ctest, during test discovery and when run by hand.
extern "C" {
const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:strict_string_checks=1";
}
const char* __lsan_default_options()
{
    return "suppressions=" QUILL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
}
