#pragma once

class AudioSession;

// The app's sound player: its audio session is opened once at start and stays
// open for the life of the process.
class NotifyUtil
{
public:
    // Opens the session (play and record, speaker, other apps keep playing)
    // and starts the stream player: 16-bit PCM, mono, 16 kHz. Returns at once.
    static void init(AudioSession *player);
};
