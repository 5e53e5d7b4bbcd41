#pragma once
// The standard coroutine names. The browser build's standard library (libc++ 13) still keeps
// them in std::experimental; the compiler's coroutine support is the same, so the names are
// brought into std where the header is missing.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
