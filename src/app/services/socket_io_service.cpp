#include "app/services/socket_io_service.h"

#include "app/app_context.h"
#include "env.h"

SocketIoService::SocketIoService(QObject *parent) : QObject(parent) {}

SocketIoService::~SocketIoService() = default;

SocketIoService *SocketIoService::create(QQmlEngine *, QJSEngine *)
{
    return AppContext::qmlInstance(&AppContext::socketIoService);
}

void SocketIoService::init() {}

void SocketIoService::startCon(qint64 uid, const QString &token)
{
    Q_UNUSED(uid);
    Q_UNUSED(token);
}

void SocketIoService::reconnect() {}

void SocketIoService::disconnect() {}
