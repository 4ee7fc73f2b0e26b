// Decoding of compressed sound files (voice clips, music checks) to 16-bit stereo PCM through FFmpeg.
#include "platform/VoiceDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int kIoBufferSize = 16384;
// The containers a clip or a tune may come in (the voice clips are WMA in ASF, the tunes Ogg), and the
// sound forms taken from them: anything else is not a sound of the game.
constexpr const char* kContainers = "asf,ogg,wav";
constexpr int kMinRate = 1000, kMaxRate = 192000, kMaxChannels = 8;

// Both ends of each range are allowed. OpenSound applies this to what the container declares, and
// Converter::Add again to the first decoded frame, which may differ.
bool SaneForm(int rate, int channels) {
    return rate >= kMinRate && rate <= kMaxRate && channels >= 1 && channels <= kMaxChannels;
}

// The bytes being read and the read position, behind FFmpeg's custom input.
struct MemoryInput {
    std::string_view bytes;
    size_t position = 0;
};

// Reads may be short: 20000 bytes asked for in blocks of 16384 come as 16384, then 3616, then
// AVERROR_EOF. FFmpeg expects that code at the end, not a count of 0.
int ReadMemory(void* opaque, uint8_t* buffer, int size) {
    auto* in = static_cast<MemoryInput*>(opaque);
    // This cannot wrap below zero, because reads stop at the end and SeekMemory refuses targets
    // outside the bytes.
    size_t left = in->bytes.size() - in->position;
    if (left == 0) return AVERROR_EOF;
    size_t n = std::min(left, static_cast<size_t>(size));
    std::memcpy(buffer, in->bytes.data() + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto* in = static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<int64_t>(in->bytes.size());
    int64_t target = 0;
    // AVSEEK_FORCE is a flag that may be combined with the mode, so it is masked off first.
    // AVSEEK_SIZE asks for the total length and must leave the position alone.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<int64_t>(in->position) + offset; break;
        case SEEK_END: target = size + offset; break;
        default: return AVERROR(EINVAL);
    }
    // A target equal to the size is valid; the next read then reports the end.
    if (target < 0 || target > size) return AVERROR(EINVAL);
    in->position = static_cast<size_t>(target);
    return target;
}

struct IoFree {
    void operator()(AVIOContext* io) const {
        if (io == nullptr) return;
        // FFmpeg may have replaced the buffer it was given, so the one the context holds now is
        // freed. Freeing the context does not free it.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// One opened sound file: its container, its first audio stream and that stream's decoder.
struct OpenedSound {
    // Members are destroyed in reverse order, which matters: the format still uses io while
    // closing, and io points at input. For the same reason the object must stay at one address
    // once opened.
    MemoryInput input;
    std::unique_ptr<AVIOContext, IoFree> io;
    std::unique_ptr<AVFormatContext, FormatFree> format;
    std::unique_ptr<AVCodecContext, CodecFree> codec;
    int stream = -1;
};

// Fills s step by step; on failure, whatever s already owns is freed with it. The bytes are
// viewed, not copied, so they must outlive s.
bool OpenSound(std::string_view bytes, OpenedSound& s) {
    av_log_set_level(AV_LOG_QUIET);
    if (bytes.empty()) return false;
    s.input.bytes = bytes;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr) return false;
    s.io.reset(avio_alloc_context(buffer, kIoBufferSize, 0, &s.input, ReadMemory, nullptr, SeekMemory));
    if (!s.io) {
        // Until a context exists to hold it, the buffer has no owner but this function.
        av_free(buffer);
        return false;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr) return false;
    format->pb = s.io.get();
    // With this flag, closing the format leaves pb alone, so IoFree is the one place that frees
    // it.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The format context frees this string itself, so it needs a copy from FFmpeg's allocator
    // rather than the constant.
    format->format_whitelist = av_strdup(kContainers);
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return false;  // frees format
    // Ownership is taken only after a successful open; taking it earlier would free the context
    // twice on failure.
    s.format.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    s.stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (s.stream < 0 || decoder == nullptr) return false;
    s.codec.reset(avcodec_alloc_context3(decoder));
    if (!s.codec) return false;
    const AVCodecParameters* par = format->streams[s.stream]->codecpar;
    if (!SaneForm(par->sample_rate, par->ch_layout.nb_channels)) return false;
    if (avcodec_parameters_to_context(s.codec.get(), par) < 0) return false;
    return avcodec_open2(s.codec.get(), decoder, nullptr) >= 0;
}

// Converts decoded frames to the output form and appends them, up to a frame limit.
class Converter {
public:
    Converter(int rate, size_t maxFrames, std::vector<int16_t>& samples)
        : rate_(rate), maxFrames_(maxFrames), samples_(samples) {}

    // False when no more can be taken (limit reached, or a frame the converter cannot take).
    bool Add(const AVFrame* in) {
        // The resampler is built from the first frame, since the real sample format and layout are
        // known for certain only then.
        if (!swr_) {
            if (!SaneForm(in->sample_rate, in->ch_layout.nb_channels)) return false;
            SwrContext* swr = nullptr;
            AVChannelLayout inLayout{};
            // Without a stated speaker order the default layout for the channel count is assumed,
            // for example plain stereo for 2 channels.
            if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || in->ch_layout.nb_channels <= 0) {
                if (in->ch_layout.nb_channels <= 0) return false;
                av_channel_layout_default(&inLayout, in->ch_layout.nb_channels);
            } else if (av_channel_layout_copy(&inLayout, &in->ch_layout) < 0) {
                return false;
            }
            AVChannelLayout stereo{};
            av_channel_layout_default(&stereo, 2);
            int made = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, rate_, &inLayout,
                                           static_cast<AVSampleFormat>(in->format), in->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&inLayout);
            swr_.reset(swr);
            if (made < 0 || swr_init(swr) < 0) return false;
            inChannels_ = in->ch_layout.nb_channels;
            inFormat_ = in->format;
            inRate_ = in->sample_rate;
        }
        // A stream whose form changes part way is kept up to the change.
        if (in->ch_layout.nb_channels != inChannels_ || in->format != inFormat_ || in->sample_rate != inRate_)
            return false;
        return Convert(const_cast<const uint8_t**>(in->extended_data), in->nb_samples);
    }

    // A null input drains the samples the resampler still holds back; without it the end of the
    // sound would be lost.
    void Flush() {
        if (swr_ && Frames() < maxFrames_) Convert(nullptr, 0);
    }

private:
    size_t Frames() const { return samples_.size() / 2; }

    bool Convert(const uint8_t** in, int inFrames) {
        // This is an upper bound, so the vector grows by it and then shrinks to what was made:
        // with room 1100 and 1024 made, 2200 values are added and 2048 kept.
        int room = swr_get_out_samples(swr_.get(), inFrames);
        if (room <= 0) return Frames() < maxFrames_;
        size_t start = samples_.size();
        samples_.resize(start + static_cast<size_t>(room) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(samples_.data() + start);
        int made = swr_convert(swr_.get(), &out, room, in, inFrames);
        samples_.resize(start + static_cast<size_t>(std::max(made, 0)) * 2);
        // Reaching the limit exactly also stops the decoding. With a limit of 1000 frames, 900
        // held and 300 made, the 1200 are cut to 1000.
        if (Frames() >= maxFrames_) {
            samples_.resize(maxFrames_ * 2);
            return false;
        }
        return made >= 0;
    }

    int rate_;
    size_t maxFrames_;
    std::vector<int16_t>& samples_;
    std::unique_ptr<SwrContext, SwrFree> swr_;
    int inChannels_ = 0, inFormat_ = 0, inRate_ = 0;
};

// Sends one packet (nullptr: the end) and converts what the decoder gives back. False to stop.
bool DecodePacket(AVCodecContext* codec, const AVPacket* packet, AVFrame* frame, Converter& out) {
    int sent = avcodec_send_packet(codec, packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return packet != nullptr;  // a damaged packet is passed over
    // One packet may give several frames or none, so frames are taken until the decoder wants more
    // input (EAGAIN) or has been emptied after the null packet (EOF).
    for (;;) {
        int got = avcodec_receive_frame(codec, frame);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return packet != nullptr;
        bool more = out.Add(frame);
        av_frame_unref(frame);
        if (!more) return false;
    }
}

}  // namespace

// Packets go from the container through the decoder to the converter, then both of those are
// drained. Success depends on samples alone, so a sound cut at the limit or broken part way still
// counts.
bool DecodeSoundFile(std::string_view bytes, int rate, size_t maxFrames, std::vector<int16_t>& samples) {
    samples.clear();
    if (rate <= 0 || maxFrames == 0) return false;
    OpenedSound s;
    if (!OpenSound(bytes, s)) return false;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame) return false;
    Converter out(rate, maxFrames, samples);
    bool more = true;
    while (more && av_read_frame(s.format.get(), packet.get()) >= 0) {
        if (packet->stream_index == s.stream) more = DecodePacket(s.codec.get(), packet.get(), frame.get(), out);
        av_packet_unref(packet.get());
    }
    // Decoders may hold frames back until told the input has ended. This is skipped once the
    // converter has refused more.
    if (more) more = DecodePacket(s.codec.get(), nullptr, frame.get(), out);
    if (more) out.Flush();
    return !samples.empty();
}

// The codec and container are checked before anything is decoded, and the inner scope closes that
// first opening before DecodeSoundFile makes its own.
bool IsPlayableOggVorbis(std::string_view bytes) {
    {
        OpenedSound s;
        if (!OpenSound(bytes, s)) return false;
        if (s.codec->codec_id != AV_CODEC_ID_VORBIS) return false;
        // The name is searched rather than compared because FFmpeg format names can be
        // comma-separated lists.
        if (std::strstr(s.format->iformat->name, "ogg") == nullptr) return false;
    }
    std::vector<int16_t> first;
    // A limit of one frame ends the decoding at the first output, so a long tune is not decoded
    // whole.
    return DecodeSoundFile(bytes, 44100, 1, first);
}

// At 44100 this gives 26460000 frames, about 106 MB as 16-bit stereo. A rate of zero or less gives
// 0, which DecodeSoundFile refuses.
size_t MaxVoiceClipFrames(int rate) { return static_cast<size_t>(rate > 0 ? rate : 0) * 600; }
