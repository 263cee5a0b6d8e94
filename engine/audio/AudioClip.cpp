#include "engine/audio/AudioClip.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/reflect/ContentError.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine
{

namespace
{

std::atomic<std::uint64_t> NextSerial{1};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw ContentError(file.string() + ": cannot be read (no such file)");
    std::vector<std::uint8_t> bytes;
    try
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw ContentError(file.string() + ": cannot be read");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    catch (const std::ios_base::failure& e)
    {
        // The stream library reports some read faults by throwing rather than through its state.
        throw ContentError(file.string() + ": cannot be read (" + e.what() + ")");
    }
    return bytes;
}

// Decoding is the whole load; it may run ahead on another thread (DecodeAhead). A clip's serial
// is then drawn there, in another order than a plain load would: it only has to be unique.
struct DecodedClip
{
    std::unique_ptr<AudioClip> Clip;
};

DecodeAhead::Result DecodeClip(const std::filesystem::path& file)
{
    return std::make_shared<DecodedClip>(DecodedClip{AudioClip::FromFile(file)});
}

std::unique_ptr<Asset> BuildClip(const std::filesystem::path&, DecodeAhead::Result decoded, AssetDatabase&)
{
    return std::move(std::static_pointer_cast<DecodedClip>(decoded)->Clip);
}

const bool Registered = []
{
    AssetDatabase::RegisterLoader(".wav", &DecodeClip, &BuildClip);
    AssetDatabase::RegisterLoader(".ogg", &DecodeClip, &BuildClip);
    return true;
}();

} // namespace

AudioClip::AudioClip(int channels, int sampleRate, std::vector<std::int16_t> samples)
    : m_Channels(channels), m_SampleRate(sampleRate), m_Samples(std::move(samples)), m_Serial(NextSerial++)
{
    if (channels < 1 || sampleRate < 1)
        throw std::invalid_argument("AudioClip needs at least one channel and a positive sample rate");
    // A partial last frame would make every device disagree on the length; drop it.
    m_Samples.resize(m_Samples.size() - m_Samples.size() % static_cast<std::size_t>(channels));
}

AudioClip::~AudioClip()
{
    AudioDevice::ReleaseClip(*this);
}

float AudioClip::Length() const
{
    return static_cast<float>(static_cast<double>(FrameCount()) / static_cast<double>(m_SampleRate));
}

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".wav" && extension != ".ogg")
        throw ContentError(file.string() + ": not a sound file (expected .wav or .ogg)");
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    if (extension == ".wav") return AudioDecoder::DecodeWav(bytes, file.string());
    return AudioDecoder::DecodeOggVorbis(bytes, file.string());
}

} // namespace engine
