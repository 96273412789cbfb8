// The media module on FFmpeg: the AAC .m4a encoder, the audio decoder and the length of a recording. Built as
// mt_media.so and loaded by the terminal on first use; it holds nothing of the terminal's own libraries.
#include "app/platform/MediaModule.h"

#include <algorithm>
#include <climits>

#include "app/platform/media/AudioFFmpeg.h"
#include "app/platform/media/FFmpegAudioDecoder.h"
#include "app/platform/media/FFmpegM4aEncoder.h"

namespace {

class FFmpegMediaKit : public MediaKit {
public:
    FFmpegMediaKit() {
        // FFmpeg's progress notes would flood standard error; the bridge logs its own failures in one line each.
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
    }

    std::unique_ptr<M4aEncoder> CreateEncoder() override { return std::make_unique<FFmpegM4aEncoder>(); }
    std::unique_ptr<AudioDecoder> CreateDecoder() override { return std::make_unique<FFmpegAudioDecoder>(); }

    int32_t DurationMs(const std::string& path) override {
        AVFormatContext* input = nullptr;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int result = avformat_open_input(&input, ("file:" + path).c_str(), nullptr, &options);
        av_dict_free(&options);
        if (result < 0)
            return 0;
        int32_t ms = 0;
        if (avformat_find_stream_info(input, nullptr) >= 0 && input->duration != AV_NOPTS_VALUE &&
            input->duration > 0)
            ms = int32_t(std::min<int64_t>(input->duration / 1000, INT32_MAX));
        avformat_close_input(&input);
        return ms;
    }
};

}  // namespace

// Typed as the loader calls it (a call through another function type is undefined); the loader casts back.
extern "C" __attribute__((visibility("default"))) void* MtMediaModule(int version) {
    static FFmpegMediaKit kit;
    return version == kMediaModuleVersion ? static_cast<MediaKit*>(&kit) : nullptr;
}
