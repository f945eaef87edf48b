#pragma once

#include "platform/map/map_tile_grid.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

// Tile answers turned into pictures on worker threads of its own. This is the
// one place the maps leave the event loop's thread: a tile is whatever a
// server sent, and a picture that takes long to decode must not freeze the
// app. Only PNG, JPEG and WebP are decoded, each as the format the answer
// names and never another (no format is guessed from the bytes), and nothing
// larger than maxSide pixels on a side. A worker touches only its own copy of
// the bytes; the picture comes back on the decoder's thread.
//
// The work is bounded, not only the size: bytes whose framing says the
// picture is cut short or corrupt, or whose compressed rows are far more than
// the rows can need (map_tile_framing.h), are refused before a pixel is
// decoded; and the reader is fed through a device that refuses every read
// once the decode has taken deadlineMs, which fails it.
class MapTileDecoder : public QObject
{
    Q_OBJECT

public:
    // A 512-pixel tile drawn for a screen of twice the density.
    static constexpr int maxSide = 1024;
    static constexpr int threads = 2;
    // A 1024-pixel tile decodes in some tens of milliseconds.
    static constexpr int deadlineMs = 1000;

    struct Result
    {
        // Null when the answer is no picture that is drawn.
        QImage picture;
        // Why not, for the console.
        QString failure;
    };

    explicit MapTileDecoder(QObject *parent = nullptr);
    // Waits for the decodes running now; those not begun are dropped.
    ~MapTileDecoder() override;

    // The format an answer is decoded as: the one its Content-Type names
    // (image/png, image/jpeg, image/webp); when it names none (no type, or
    // application/octet-stream), the one the address's extension names, else
    // PNG, what tile servers send. Empty: a type no tile is drawn from.
    [[nodiscard]] static QByteArray formatOf(const QByteArray &contentType, const QUrl &url);
    // The picture, in a format the painter and the textures take as it is;
    // none when `data` is no whole picture of `format` within the bound, or
    // when `deadline` passes before it is decoded.
    [[nodiscard]] static Result decode(const QByteArray &data, const QByteArray &format,
                                       QDeadlineTimer deadline = QDeadlineTimer(deadlineMs));

    // Decodes on a worker; decoded() follows unless cancel() comes first.
    void start(const TileId &tile, const QByteArray &data, const QByteArray &format);
    // What was started is never reported.
    void cancel();
    // Started and not yet reported.
    [[nodiscard]] int pending() const { return m_pending; }

Q_SIGNALS:
    // A null picture: the answer was no picture that is drawn, for `failure`.
    void decoded(const TileId &tile, const QImage &picture, const QString &failure);

private:
    QThreadPool m_pool;
    quint64 m_round = 0;
    int m_pending = 0;
};
