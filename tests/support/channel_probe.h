/*
 * Snapshots the options of the service's current socket: whether one exists, its URL, and its uid
 * and token extra headers. With no socket, every field keeps its default.
 */
#pragma once

#include "app/services/socket_io_service.h"

#include <QString>
#include <QUrl>

// What the live channel was last opened with, read from its current socket.
struct ChannelProbe
{
    bool opened = false;
    QUrl url;
    QString uid;
    QString token;

    static ChannelProbe of(const SocketIoService &service)
    {
        ChannelProbe probe;
        const SocketIoClient *socket = service.socket();
        if (!socket)
            return probe;
        probe.opened = true;
        probe.url = socket->options().url;
        // Names are compared exactly; a later duplicate header overwrites an earlier one, and
        // other headers are ignored.
        for (const auto &header : socket->options().extraHeaders) {
            if (header.first == "uid")
                probe.uid = QString::fromUtf8(header.second);
            else if (header.first == "token")
                probe.token = QString::fromUtf8(header.second);
        }
        return probe;
    }
};
