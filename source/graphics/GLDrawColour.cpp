// The drawing layer's colour and the draws that pass it per vertex.
#include "graphics/GLDrawColour.h"

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <vector>

namespace {

std::array<GLfloat, 4> drawColour = {1.0f, 1.0f, 1.0f, 1.0f};
// Reused from draw to draw; drawing happens on the UI thread only.
std::vector<GLfloat> colourArray;
// What the last colour or setting asked for, and whether the blend function adds (which an opaque colour's
// pixels would show).
bool blendWanted = false;
bool blendAdds = false;

}  // namespace

namespace gl {

void SetDrawColour(float red, float green, float blue, float alpha) {
    drawColour = {red, green, blue, alpha};
}

void ResetDrawColour() {
    drawColour = {1.0f, 1.0f, 1.0f, 1.0f};
}

void DrawArraysInColour(uint32_t mode, int32_t first, int32_t count) {
    if (first < 0 || count <= 0) {
        glDrawArrays(mode, first, count);  // OpenGL reports or ignores these itself
        return;
    }
    const size_t vertices = static_cast<size_t>(first) + static_cast<size_t>(count);
    if (colourArray.size() < vertices * 4)
        colourArray.resize(vertices * 4);
    for (size_t i = 0; i < vertices; ++i)
        std::copy(drawColour.begin(), drawColour.end(), colourArray.begin() + static_cast<std::ptrdiff_t>(i * 4));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, colourArray.data());
    glDrawArrays(mode, first, count);
    glDisableClientState(GL_COLOR_ARRAY);
}

void BlendForColour(float alpha) {
    blendWanted = alpha < 1.0f;
    if (blendWanted)
        glEnable(GL_BLEND);
    else if (blendAdds)
        glDisable(GL_BLEND);
}

void SetBlend(bool on) {
    blendWanted = on;
    if (on)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void SetBlendAdds(bool adds) {
    blendAdds = adds;
    glBlendFunc(GL_SRC_ALPHA, adds ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void SettleBlend() {
    SetBlend(blendWanted);
}

}  // namespace gl
