#pragma once
// Counts the OpenGL calls this process makes through libepoxy, for benchmarks: each entry point
// the renderer uses is wrapped in one that counts and calls on. libepoxy resolves an entry on its
// first call by writing the real function over its own pointer, so the wrapper hands the pointer
// back for the call and takes over what is there afterwards.
#include <atomic>
#include <cstdint>
#include <epoxy/gl.h>
#include <map>
#include <string>
#include <type_traits>

namespace bench {

inline std::atomic<uint64_t> glCalls{0};
// Per entry point, for a look at where the calls go (BENCH_GL_CALLS_BY_NAME).
inline std::map<std::string, uint64_t>* glCallsByName = nullptr;

template <typename P, P* Slot> struct CountedGl;

template <typename R, typename... A, R (**Slot)(A...)> struct CountedGl<R (*)(A...), Slot> {
    static inline R (*real)(A...) = nullptr;
    static inline const char* name = "";
    static R Call(A... a)
    {
        glCalls.fetch_add(1, std::memory_order_relaxed);
        if (glCallsByName) {
            ++(*glCallsByName)[name];
        }
        // libepoxy's stub calls on through its pointer once it has resolved it, and resolves
        // only while the pointer is its own: the pointer is its own while it runs.
        *Slot = real;
        if constexpr (std::is_void_v<R>) {
            real(a...);
            TakeBack();
        } else {
            R r = real(a...);
            TakeBack();
            return r;
        }
    }
    static void TakeBack()
    {
        real = *Slot;
        *Slot = &Call;
    }
    static void Install(const char* fn)
    {
        name = fn;
        if (*Slot != &Call) {
            real = *Slot;
            *Slot = &Call;
        }
    }
};

#define BENCH_COUNT_GL(fn) CountedGl<decltype(epoxy_##fn), &epoxy_##fn>::Install(#fn)

// Wraps every entry point the renderer calls while drawing frames (creation and deletion of
// objects, shader building, queries and reads included).
inline void CountGlCalls()
{
    BENCH_COUNT_GL(glActiveTexture);
    BENCH_COUNT_GL(glBindBuffer);
    BENCH_COUNT_GL(glBindFramebuffer);
    BENCH_COUNT_GL(glBindRenderbuffer);
    BENCH_COUNT_GL(glBindTexture);
    BENCH_COUNT_GL(glBindVertexArray);
    BENCH_COUNT_GL(glBlendFuncSeparate);
    BENCH_COUNT_GL(glBlitFramebuffer);
    BENCH_COUNT_GL(glBufferData);
    BENCH_COUNT_GL(glBufferSubData);
    BENCH_COUNT_GL(glCheckFramebufferStatus);
    BENCH_COUNT_GL(glClear);
    BENCH_COUNT_GL(glClearColor);
    BENCH_COUNT_GL(glClearDepth);
    BENCH_COUNT_GL(glColorMask);
    BENCH_COUNT_GL(glDeleteBuffers);
    BENCH_COUNT_GL(glDeleteTextures);
    BENCH_COUNT_GL(glDepthFunc);
    BENCH_COUNT_GL(glDepthMask);
    BENCH_COUNT_GL(glDisable);
    BENCH_COUNT_GL(glDrawArrays);
    BENCH_COUNT_GL(glDrawElements);
    BENCH_COUNT_GL(glDrawElementsInstanced);
    BENCH_COUNT_GL(glEnable);
    BENCH_COUNT_GL(glEnableVertexAttribArray);
    BENCH_COUNT_GL(glFinish);
    BENCH_COUNT_GL(glFramebufferRenderbuffer);
    BENCH_COUNT_GL(glFrontFace);
    BENCH_COUNT_GL(glGenBuffers);
    BENCH_COUNT_GL(glGenTextures);
    BENCH_COUNT_GL(glGetError);
    BENCH_COUNT_GL(glGetIntegerv);
    BENCH_COUNT_GL(glLogicOp);
    BENCH_COUNT_GL(glPixelStorei);
    BENCH_COUNT_GL(glPolygonOffset);
    BENCH_COUNT_GL(glReadPixels);
    BENCH_COUNT_GL(glRenderbufferStorageMultisample);
    BENCH_COUNT_GL(glScissor);
    BENCH_COUNT_GL(glTexImage2D);
    BENCH_COUNT_GL(glTexParameteri);
    BENCH_COUNT_GL(glTexStorage2D);
    BENCH_COUNT_GL(glTexSubImage2D);
    BENCH_COUNT_GL(glUniform1f);
    BENCH_COUNT_GL(glUniform1i);
    BENCH_COUNT_GL(glUniform1ui);
    BENCH_COUNT_GL(glUniform2f);
    BENCH_COUNT_GL(glUniform3f);
    BENCH_COUNT_GL(glUniform4f);
    BENCH_COUNT_GL(glUniformMatrix4fv);
    BENCH_COUNT_GL(glUseProgram);
    BENCH_COUNT_GL(glVertexAttribDivisor);
    BENCH_COUNT_GL(glVertexAttribPointer);
    BENCH_COUNT_GL(glViewport);
}

#undef BENCH_COUNT_GL

} // namespace bench
