/*
 * Plays meeting audio through SDL. put copies each buffer into a per-source queue under m_lock,
 * and the SDL audio callback calls mix, which takes the front buffer of every non-empty source and
 * mixes them into one output buffer. start opens a device of the player's own and unpauses it;
 * stop closes it, quits the SDL subsystems and empties the queues. put refuses input while not
 * running and counts each buffer dropped past the source or queue bounds.
 */
#include "playaudioex.h"

#include <QDebug>
#include <SDL.h>
#include <cstdio>
#include <cstring>

namespace {

void audioCallback(void *user, Uint8 *stream, int length)
{
    static_cast<PlayAudioEx *>(user)->mix(stream, length);
}

} // namespace

PlayAudioEx::PlayAudioEx(QObject *parent) : QObject(parent) {}

PlayAudioEx::~PlayAudioEx()
{
    stop();
    qDebug() << "PlayAudioEx::~PlayAudioEx()";
}

bool PlayAudioEx::start()
{
    // m_running is set before opening, so put accepts audio even when the device cannot open; a
    // second start with an open device changes nothing else.
    m_running = true;
    if (m_device)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
        std::printf("Could not initialize SDL - %s\n", SDL_GetError());
        std::fflush(stdout);
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = kChannels;
    wanted.silence = 0;
    wanted.samples = kCallbackFrames;
    wanted.callback = audioCallback;
    wanted.userdata = this;
    // Each player has a device of its own, so two meetings in one process do not
    // take each other's output.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0) {
        qDebug() << "error:" << SDL_GetError();
        // Each successful SDL_InitSubSystem is matched by one SDL_QuitSubSystem, here on failure
        // and in stop when the device closes.
        SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void PlayAudioEx::stop()
{
    m_running = false;
    if (m_device) {
        SDL_CloseAudioDevice(m_device); // waits for a running callback
        m_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
    }
    std::lock_guard<std::mutex> locker(m_lock);
    m_queues.clear();
}

bool PlayAudioEx::put(int source, const uint8_t *data, int length)
{
    if (!m_running.load() || !data || length <= 0)
        return false;
    std::lock_guard<std::mutex> locker(m_lock);
    auto found = m_queues.find(source);
    if (found == m_queues.end()) {
        // A new source is refused once kSourceBound sources have queues; queues are removed only
        // by stop, so a source seen once keeps its slot.
        if (int(m_queues.size()) >= kSourceBound) {
            ++m_dropped;
            return false;
        }
        found = m_queues.emplace(source, std::deque<Buffer>()).first;
    }
    if (int(found->second.size()) > kQueueBound) {
        ++m_dropped;
        return false;
    }
    found->second.emplace_back(data, data + length);
    ++m_accepted[source];
    return true;
}

void PlayAudioEx::mix(uint8_t *stream, int length)
{
    // Silence first, because SDL_MixAudioFormat adds to what stream holds; each source adds at
    // most length bytes, and a shorter buffer leaves the rest as it was.
    std::memset(stream, 0, size_t(length));
    std::lock_guard<std::mutex> locker(m_lock);
    for (auto &entry : m_queues) { // ascending source ids
        if (entry.second.empty())
            continue;
        const Buffer &buffer = entry.second.front();
        SDL_MixAudioFormat(stream, buffer.data(), AUDIO_S16LSB, Uint32(std::min<size_t>(buffer.size(), size_t(length))),
                           SDL_MIX_MAXVOLUME);
        entry.second.pop_front();
    }
}

int PlayAudioEx::queued(int source) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    const auto found = m_queues.find(source);
    return found == m_queues.end() ? 0 : int(found->second.size());
}

qint64 PlayAudioEx::accepted(int source) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    const auto found = m_accepted.find(source);
    return found == m_accepted.end() ? 0 : found->second;
}

int PlayAudioEx::sources() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return int(m_queues.size());
}
