/*
 * Keeps the state the overlay host draws: a toast that a single-shot timer hides one second after
 * it was shown, and a loading flag announced only when it changes. It also hashes text and
 * downloads a picture into the photo album, tying the reply and the callback to a caller-given
 * owner so both end with it.
 */
#include "app/utils/common_util.h"

#include "platform/device/photo_album.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCommon, "station.common")

CommonUtil::CommonUtil(QObject *parent) : QObject(parent)
{
    // showToast restarts this single-shot timer, so a new toast gets its full second and the
    // earlier timeout never hides it early.
    m_toastTimer.setSingleShot(true);
    m_toastTimer.setInterval(toastDurationMs);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] {
        m_toastVisible = false;
        Q_EMIT toastChanged();
    });
}

QString CommonUtil::loadingAnimation() const
{
    return u"qrc:/qt/qml/Station/app/assets/public/loading.json"_s;
}

void CommonUtil::showToast(const QString &text, Gravity gravity)
{
    if (text.isEmpty())
        return;
    m_toastText = text;
    m_toastGravity = gravity;
    m_toastVisible = true;
    m_toastTimer.start();
    Q_EMIT toastChanged();
    Q_EMIT toastShown(text, gravity);
}

void CommonUtil::showLoading()
{
    setLoadingVisible(true);
}

void CommonUtil::dismissLoading()
{
    setLoadingVisible(false);
}

void CommonUtil::setLoadingVisible(bool visible)
{
    // Equal values return early, so repeated showLoading calls emit nothing; there is no count of
    // callers.
    if (m_loadingVisible == visible)
        return;
    m_loadingVisible = visible;
    Q_EMIT loadingVisibleChanged();
}

QString CommonUtil::generateMd5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

void CommonUtil::saveNetworkImage(const QString &url, QObject *context, SaveDone done)
{
    QNetworkAccessManager *network = m_network;
    QPointer<PhotoAlbum> album = m_photoAlbum;
    // Without a context the service itself owns the download; the QPointer lets finish() skip
    // `done` once the owner is destroyed, while a failure is still logged.
    QPointer<QObject> owner = context ? context : this;
    auto finish = [owner, done](bool saved, const QString &error) {
        if (!saved)
            qCWarning(lcCommon).noquote() << "saving the picture failed:" << error;
        if (owner && done)
            done(saved, error);
    };
    const QUrl source(url);
    const bool web = source.scheme() == u"https"_s || source.scheme() == u"http"_s;
    if (!network || !album || !web || source.host().isEmpty()) {
        finish(false, !network || !album ? u"no photo album"_s : u"invalid picture address"_s);
        return;
    }

    // A picture address may be on any host: no session headers here.
    QNetworkRequest request(source);
    request.setTransferTimeout(saveTimeoutMs);
    QNetworkReply *reply = network->get(request);
    reply->setParent(owner ? owner.data() : this); // dies (and aborts) with its owner
    // A picture bigger than any photo is not one: stop reading it.
    auto tooBig = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooBig](qint64 received, qint64 total) {
        // Checks both the announced total and the bytes so far, so a server that sends no length
        // is still cut off past 20 MiB.
        if (!*tooBig && (received > maxSavedImageBytes || total > maxSavedImageBytes)) {
            *tooBig = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, owner ? owner.data() : this,
            [this, reply, album, finish, tooBig] {
                reply->deleteLater();
                if (*tooBig) {
                    finish(false, u"the picture is larger than %1 bytes"_s.arg(maxSavedImageBytes));
                    return;
                }
                if (reply->error() != QNetworkReply::NoError) {
                    finish(false, reply->errorString());
                    return;
                }
                QString error;
                if (!album || !album->saveImage(reply->readAll(), &error)) {
                    finish(false, album ? error : u"no photo album"_s);
                    return;
                }
                showToast(u"保存成功"_s);
                finish(true, {});
            });
}
