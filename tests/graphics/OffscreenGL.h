// Test helper: an off-screen OpenGL context (OSMesa, RGBA) made current, with pixel read-back.
#pragma once

#include <cstdint>
#include <vector>

// Usage: construct with a size, check IsValid(), draw with GL on this thread, then read pixels back.
// The constructor also hands OSMesa's lookup to the graphics library's GL loader. One context per object;
// the most recently constructed one is current. OffscreenGL.cpp also tells LeakSanitizer to ignore what
// OSMesa itself keeps after a context is destroyed, for the whole test program.
class OffscreenGL {
public:
    OffscreenGL(int width, int height);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    bool IsValid() const { return context_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Finishes drawing and reads the whole frame: one 0xAABBGGRR value per pixel, top row first.
    std::vector<uint32_t> ReadPixels() const;
    // The same into a frame kept by the caller, whose storage is reused: a test that reads many frames maps
    // no new block for each.
    void ReadPixels(std::vector<uint32_t>& frame) const;
    // One pixel, (0, 0) the top-left corner; 0 outside the frame.
    uint32_t Pixel(int x, int y) const;

    // OSMesa's entry-point lookup in the shape the graphics loader takes.
    static void* GetProcAddress(const char* name);

private:
    int width_;
    int height_;
    void* context_ = nullptr;
    std::vector<uint8_t> buffer_;
};
