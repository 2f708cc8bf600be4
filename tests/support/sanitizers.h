// Whether the test runs under a sanitizer whose shadow memory and allocator count against a
// process's memory limit: AddressSanitizer's, or ThreadSanitizer's, which cannot even start
// under one.
#pragma once

namespace tandrel::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool underShadowMemorySanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool underShadowMemorySanitizer = true;
#else
inline constexpr bool underShadowMemorySanitizer = false;
#endif
#else
inline constexpr bool underShadowMemorySanitizer = false;
#endif

} // namespace tandrel::test
