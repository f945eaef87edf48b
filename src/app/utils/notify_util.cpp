#include "app/utils/notify_util.h"

#include "app/app_context.h"
#include "platform/audio/audio_session.h"

void NotifyUtil::init()
{
    AppContext *context = AppContext::current();
    AudioSession *player = context ? context->audioSession() : nullptr;
    if (!player || player->isOpen())
        return;
    player->open(AudioSession::Category::PlayAndRecord,
                 AudioSession::DefaultToSpeaker | AudioSession::MixWithOthers);
    player->startStream({16000, 1, 16});
}
