#pragma once

#include <QObject>

#include <optional>

// The app's audio session and its one stream player. A phone routes and mixes
// audio by session category; the desktop has no such session, so here the
// calls only record what was asked for.
class AudioSession : public QObject
{
    Q_OBJECT

public:
    enum class Category { Ambient, Playback, PlayAndRecord };
    Q_ENUM(Category)
    enum Option { DefaultToSpeaker = 0x1, MixWithOthers = 0x2 };
    Q_DECLARE_FLAGS(Options, Option)

    // Linear PCM.
    struct StreamFormat
    {
        int sampleRate = 0;
        int channels = 0;
        int bitsPerSample = 0;
        friend bool operator==(const StreamFormat &, const StreamFormat &) = default;
    };

    explicit AudioSession(QObject *parent = nullptr);

    void open(Category category, Options options);
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] Category category() const { return m_category; }
    [[nodiscard]] Options options() const { return m_options; }

    // Starts the stream player; it stays open (and silent) until the process ends.
    void startStream(const StreamFormat &format);
    [[nodiscard]] std::optional<StreamFormat> stream() const { return m_stream; }

private:
    bool m_open = false;
    Category m_category = Category::Ambient;
    Options m_options;
    std::optional<StreamFormat> m_stream;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AudioSession::Options)
