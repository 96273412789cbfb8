// JPEG reading and writing through the classic libjpeg API: reading from memory, writing through a
// destination manager over the file system, and an error exit that jumps back here so that errors become
// false results with one diagnostic line.
#include "graphics/ImageFileIO.h"

#include <cstdio>
// libjpeg's headers need size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "foundation/IFileSystem.h"
#include "graphics/DecodedImage.h"
#include "graphics/ExifOrientation.h"
#include "graphics/ImageFileBytes.h"

namespace {

// Turns JPEG bytes into RGB rows and back, with libjpeg's callbacks replaced so that it neither
// exits the process nor prints. DecodeJpeg and SaveJpeg own a state structure on the heap and hand
// it to ReadJpeg or WriteJpeg, which set the jump target before the first libjpeg call. An error
// anywhere below, including in the destination callbacks, formats its text into that state and
// jumps back to the cleanup branch. The public functions then print the text once and return
// false. Compressed output gathers in a fixed buffer that goes to the file whenever it fills and
// once more at the end.
constexpr size_t kJpegBufferSize = 4096;
// Bounds libjpeg's own working memory (whole-image coefficient buffers of progressive files) and the number
// of progressive scans, so a small hostile file cannot take gigabytes or minutes.
constexpr long kJpegMemoryLimit = 512L << 20;
// The limit itself still passes: scan 500 is accepted and scan 501 ends the read.
constexpr int kJpegScanLimit = 500;

using JpegWriteFunction = size_t (*)(const void* data, size_t size, size_t count, FileHandle* file);

size_t WriteThroughFileSystem(const void* data, size_t size, size_t count, FileHandle* file) {
    return GetFileSystem()->Write(data, size, count, file);
}

// libjpeg would print every error and the first warning of every file; instead the error's text is kept
// for the caller's one diagnostic line and warnings (a file that ends early, say) stay silent.
struct JpegErrorManager {
    // Must stay the first member: the callbacks receive a jpeg_error_mgr pointer and cast it back
    // to the whole structure.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return. The text is formatted before the jump because the
// cleanup there destroys the libjpeg object it is built from.
[[noreturn]] void JumpBackOnError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void KeepQuiet(j_common_ptr) {}

// A negative level marks a warning and the others are trace messages, so only warnings are
// counted.
void CountWarnings(j_common_ptr info, int level) {
    if (level < 0)
        ++info->err->num_warnings;
}

// jpeg_std_error fills in the whole manager, so the replacements have to be assigned after it. The
// result must be stored in info.err before the create call, which can already raise an error.
jpeg_error_mgr* QuietErrors(JpegErrorManager& error) {
    jpeg_error_mgr* manager = jpeg_std_error(&error.manager);
    error.message[0] = '\0';
    manager->error_exit = JumpBackOnError;
    manager->output_message = KeepQuiet;
    manager->emit_message = CountWarnings;
    return manager;
}

// libjpeg calls this progress monitor repeatedly while it works, which makes it a place to stop a
// long decode. It writes its own text and jumps directly, since libjpeg has no message for this
// case.
void LimitScans(j_common_ptr info) {
    if (!info->is_decompressor ||
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kJpegScanLimit)
        return;
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    std::snprintf(error->message, sizeof error->message, "more than %d scans", kJpegScanLimit);
    std::longjmp(error->jump, 1);
}

// ---- Destination manager: 4096-byte writes, every one checked, also the last.

struct JpegDestination {
    // First member for the same reason as in JpegErrorManager: info->dest points at it and is cast
    // back to JpegDestination.
    jpeg_destination_mgr manager;
    FileHandle* file;
    JpegWriteFunction write;
    JOCTET buffer[kJpegBufferSize];
};

size_t WriteBytes(JpegDestination* destination, size_t count) {
    return destination->write ? destination->write(destination->buffer, 1, count, destination->file)
                              : std::fwrite(destination->buffer, 1, count, destination->file);
}

// Called by libjpeg at the start of compression and by EmptyOutputBuffer after each flush, to make
// the whole buffer free again.
void InitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegBufferSize;
}

// By libjpeg's contract the entire buffer is written here, whatever free_in_buffer says at that
// moment. TRUE tells the compressor that it may go on at once.
boolean EmptyOutputBuffer(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    if (WriteBytes(destination, kJpegBufferSize) != kJpegBufferSize)
        ERREXIT(info, JERR_FILE_WRITE);
    InitDestination(info);
    return TRUE;
}

// Writes the unfilled last buffer: with 4000 of 4096 bytes still free, 96 are written.
// jpeg_finish_compress calls it, so a failed last write still jumps to WriteJpeg's cleanup.
void TermDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    const size_t count = kJpegBufferSize - destination->manager.free_in_buffer;
    if (count > 0 && WriteBytes(destination, count) != count)
        ERREXIT(info, JERR_FILE_WRITE);
}

void JpegFileDestination(j_compress_ptr info, FileHandle* file, JpegWriteFunction write) {
    if (info->dest == nullptr) {
        // Memory from the permanent pool belongs to the compress object and is released by
        // jpeg_destroy_compress, on success and after an error alike.
        info->dest = static_cast<jpeg_destination_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegDestination)));
    }
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.init_destination = InitDestination;
    destination->manager.empty_output_buffer = EmptyOutputBuffer;
    destination->manager.term_destination = TermDestination;
    destination->file = file;
    destination->write = write;
}

// ---- Reading and writing. Between setjmp and a libjpeg error only plain data is alive, so the jump skips
// no destructor; state the error path needs lives in the caller's structures.

struct JpegReadState {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    jpeg_progress_mgr progress;
    int32_t width = 0;
    int32_t height = 0;
    int32_t orientation = 0;
    uint8_t* pixels = nullptr;  // array new; owned by the caller once returned
};

int32_t FindOrientation(j_decompress_ptr info) {
    jpeg_saved_marker_ptr exif = nullptr;
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker != nullptr; marker = marker->next) {
        // The length is tested before the comparison, so a shorter marker is never read past its
        // end. If several markers match, the last one is used.
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0)
            exif = marker;
    }
    return exif ? ExifOrientation(exif->data, exif->data_length) : 0;
}

bool ReadJpeg(const uint8_t* data, size_t size, bool headerOnly, bool flipRows, JpegReadState& state) {
    state.info.err = QuietErrors(state.error);
    // setjmp returns 0 on the direct call and 1 when an error jumps back. The pixels are null
    // until allocated, so the delete is harmless for errors in the header.
    if (setjmp(state.error.jump)) {
        delete[] state.pixels;
        state.pixels = nullptr;
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    jpeg_create_decompress(&state.info);
    // These settings follow jpeg_create_decompress because it clears the structure and sets up the
    // memory manager.
    state.info.mem->max_memory_to_use = kJpegMemoryLimit;
    state.progress.progress_monitor = LimitScans;
    state.info.progress = &state.progress;
    // Data that ends early gets an end-of-image marker (and a warning), so what arrived is kept.
    jpeg_mem_src(&state.info, data, static_cast<unsigned long>(size));
    // Has to be requested before the header is read, otherwise libjpeg discards the EXIF segment.
    // 0xffff is the largest length a marker can state, so nothing is cut off.
    jpeg_save_markers(&state.info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&state.info, TRUE);
    state.orientation = FindOrientation(&state.info);
    // Tested before jpeg_start_decompress, which allocates working memory according to the image
    // size.
    if (!ImageSizeAllowed(state.info.image_width, state.info.image_height))
        ERREXIT(&state.info, JERR_IMAGE_TOO_BIG);
    state.width = static_cast<int32_t>(state.info.image_width);
    state.height = static_cast<int32_t>(state.info.image_height);
    // jpeg_read_header picks a default output colour space, so the choice of RGB must come after
    // it. A conversion libjpeg does not support is reported by jpeg_start_decompress, so a
    // header-only success does not prove that the pixels can be decoded.
    state.info.out_color_space = JCS_RGB;
    if (headerOnly) {
        jpeg_destroy_decompress(&state.info);
        return true;
    }
    jpeg_start_decompress(&state.info);
    // The row arithmetic below relies on exactly three bytes a pixel and an unscaled width.
    if (state.info.output_width != state.info.image_width || state.info.output_components != 3)
        ERREXIT(&state.info, JERR_CONVERSION_NOTIMPL);
    // Released into the state at once: a unique_ptr living in this function would be skipped by a
    // later jump.
    state.pixels = AllocatePixels(state.width, state.height, 3).release();
    if (state.pixels == nullptr)
        ERREXIT1(&state.info, JERR_OUT_OF_MEMORY, 0);
    const size_t rowBytes = static_cast<size_t>(state.width) * 3;
    // jpeg_read_scanlines advances output_scanline itself. With height 4 and flipRows, scanlines
    // 0, 1, 2, 3 go to memory rows 3, 2, 1, 0.
    while (state.info.output_scanline < state.info.output_height) {
        const JDIMENSION n = state.info.output_scanline;
        JSAMPROW row = state.pixels + (flipRows ? state.height - 1 - n : n) * rowBytes;
        jpeg_read_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_decompress(&state.info);
    jpeg_destroy_decompress(&state.info);
    return true;
}

struct JpegWriteState {
    jpeg_compress_struct info;
    JpegErrorManager error;
};

// The caller supplies rgbRow, room for one row of width * 3 bytes, because a vector created here
// would not be destroyed when an error jumps.
bool WriteJpeg(FileHandle* file, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
               const uint8_t* pixels, int32_t quality, bool flipRows, uint8_t* rgbRow,
               JpegWriteState& state) {
    state.info.err = QuietErrors(state.error);
    if (setjmp(state.error.jump)) {
        jpeg_destroy_compress(&state.info);
        return false;
    }
    jpeg_create_compress(&state.info);
    JpegFileDestination(&state.info, file, WriteThroughFileSystem);
    state.info.image_width = static_cast<JDIMENSION>(width);
    state.info.image_height = static_cast<JDIMENSION>(height);
    state.info.input_components = 3;
    state.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the input description has to be set first, and the
    // quality afterwards because the defaults overwrite it.
    jpeg_set_defaults(&state.info);
    jpeg_set_quality(&state.info, quality, TRUE);
    jpeg_start_compress(&state.info, TRUE);
    while (state.info.next_scanline < state.info.image_height) {
        const JDIMENSION n = state.info.next_scanline;
        const uint8_t* source = pixels + static_cast<size_t>(flipRows ? height - 1 - n : n) * rowBytes;
        // Packs RGBA to RGB one row at a time: pixel 2 moves from byte 8 of the source to byte 6
        // of rgbRow.
        if (channels == 4) {
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(rgbRow + x * 3, source + x * 4, 3);
            source = rgbRow;
        }
        // The const is cast away only because libjpeg's parameter type lacks it; the compressor
        // reads the row without changing it.
        JSAMPROW row = const_cast<JSAMPROW>(source);
        jpeg_write_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_compress(&state.info);
    jpeg_destroy_compress(&state.info);
    return true;
}

}  // namespace

namespace ImageFileIO {

bool DecodeJpeg(const uint8_t* data, size_t size, int32_t& width, int32_t& height, int32_t& channels,
                int32_t& rowBytes, bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, int32_t& orientation,
                bool flipRows, const char* name) {
    // On the heap so that values changed after setjmp are still defined when an error jumps back;
    // modified locals of the jumping function would not be.
    auto state = std::make_unique<JpegReadState>();
    if (!ReadJpeg(data, size, headerOnly, flipRows, *state)) {
        std::fprintf(stderr, "JPEG: %s: %s\n", name ? name : "data in memory", state->error.message);
        return false;
    }
    // Reached only on success, so a failed decode leaves the caller's values as they were.
    width = state->width;
    height = state->height;
    channels = 3;
    rowBytes = width * 3;
    orientation = state->orientation;
    if (!headerOnly)
        pixels.reset(state->pixels);
    return true;
}

bool LoadJpeg(const std::string& path, int32_t& width, int32_t& height, int32_t& channels, int32_t& rowBytes,
              bool headerOnly, std::unique_ptr<uint8_t[]>& pixels, int32_t& orientation, bool flipRows) {
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        return false;
    return DecodeJpeg(bytes.data(), bytes.size(), width, height, channels, rowBytes, headerOnly, pixels,
                      orientation, flipRows, path.c_str());
}

bool SaveJpeg(const std::string& path, int32_t width, int32_t height, int32_t channels, int32_t rowBytes,
              const uint8_t* pixels, int32_t quality, bool flipRows) {
    // The product is formed in 64 bits because width * channels can exceed int32_t. Padding is
    // allowed: width 10 with 3 channels needs at least 30, and 32 is accepted.
    if ((channels != 3 && channels != 4) || pixels == nullptr || width < 1 || height < 1 ||
        static_cast<int64_t>(rowBytes) < static_cast<int64_t>(width) * channels)
        return false;
    std::vector<uint8_t> rgbRow(static_cast<size_t>(width) * 3);
    // make_unique zeroes the structure, so the message is empty if saving fails before WriteJpeg
    // runs.
    auto state = std::make_unique<JpegWriteState>();
    const bool saved = SaveFileAtomically(path.c_str(), [&](FileHandle* file) {
        return WriteJpeg(file, width, height, channels, rowBytes, pixels, quality, flipRows, rgbRow.data(),
                         *state);
    });
    if (!saved && state->error.message[0] != '\0')
        std::fprintf(stderr, "JPEG: %s: %s\n", path.c_str(), state->error.message);
    return saved;
}

}  // namespace ImageFileIO
