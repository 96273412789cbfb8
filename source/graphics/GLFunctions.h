// OpenGL entry points newer than 1.1, fetched through the proc-address function of whoever made the context.
#pragma once

#include <GL/gl.h>

// The context maker's lookup: SDL_GL_GetProcAddress in the application, OSMesa's in tests.
using GLProcAddressFunction = void* (*)(const char* name);

// Stores the lookup and fetches the entry points with it; null forgets them.
void SetGLProcAddressFunction(GLProcAddressFunction lookup);
// Fetches the entry points again with the stored lookup (a new context may answer differently); false when
// any of them is missing.
bool LoadGLFunctions();
// An entry point through the stored lookup; null without a lookup or when the context has none.
void* GetGLProcAddress(const char* name);

// The wrappers do nothing while their entry point is missing, so drawing stays on texture unit 0.
namespace gl {
void ActiveTexture(GLenum unit);
void ClientActiveTexture(GLenum unit);
void BindBuffer(GLenum target, GLuint buffer);
// Empties the error queue, so the next glGetError speaks of what follows.
void ClearErrors();
}  // namespace gl
