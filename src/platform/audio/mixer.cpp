/*
 * Plays sounds through OpenAL: Mixer owns the device and its context, and a Voice streams one
 * sound through a source and four buffers. The constructor fills the buffers; after that, Update
 * takes back those that were heard, refills them and queues them again, so it has to run before
 * the queue is used up. The mixer must exist first, since OpenAL calls act on the current context.
 */
#include "platform/audio/mixer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/core/engine_log.h"
#include "platform/core/error.h"

namespace tarvex::sound {
namespace {

// A piece lasts a quarter of a second, so a voice's four buffers hold about one second. At 48000
// Hz a piece has 48000 / 4 + 1 = 12001 frames.
constexpr int kPiecesPerSecond = 4;

ALenum FormatOf(const WaveStream& stream) {
  if (stream.Channels() == 1) return stream.BitsPerSample() == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return stream.BitsPerSample() == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

ALint Query(ALuint source, ALenum what) {
  ALint value = 0;
  alGetSourcei(source, what, &value);
  return value;
}

}  // namespace

struct Mixer::Device {
  Device(ALCdevice* opened, const ALCint* attributes)
      : device(opened), context(opened ? alcCreateContext(opened, attributes) : nullptr) {}
  ~Device() {
    // A context must not be current when it is destroyed, and it has to go before its device.
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }

  ALCdevice* device;
  ALCcontext* context;
};

Mixer::Mixer(bool loopback) {
  if (!loopback) {
    m_Device = std::make_unique<Device>(alcOpenDevice(nullptr), nullptr);
    if (!m_Device->context) EngineLog::Warning("No sound device can be opened; sounds play unheard.");
  }
  if (loopback || !m_Device->context) {
    const ALCint format[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, kSampleRate, 0};
    m_Device = std::make_unique<Device>(alcLoopbackOpenDeviceSOFT(nullptr), format);
    m_IsLoopback = true;
  }
  // Made current only now, because replacing m_Device runs the old Device's destructor, which
  // leaves no context current.
  if (!m_Device->context || !alcMakeContextCurrent(m_Device->context)) throw Error("The sound mixer cannot start.");
}

Mixer::~Mixer() = default;

std::span<const float> Mixer::Render(int frames) {
  m_Samples.resize(static_cast<std::size_t>(frames) * 2);
  alcRenderSamplesSOFT(m_Device->device, m_Samples.data(), frames);
  return m_Samples;
}

Voice::Voice(WaveStream stream, bool loop)
    : m_Stream(std::move(stream)),
      m_Loop(loop),
      m_Piece(m_Stream.FrameSize() * static_cast<std::size_t>(m_Stream.SampleRate() / kPiecesPerSecond + 1)) {
  alGetError();
  alGenSources(1, &m_Source);
  if (alGetError() != AL_NO_ERROR) throw Error("Too many sounds are playing.");
  alGenBuffers(static_cast<ALsizei>(m_Buffers.size()), m_Buffers.data());
  for (const ALuint buffer : m_Buffers) QueueNext(buffer);
}

Voice::~Voice() {
  // The source goes first, since OpenAL refuses to delete buffers that are still queued on one.
  alDeleteSources(1, &m_Source);
  alDeleteBuffers(static_cast<ALsizei>(m_Buffers.size()), m_Buffers.data());
}

void Voice::QueueNext(unsigned buffer) {
  std::size_t size = m_Stream.Read(m_Piece);
  // A looped sound shorter than a piece is repeated within it: 400 bytes fill a piece of 1000 as
  // 400, 400 and 200, and the next piece goes on from byte 200. The break ends the loop for a
  // sound without samples.
  while (m_Loop && size < m_Piece.size()) {
    m_Stream.Rewind();
    const std::size_t more = m_Stream.Read(std::span(m_Piece).subspan(size));
    if (more == 0) break;
    size += more;
  }
  if (size == 0) return;
  alBufferData(buffer, FormatOf(m_Stream), m_Piece.data(), static_cast<ALsizei>(size), m_Stream.SampleRate());
  alSourceQueueBuffers(m_Source, 1, &buffer);
}

void Voice::Refill() {
  for (ALint done = Query(m_Source, AL_BUFFERS_PROCESSED); done > 0; --done) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_Source, 1, &buffer);
    QueueNext(buffer);
  }
}

bool Voice::Update(float gain, bool paused) {
  // Read first: a source that stops during the refill still holds heard pieces, and starting it would repeat them.
  const ALint state = Query(m_Source, AL_SOURCE_STATE);
  Refill();
  if (Query(m_Source, AL_BUFFERS_QUEUED) == 0) return false;

  alSourcef(m_Source, AL_GAIN, gain);
  if (paused && state == AL_PLAYING) alSourcePause(m_Source);
  // A source that ran dry counts all that is queued as heard, until it is rewound.
  if (paused && state == AL_STOPPED) alSourceRewind(m_Source);
  // Covers the first start, the end of a pause and a source that ran dry before the refill.
  if (!paused && state != AL_PLAYING) alSourcePlay(m_Source);
  return true;
}

}  // namespace tarvex::sound
