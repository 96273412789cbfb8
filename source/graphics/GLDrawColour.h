// The colour of the drawing layer's untextured and modulated draws, handed to OpenGL per vertex, and the
// blending and scissor it keeps for them.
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

// Blending as a draw in a colour of this alpha needs it: on below 1. At 1 it is left as it is while the blend
// function is the alpha one, since blending an opaque colour that way gives the colour itself: on llvmpipe
// each switch of it costs a copy of the whole drawing state, and text (blended) and fills alternate all the
// time.
void BlendForColour(float alpha);
// Blending on or off as asked, at once.
void SetBlend(bool on);
// The blend function: adding the source's colour (times its alpha) or mixing by the source's alpha.
void SetBlendAdds(bool adds);
// Blending as the last BlendForColour or SetBlend asked for it, for a draw whose pixels may carry their own
// alpha below 1 (a texture's) and so differ with it on.
void SettleBlend();
// SettleBlend before filling this many pixels or more: blending left on for an opaque colour saves a switch
// of state but makes llvmpipe's threads read and mix every pixel, which over a large area costs more.
void SettleBlendForArea(float pixels);

// The scissor the drawing layer asks for (window pixels from the bottom left, as glScissor takes them),
// applied only before a draw whose pixels it could change: a control sets its own clip and puts its parent's
// back around each text it draws, and on llvmpipe each change of the scissor copies the whole drawing state.
void SetScissor(bool on, int32_t x, int32_t y, int32_t width, int32_t height);
// The scissor asked for, applied where OpenGL's differs from it.
void SettleScissor();
// As SettleScissor, except that OpenGL's is left while it and the one asked for both hold the draw's pixels
// (window pixels from the bottom left, right and top exclusive): neither would cut any of them.
void SettleScissorFor(int32_t left, int32_t bottom, int32_t right, int32_t top);
}  // namespace gl
