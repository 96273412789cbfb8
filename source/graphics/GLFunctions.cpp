// The loader of the few OpenGL entry points beyond 1.1 that the display calls.
#include "graphics/GLFunctions.h"

namespace {

using ActiveTextureProc = void (*)(GLenum);
using BindBufferProc = void (*)(GLenum, GLuint);

GLProcAddressFunction g_lookup = nullptr;
ActiveTextureProc g_activeTexture = nullptr;
ActiveTextureProc g_clientActiveTexture = nullptr;
BindBufferProc g_bindBuffer = nullptr;

// The core name first, then the extension's name older drivers give.
template <typename Proc>
Proc Fetch(const char* core, const char* extension) {
    if (!g_lookup)
        return nullptr;
    void* address = g_lookup(core);
    if (!address)
        address = g_lookup(extension);
    return reinterpret_cast<Proc>(address);
}

}  // namespace

void SetGLProcAddressFunction(GLProcAddressFunction lookup) {
    g_lookup = lookup;
    LoadGLFunctions();
}

bool LoadGLFunctions() {
    g_activeTexture = Fetch<ActiveTextureProc>("glActiveTexture", "glActiveTextureARB");
    g_clientActiveTexture = Fetch<ActiveTextureProc>("glClientActiveTexture", "glClientActiveTextureARB");
    g_bindBuffer = Fetch<BindBufferProc>("glBindBuffer", "glBindBufferARB");
    return g_activeTexture && g_clientActiveTexture && g_bindBuffer;
}

void* GetGLProcAddress(const char* name) {
    return g_lookup && name ? g_lookup(name) : nullptr;
}

namespace gl {

void ActiveTexture(GLenum unit) {
    if (g_activeTexture)
        g_activeTexture(unit);
}

void ClientActiveTexture(GLenum unit) {
    if (g_clientActiveTexture)
        g_clientActiveTexture(unit);
}

void BindBuffer(GLenum target, GLuint buffer) {
    if (g_bindBuffer)
        g_bindBuffer(target, buffer);
}

void ClearErrors() {
    // Bounded: without a context some drivers keep answering with an error.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace gl
