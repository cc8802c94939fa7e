// Linked into every executable of the sanitizer build.
//
// LeakSanitizer walks each thread's dynamic TLS blocks as recorded by its __tls_get_addr hook.
// With the GL and window libraries loaded, that record can hold a bogus range, and the leak
// pass then dies at exit ("Tracer caught signal 11") after every test has passed. Not hooking
// __tls_get_addr keeps the leak pass working; it only stops scanning dynamic TLS for roots.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
