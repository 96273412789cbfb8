// The colour of the drawing layer's untextured and modulated draws, handed to OpenGL per vertex.
#pragma once

#include <cstdint>

// OpenGL's current colour is never set: on llvmpipe every change of it costs about as much as drawing a long
// line, and a frame changes it hundreds of times. The colour is kept here instead and each draw without a
// colour array of its own gets one holding it, as float values so the pixels are those the current colour gave.
namespace gl {
void SetDrawColour(float red, float green, float blue, float alpha);
// Opaque white, the colour of a new context.
void ResetDrawColour();
// glDrawArrays with the draw colour given to every vertex; the colour array is disabled again afterwards. `mode`
// is OpenGL's primitive (GL_TRIANGLE_STRIP, ...).
void DrawArraysInColour(uint32_t mode, int32_t first, int32_t count);
}  // namespace gl
