/*
 * Stands in for the native channel on the desktop: setLoginInfo packs its pair into one channel
 * call, and invokeMethod stores it and announces the uid.
 */
#include "platform/native_bridge/native_bridge.h"

#include <QDebug>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcBridge, "station.bridge")

NativeBridge::NativeBridge(QObject *parent) : QObject(parent) {}

void NativeBridge::setLoginInfo(const QString &uid, const QString &token)
{
    invokeMethod(u"setLoginInfo"_s, {{u"uid"_s, uid}, {u"token"_s, token}});
}

void NativeBridge::invokeMethod(const QString &method, const QVariantMap &arguments)
{
    // setLoginInfo is the only method understood; anything else is logged and ignored.
    if (method != u"setLoginInfo"_s) {
        qCWarning(lcBridge).noquote() << channelName << "has no method" << method;
        return;
    }
    // A missing key reads as an empty string, so a partial call clears that half of the pair.
    m_uid = arguments.value(u"uid"_s).toString();
    m_token = arguments.value(u"token"_s).toString();
    // Who signed in is the caller's to print (a development build's).
    qCInfo(lcBridge).noquote() << channelName << "setLoginInfo";
    // Only the uid leaves this object through the signal; the token is read through token().
    Q_EMIT loginInfoReceived(m_uid);
}
