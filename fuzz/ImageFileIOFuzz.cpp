// Fuzzes the PNG, JPEG and WebP readers through a file system that serves the input as every file.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/IFileSystem.h"
#include "graphics/ImageFileIO.h"

namespace {

// Images above this many pixels are checked header-only, so one input cannot take the run's memory.
constexpr int64_t kFullDecodeLimit = int64_t{1} << 22;

class MemoryFileSystem : public IFileSystem {
public:
    MemoryFileSystem(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    FileHandle* Open(const char*, const char* mode) override {
        if (mode[0] != 'r')
            return nullptr;
        return size_ > 0 ? fmemopen(const_cast<uint8_t*>(data_), size_, "rb") : std::tmpfile();
    }

private:
    const uint8_t* data_;
    size_t size_;
};

using Reader = bool (*)(bool headerOnly, int32_t& width, int32_t& height, std::unique_ptr<uint8_t[]>& pixels);

bool ReadPng(bool headerOnly, int32_t& width, int32_t& height, std::unique_ptr<uint8_t[]>& pixels) {
    int32_t channels = 0, rowBytes = 0;
    return ImageFileIO::LoadPng("input.png", width, height, channels, rowBytes, headerOnly, pixels, true);
}

bool ReadJpeg(bool headerOnly, int32_t& width, int32_t& height, std::unique_ptr<uint8_t[]>& pixels) {
    int32_t channels = 0, rowBytes = 0, orientation = 0;
    return ImageFileIO::LoadJpeg("input.jpg", width, height, channels, rowBytes, headerOnly, pixels,
                                 orientation, false);
}

bool ReadWebp(bool headerOnly, int32_t& width, int32_t& height, std::unique_ptr<uint8_t[]>& pixels) {
    int32_t channels = 0, rowBytes = 0;
    return ImageFileIO::LoadWebp("input.webp", width, height, channels, rowBytes, headerOnly, pixels, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFileSystem fileSystem(data, size);
    IFileSystem* previous = GetFileSystem();
    SetFileSystem(&fileSystem);
    for (Reader reader : {ReadPng, ReadJpeg, ReadWebp}) {
        int32_t width = 0, height = 0;
        std::unique_ptr<uint8_t[]> pixels;
        if (!reader(true, width, height, pixels) || int64_t{width} * height > kFullDecodeLimit)
            continue;
        reader(false, width, height, pixels);
    }
    SetFileSystem(previous);
    return 0;
}
