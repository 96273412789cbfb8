// The drawing layer's colour and the draws that pass it per vertex; its blending and scissor.
#include "graphics/GLDrawColour.h"

#include <GL/gl.h>

#include <algorithm>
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
// The scissor asked for, and whether OpenGL's may still differ from it.
bool scissorOn = false;
GLint scissorBox[4] = {0, 0, 0, 0};
bool scissorPending = false;

// Whether a scissor in that state keeps every pixel of the bounds.
bool ScissorHolds(bool on, const GLint box[4], const int32_t bounds[4]) {
    return !on ||
           (bounds[0] >= box[0] && bounds[1] >= box[1] && int64_t{bounds[2]} <= int64_t{box[0]} + box[2] &&
            int64_t{bounds[3]} <= int64_t{box[1]} + box[3]);
}

// OpenGL's scissor made the one asked for, unless both hold the bounds given.
void Settle(const int32_t* bounds) {
    if (!scissorPending)
        return;
    const bool on = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const bool same = on == scissorOn && (!on || std::equal(box, box + 4, scissorBox));
    if (!same && bounds && ScissorHolds(on, box, bounds) && ScissorHolds(scissorOn, scissorBox, bounds))
        return;
    if (!same) {
        if (scissorOn) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    scissorPending = false;
}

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

void SettleBlendForArea(float pixels) {
    constexpr float kLargeArea = 64.0f * 64.0f;
    if (pixels >= kLargeArea)
        SettleBlend();
}

void SetScissor(bool on, int32_t x, int32_t y, int32_t width, int32_t height) {
    scissorOn = on;
    if (on) {
        scissorBox[0] = x;
        scissorBox[1] = y;
        scissorBox[2] = width;
        scissorBox[3] = height;
    }
    scissorPending = true;
}

void SettleScissor() {
    Settle(nullptr);
}

void SettleScissorFor(int32_t left, int32_t bottom, int32_t right, int32_t top) {
    const int32_t bounds[4] = {left, bottom, right, top};
    Settle(bounds);
}

}  // namespace gl
