/*
 * Records the requested session category, options and stream format, and nothing more.
 */
#include "platform/audio/audio_session.h"

AudioSession::AudioSession(QObject *parent) : QObject(parent) {}

void AudioSession::open(Category category, Options options)
{
    m_open = true;
    m_category = category;
    m_options = options;
}

void AudioSession::startStream(const StreamFormat &format)
{
    m_stream = format;
}
