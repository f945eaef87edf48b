#include "app/app_context.h"
#include "app/utils/notify_util.h"
#include "platform/audio/audio_session.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QTest>

class TstNotifyUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensTheSessionOnce();
};

void TstNotifyUtil::opensTheSessionOnce()
{
    NotifyUtil::init(nullptr); // no session layer: nothing to open, nothing breaks

    AudioSession session;
    NotifyUtil::init(&session);
    QVERIFY(session.isOpen());
    QCOMPARE(session.category(), AudioSession::Category::PlayAndRecord);
    QCOMPARE(session.options(), AudioSession::DefaultToSpeaker | AudioSession::MixWithOthers);
    const AudioSession::StreamFormat pcm16Mono16k{16000, 1, 16};
    QCOMPARE(session.stream(), pcm16Mono16k);

    // It stays as it is for the life of the process.
    session.open(AudioSession::Category::Playback, {});
    NotifyUtil::init(&session);
    QCOMPARE(session.category(), AudioSession::Category::Playback);
}

STATION_TEST_MAIN(TstNotifyUtil)
#include "tst_notify_util.moc"
