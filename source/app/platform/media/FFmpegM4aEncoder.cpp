// AAC in an .m4a container on FFmpeg, encoded from float samples into memory with the index before the data.
#include "app/platform/media/FFmpegM4aEncoder.h"

#include "app/platform/media/AudioFFmpeg.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Gathers interleaved float samples into planar frames, encodes them to AAC and muxes the packets
// into a growing byte vector. Open sets up the encoder, the muxer and the in-memory I/O; Write
// fills frame_ and hands each full one to EncodeFrame; Finish sends the partial frame, drains the
// encoder and writes the trailer, and only then do the bytes form a whole file. During the trailer
// the muxer reads the same memory back through a second I/O context. The first failure stays in
// error_ and blocks further writing.
constexpr int kIoBufferSize = 32 * 1024;
// Far beyond any voice note; a runaway output fails instead of exhausting memory.
constexpr int64_t kMaxFileBytes = int64_t(512) * 1024 * 1024;

using MemoryFile = FFmpegM4aEncoder::MemoryFile;

int WriteMemory(void* opaque, uint8_t* data, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    if (size < 0)
        return AVERROR(EINVAL);
    const int64_t end = file->position + size;
    if (end > kMaxFileBytes)
        return AVERROR(EFBIG);
    // An exception must not travel through FFmpeg's C code, so a failed allocation becomes an
    // error code. When an earlier seek went past the end, resize fills the gap with zeros.
    try {
        if (size_t(end) > file->bytes.size())
            file->bytes.resize(size_t(end));
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    if (size > 0)
        std::memcpy(file->bytes.data() + file->position, data, size_t(size));
    file->position = end;
    return size;
}

// Seeks within [0, kMaxFileBytes]; AVSEEK_SIZE asks for the current length.
int64_t SeekPosition(int64_t& position, int64_t length, int64_t offset, int whence) {
    if (whence & AVSEEK_SIZE)
        return length;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = position; break;
    case SEEK_END: base = length; break;
    default: return AVERROR(EINVAL);
    }
    // The limit is tested by subtraction, so a huge offset is refused before base + offset could
    // overflow. A position past the current length is allowed.
    if ((offset > 0 && base > kMaxFileBytes - offset) || base + offset < 0)
        return AVERROR(EINVAL);
    position = base + offset;
    return position;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    return SeekPosition(file->position, int64_t(file->bytes.size()), offset, whence);
}

// A second reading position over the same memory, as the muxer's faststart pass opens the output again.
struct MemoryReader {
    // Not owned. It points to the file, not to its bytes, because the vector may reallocate when
    // the muxer writes between two reads.
    const MemoryFile* file;
    int64_t position;
};

int ReadMemory(void* opaque, uint8_t* data, int size) {
    auto* reader = static_cast<MemoryReader*>(opaque);
    const int64_t length = int64_t(reader->file->bytes.size());
    // FFmpeg expects AVERROR_EOF at the end, not a count of 0.
    if (size <= 0 || reader->position >= length)
        return AVERROR_EOF;
    const int count = int(std::min<int64_t>(size, length - reader->position));
    std::memcpy(data, reader->file->bytes.data() + reader->position, size_t(count));
    reader->position += count;
    return count;
}

int64_t SeekReader(void* opaque, int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(opaque);
    return SeekPosition(reader->position, int64_t(reader->file->bytes.size()), offset, whence);
}

void FreeIoContext(AVIOContext*& context) {
    if (!context)
        return;
    // The context does not free its buffer. The pointer is taken from the context because FFmpeg
    // may have replaced the buffer passed in at creation.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

// Installed as the muxer's io_open. The requested name is ignored, since the output exists only in
// memory; format->opaque leads to it, and only reading is granted.
int OpenReadBack(AVFormatContext* format, AVIOContext** pb, const char*, int flags, AVDictionary**) {
    if ((flags & AVIO_FLAG_WRITE) || !format->opaque)
        return AVERROR(EPERM);
    auto* reader = new (std::nothrow) MemoryReader{static_cast<const MemoryFile*>(format->opaque), 0};
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    AVIOContext* context = reader && buffer
        ? avio_alloc_context(buffer, kIoBufferSize, 0, reader, ReadMemory, nullptr, SeekReader)
        : nullptr;
    // Either allocation may have failed, or both; freeing null is harmless, so one branch covers
    // each case.
    if (!context) {
        av_free(buffer);
        delete reader;
        return AVERROR(ENOMEM);
    }
    *pb = context;
    return 0;
}

int CloseReadBack(AVFormatContext*, AVIOContext* pb) {
    if (pb) {
        // OpenReadBack left the reader to the context, so it is deleted here, while pb->opaque can
        // still be read.
        delete static_cast<MemoryReader*>(pb->opaque);
        FreeIoContext(pb);
    }
    return 0;
}

}  // namespace

FFmpegM4aEncoder::~FFmpegM4aEncoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&encoder_);
    // The format does not free a custom I/O context, so that goes first, buffer included. stream_
    // belongs to format_ and goes with it.
    if (format_) {
        FreeIoContext(format_->pb);
        avformat_free_context(format_);
    }
}

void FFmpegM4aEncoder::Fail(const std::string& reason) {
    // The first reason is kept, as later failures tend to be its consequences.
    if (error_.empty())
        error_ = reason;
}

bool FFmpegM4aEncoder::Open(int sampleRate, int channels, int64_t bitRate, std::string& error) {
    // Write indexes frame_->data by channel, and that array has AV_NUM_DATA_POINTERS entries. This
    // refusal leaves error_ alone, so a second Open does not spoil a running encoder.
    if (format_ || sampleRate <= 0 || channels <= 0 || channels > AV_NUM_DATA_POINTERS) {
        error = "bad arguments";
        return false;
    }
    auto failed = [&](const std::string& reason) {
        Fail(reason);
        error = error_;
        return false;
    };
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return failed("no AAC encoder");
    // The name only labels the output; no file is opened.
    int result = avformat_alloc_output_context2(&format_, nullptr, "ipod", "voice.m4a");
    if (result < 0 || !format_)
        return failed("no m4a muxer: " + AvErrorText(result));
    encoder_ = avcodec_alloc_context3(codec);
    if (!encoder_)
        return failed("out of memory");
    encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder_->sample_rate = sampleRate;
    av_channel_layout_default(&encoder_->ch_layout, channels);
    encoder_->bit_rate = bitRate;
    // One tick is one sample, so timestamps are plain sample counts.
    encoder_->time_base = AVRational{1, sampleRate};
    // Such a container keeps the codec's setup data in its header instead of the packets. The flag
    // has to be set before avcodec_open2, which produces that data.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The fast coder is also the cleaner one at this rate: the default two-loop search smears steady tones.
    AVDictionary* codecOptions = nullptr;
    av_dict_set(&codecOptions, "aac_coder", "fast", 0);
    result = avcodec_open2(encoder_, codec, &codecOptions);
    av_dict_free(&codecOptions);
    if (result < 0)
        return failed("cannot open the AAC encoder: " + AvErrorText(result));
    stream_ = avformat_new_stream(format_, nullptr);
    if (!stream_)
        return failed("out of memory");
    if ((result = avcodec_parameters_from_context(stream_->codecpar, encoder_)) < 0)
        return failed(AvErrorText(result));
    // Only a wish: writing the header may change it, which is why EncodeFrame rescales every
    // packet.
    stream_->time_base = encoder_->time_base;

    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    // The seek callback makes the output seekable, which the muxer needs to go back and fill in
    // sizes. The context keeps the address of output_, so this object must stay where it is.
    format_->pb = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, &output_, nullptr, WriteMemory, SeekMemory)
                         : nullptr;
    if (!format_->pb) {
        av_free(buffer);
        return failed("out of memory");
    }
    // These three must be in place before Finish, whose trailer step reopens the output through
    // them.
    format_->opaque = &output_;
    format_->io_open = OpenReadBack;
    format_->io_close2 = CloseReadBack;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    // The sample rate as the movie's timescale, so the stated length is exact to the sample (milliseconds
    // would cut up to one from the end).
    av_dict_set_int(&options, "movie_timescale", sampleRate, 0);
    result = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (result < 0)
        return failed("cannot write the m4a header: " + AvErrorText(result));
    headerWritten_ = true;

    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_)
        return failed("out of memory");
    frame_->format = AV_SAMPLE_FMT_FLTP;
    frame_->sample_rate = sampleRate;
    frame_->nb_samples = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
    // The buffer is sized from the format, sample count and layout, so all three must be set
    // before it is allocated.
    if ((result = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout)) < 0 ||
        (result = av_frame_get_buffer(frame_, 0)) < 0)
        return failed("out of memory");
    channels_ = channels;
    return true;
}

bool FFmpegM4aEncoder::Write(const float* interleaved, size_t frames) {
    if (!frame_ || !error_.empty() || finished_)
        return false;
    const int frameSize = frame_->nb_samples;
    // With 1,024-sample frames, a call with 1,500 samples encodes one frame and leaves 476 in
    // frame_ for the next call or Finish.
    while (frames > 0) {
        // The encoder may still hold a reference to the last frame's buffer.
        if (frameFill_ == 0 && av_frame_make_writable(frame_) < 0) {
            Fail("out of memory");
            return false;
        }
        const int count = int(std::min<size_t>(frames, size_t(frameSize - frameFill_)));
        // Splits the channels: stereo L0 R0 L1 R1 becomes L0 L1 in plane 0 and R0 R1 in plane 1.
        for (int channel = 0; channel < channels_; ++channel) {
            float* plane = reinterpret_cast<float*>(frame_->data[channel]) + frameFill_;
            for (int i = 0; i < count; ++i)
                plane[i] = interleaved[size_t(i) * size_t(channels_) + size_t(channel)];
        }
        interleaved += size_t(count) * size_t(channels_);
        frames -= size_t(count);
        frameFill_ += count;
        samples_ += count;
        if (frameFill_ == frameSize) {
            frame_->pts = nextPts_;
            nextPts_ += frameSize;
            frameFill_ = 0;
            if (!EncodeFrame(frame_))
                return false;
        }
    }
    return true;
}

// A null frame tells the encoder that no more input follows and brings out what it still holds.
bool FFmpegM4aEncoder::EncodeFrame(AVFrame* frame) {
    int result = avcodec_send_frame(encoder_, frame);
    if (result < 0) {
        Fail("encoding failed: " + AvErrorText(result));
        return false;
    }
    // One frame may yield no packet or several; all are taken now so that the encoder can accept
    // the next frame.
    while ((result = avcodec_receive_packet(encoder_, packet_)) >= 0) {
        av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // The muxer takes over the packet's data and leaves packet_ blank, so no unref is needed.
        result = av_interleaved_write_frame(format_, packet_);
        if (result < 0) {
            Fail("cannot write the m4a data: " + AvErrorText(result));
            return false;
        }
    }
    // EAGAIN means the encoder wants more input, EOF that it is drained; both are the normal way
    // out of the loop.
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
        Fail("encoding failed: " + AvErrorText(result));
        return false;
    }
    return true;
}

bool FFmpegM4aEncoder::Finish(std::string& error) {
    auto failed = [&](const std::string& reason) {
        Fail(reason);
        error = error_;
        return false;
    };
    if (finished_)
        return failed("already finished");
    // Set before the checks, so even a failed Finish is final and Write refuses from here on.
    finished_ = true;
    if (!headerWritten_ || !frame_ || !error_.empty())
        return failed(error_.empty() ? "not open" : error_);
    if (samples_ == 0)
        return failed("nothing was recorded");
    // After 1,500 samples, 476 remain and go out with pts 1024.
    if (frameFill_ > 0) {
        // The encoder takes a shorter last frame.
        frame_->nb_samples = frameFill_;
        frame_->pts = nextPts_;
        nextPts_ += frameFill_;
        frameFill_ = 0;
        if (!EncodeFrame(frame_))
            return failed(error_);
    }
    if (!EncodeFrame(nullptr))
        return failed(error_);
    // Writes the index and, for faststart, moves the data back to put it in front, reading through
    // OpenReadBack.
    const int result = av_write_trailer(format_);
    if (result < 0)
        return failed("cannot write the m4a index: " + AvErrorText(result));
    // Output is buffered, so a failed write can surface late; the context remembers it, and a file
    // cut short by the size limit or lack of memory is not reported as complete.
    if (format_->pb->error < 0)
        return failed("cannot write the m4a data: " + AvErrorText(format_->pb->error));
    return true;
}
