// AAC in an .m4a container through the media module.
#include "app/platform/AudioM4aWriter.h"

#include "app/platform/MediaModule.h"
#include "app/platform/PlatformModule.h"

// Forwards each call to an encoder obtained from the media module, which does the encoding and
// holds the resulting bytes. Until an Open has obtained one, the other calls answer with failure,
// an empty buffer or zero.
AudioM4aWriter::AudioM4aWriter() = default;

AudioM4aWriter::~AudioM4aWriter() = default;

bool AudioM4aWriter::Open(int sampleRate, int channels, int64_t bitRate, std::string& error) {
    // A later Open reuses the encoder already made, while one that follows a failed load asks the
    // module again.
    if (!encoder_) {
        MediaKit* kit = LoadMediaKit();
        encoder_ = kit ? kit->CreateEncoder() : nullptr;
        if (!encoder_) {
            error = "FFmpeg is not available";
            return false;
        }
    }
    return encoder_->Open(sampleRate, channels, bitRate, error);
}

bool AudioM4aWriter::Write(const float* interleaved, size_t frames) {
    return encoder_ && encoder_->Write(interleaved, frames);
}

bool AudioM4aWriter::Finish(std::string& error) {
    if (!encoder_) {
        error = "not open";
        return false;
    }
    return encoder_->Finish(error);
}

const std::vector<uint8_t>& AudioM4aWriter::Bytes() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<uint8_t> none;
    return encoder_ ? encoder_->Bytes() : none;
}

int64_t AudioM4aWriter::SampleCount() const {
    return encoder_ ? encoder_->SampleCount() : 0;
}
