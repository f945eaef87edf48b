#pragma once

#include "app/utils/http_util.h"

#include <QElapsedTimer>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class ApiClient;
class CommonUtil;
class QNetworkAccessManager;
class QNetworkReply;

// One request in flight, as HttpUtil built it. Belongs to the caller's context object, so it is
// aborted (and its callback dropped) when the caller goes away first; it deletes itself once its
// callback has run.
class HttpCall : public QObject
{
public:
    struct Setup
    {
        bool isGet = false;
        QNetworkRequest request;
        QByteArray body;
        QString printedUrl;
        QString printedFields;
        // Development builds print fields and answers; production builds
        // print the path, the status and the time.
        bool printsContent = false;
        bool useLoading = false;
        bool fromApiHost = false;
        // The session token the request went out with, if any.
        QString sentToken;
        int connectTimeoutMs = 0;
        int receiveTimeoutMs = 0;
        int deadlineMs = 0;
    };

    HttpCall(ApiClient *api, Setup setup, HttpUtil::Callback done, QObject *owner);
    ~HttpCall() override;

    // Sends the request through `network`; without a network (the phone's, or a manager) it fails
    // from the event loop, as a sent request would.
    void start(QNetworkAccessManager *network);

private:
    // Whether the request went out with the token of the user signed in now.
    [[nodiscard]] bool isCurrentSession() const;
    void restartReceive();
    void timeOut(HttpUtil::ErrorKind kind);
    void finished();
    // The error step, then the caller's handling of a transport failure.
    void fail(HttpUtil::ErrorKind kind, const QString &text);
    void deliver(const HttpUtil::Answer &answer);
    // A production build's one line of a request: nothing it sent or got back.
    void printSummary(const QString &status) const;
    // A transport error text names the URL: keep its query (codes, ids) out of the console.
    [[nodiscard]] QString printable(QString text) const;

    QPointer<ApiClient> m_api;
    QPointer<CommonUtil> m_common;
    Setup m_setup;
    HttpUtil::Callback m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    QTimer m_deadline;
    QElapsedTimer m_elapsed;
    std::optional<HttpUtil::ErrorKind> m_timedOut;
    bool m_tooLarge = false;
    int m_httpStatus = 0;
};
