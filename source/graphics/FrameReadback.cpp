// Reading the drawn frame back from the current OpenGL context.
#include "graphics/FrameReadback.h"

#include <GL/gl.h>

#include "graphics/GLFunctions.h"

bool ReadFramePixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) {
    if (!out || width <= 0 || height <= 0)
        return false;
    gl::ClearErrors();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return glGetError() == GL_NO_ERROR;
}
