#pragma once

#include "platform/map/map_tile_grid.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QtHttpServer/QAbstractHttpServer>

#include <functional>
#include <memory>
#include <optional>

// A raster tile server inside the test process, on 127.0.0.1 (a free port):
// GET /tiles/{z}/{x}/{y}.png answers with what its script says, the picture
// from its painter by default (256 by 256, white, as image/png). It records
// every request with its headers and counts the requests it holds at once,
// and the bytes of the huge bodies it sent.
class TileServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        // Held open, never answered.
        bool never = false;
        // The body in place of the painter's picture (a 200 only).
        std::optional<QByteArray> body;
        // The Content-Type in place of image/png (a 200 only); empty: none.
        std::optional<QByteArray> contentType;
        // An answer of `status` whose body is this many bytes, sent in chunks
        // as the client reads them; with the length declared only the headers
        // go out and the body is held, without it the body ends with the
        // connection.
        qint64 hugeBytes = 0;
        bool hugeDeclared = false;

        static Answer after(int ms)
        {
            Answer answer;
            answer.delayMs = ms;
            return answer;
        }
        static Answer held()
        {
            Answer answer;
            answer.never = true;
            return answer;
        }
        static Answer with(QList<QPair<QByteArray, QByteArray>> headers, int status = 200)
        {
            Answer answer;
            answer.status = status;
            answer.headers = std::move(headers);
            return answer;
        }
        static Answer typed(QByteArray body, QByteArray contentType)
        {
            Answer answer;
            answer.body = std::move(body);
            answer.contentType = std::move(contentType);
            return answer;
        }
        static Answer huge(qint64 bytes, bool declared, int status = 200)
        {
            Answer answer;
            answer.status = status;
            answer.hugeBytes = bytes;
            answer.hugeDeclared = declared;
            return answer;
        }
    };
    // The answer to the `attempt`th request (from 1) for a tile.
    using Script = std::function<Answer(const TileId &tile, int attempt)>;
    using Painter = std::function<QImage(const TileId &tile)>;

    struct Request
    {
        TileId tile;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        qint64 atMs = 0;
    };

    explicit TileServer(QObject *parent = nullptr);
    ~TileServer() override;

    [[nodiscard]] QString urlTemplate() const;
    void setScript(Script script) { m_script = std::move(script); }
    void setPainter(Painter painter) { m_painter = std::move(painter); }

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] int count(const TileId &tile) const;
    // Requests held and not answered, now and at most; held ones whose client went away.
    [[nodiscard]] int open() const;
    [[nodiscard]] int mostOpen() const { return m_mostOpen; }
    [[nodiscard]] int cutOff() const { return m_cutOff; }
    // Body bytes of huge answers written so far.
    [[nodiscard]] qint64 hugeBytesSent() const { return m_hugeSent; }
    // Answers every held request now.
    void release();

    [[nodiscard]] static QByteArray png(const QImage &picture);
    [[nodiscard]] static QImage blank(QRgb colour = 0xFFFFFFFFu);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Pending;
    void respond(const std::shared_ptr<Pending> &pending);
    void sendHuge(const std::shared_ptr<Pending> &pending);
    void countOpen();

    quint16 m_port = 0;
    Script m_script;
    Painter m_painter;
    QList<Request> m_requests;
    QList<std::shared_ptr<Pending>> m_pending;
    QElapsedTimer m_clock;
    int m_mostOpen = 0;
    int m_cutOff = 0;
    qint64 m_hugeSent = 0;
};
