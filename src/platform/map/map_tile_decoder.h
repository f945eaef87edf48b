#pragma once

#include "platform/map/map_tile_grid.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <QUrl>

// Tile answers turned into pictures on worker threads of its own. This is the
// one place the maps leave the event loop's thread: a tile is whatever a
// server sent, and a picture that takes long to decode must not freeze the
// app. Only PNG, JPEG and WebP are decoded, each as the format the answer
// names and never another (no format is guessed from the bytes), and nothing
// larger than maxSide pixels on a side. A worker touches only its own copy of
// the bytes; the picture comes back on the decoder's thread.
class MapTileDecoder : public QObject
{
    Q_OBJECT

public:
    // A 512-pixel tile drawn for a screen of twice the density.
    static constexpr int maxSide = 1024;
    static constexpr int threads = 2;

    explicit MapTileDecoder(QObject *parent = nullptr);
    // Waits for the decodes running now; those not begun are dropped.
    ~MapTileDecoder() override;

    // The format an answer is decoded as: the one its Content-Type names
    // (image/png, image/jpeg, image/webp); when it names none (no type, or
    // application/octet-stream), the one the address's extension names, else
    // PNG, what tile servers send. Empty: a type no tile is drawn from.
    [[nodiscard]] static QByteArray formatOf(const QByteArray &contentType, const QUrl &url);
    // The picture, in a format the painter and the textures take as it is;
    // null when `data` is no picture of `format` within the bound.
    [[nodiscard]] static QImage decode(const QByteArray &data, const QByteArray &format);

    // Decodes on a worker; decoded() follows unless cancel() comes first.
    void start(const TileId &tile, const QByteArray &data, const QByteArray &format);
    // What was started is never reported.
    void cancel();
    // Started and not yet reported.
    [[nodiscard]] int pending() const { return m_pending; }

Q_SIGNALS:
    // A null picture: the answer was no picture that is drawn.
    void decoded(const TileId &tile, const QImage &picture);

private:
    QThreadPool m_pool;
    quint64 m_round = 0;
    int m_pending = 0;
};
