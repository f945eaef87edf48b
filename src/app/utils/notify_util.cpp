/*
 * Opens the audio session and starts its stream, once: a null or already open session is left
 * untouched.
 */
#include "app/utils/notify_util.h"

#include "platform/audio/audio_session.h"

void NotifyUtil::init(AudioSession *player)
{
    if (!player || player->isOpen())
        return;
    player->open(AudioSession::Category::PlayAndRecord,
                 AudioSession::DefaultToSpeaker | AudioSession::MixWithOthers);
    player->startStream({16000, 1, 16});
}
