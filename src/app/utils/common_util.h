#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <functional>

class PhotoAlbum;
class QNetworkAccessManager;

// Toasts, the loading overlay, MD5 text and saving a picture. One shared
// instance, built by the composition root; the overlay host in the shell
// draws its state.
class CommonUtil : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY loadingVisibleChanged)
    Q_PROPERTY(bool toastVisible READ toastVisible NOTIFY toastChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
    Q_PROPERTY(Gravity toastGravity READ toastGravity NOTIFY toastChanged)
    // Style the overlay host applies (the overlay draws no box, mask or shadow of its own).
    Q_PROPERTY(qreal loadingRadius READ loadingRadius CONSTANT)
    Q_PROPERTY(qreal loadingAnimationHeight READ loadingAnimationHeight CONSTANT)
    Q_PROPERTY(QString loadingAnimation READ loadingAnimation CONSTANT)

public:
    enum class Gravity { Top, Center, Bottom };
    Q_ENUM(Gravity)

    static constexpr int toastDurationMs = 1000;

    explicit CommonUtil(QObject *parent = nullptr);

    // Where saveNetworkImage downloads and saves pictures.
    void setNetwork(QNetworkAccessManager *network) { m_network = network; }
    void setPhotoAlbum(PhotoAlbum *album) { m_photoAlbum = album; }

    // Shows `text` for a second; a null or empty text shows nothing. A new toast replaces the shown one.
    Q_INVOKABLE void showToast(const QString &text, CommonUtil::Gravity gravity = Gravity::Center);
    // Shows the loading overlay unless it is shown already.
    Q_INVOKABLE void showLoading();
    // Hides the overlay, whoever showed it.
    Q_INVOKABLE void dismissLoading();

    // MD5 of the text's UTF-8 bytes, 32 lower-case hexadecimal digits.
    Q_INVOKABLE static QString generateMd5(const QString &text);

    using SaveDone = std::function<void(bool saved, const QString &error)>;
    // What a saved picture may weigh, and how long its download may stall.
    static constexpr qint64 maxSavedImageBytes = 20 * 1024 * 1024;
    static constexpr int saveTimeoutMs = 30000;
    // Downloads the picture at `url` (http or https only) into the photo
    // album; the toast "保存成功" when saved. A failure goes to `done` and
    // shows nothing.
    void saveNetworkImage(const QString &url, QObject *context, SaveDone done = {});
    Q_INVOKABLE void saveNetworkImage(const QString &url) { saveNetworkImage(url, this, {}); }

    [[nodiscard]] bool loadingVisible() const { return m_loadingVisible; }
    [[nodiscard]] bool toastVisible() const { return m_toastVisible; }
    [[nodiscard]] QString toastText() const { return m_toastText; }
    [[nodiscard]] Gravity toastGravity() const { return m_toastGravity; }
    [[nodiscard]] qreal loadingRadius() const { return 10; }
    [[nodiscard]] qreal loadingAnimationHeight() const { return 60; }
    [[nodiscard]] QString loadingAnimation() const;

Q_SIGNALS:
    void loadingVisibleChanged();
    void toastChanged();
    // Every toast shown, in order (tests and the crash breadcrumbs listen).
    void toastShown(const QString &text, CommonUtil::Gravity gravity);

private:
    void setLoadingVisible(bool visible);

    bool m_loadingVisible = false;
    bool m_toastVisible = false;
    QString m_toastText;
    Gravity m_toastGravity = Gravity::Center;
    QTimer m_toastTimer;
    QNetworkAccessManager *m_network = nullptr;
    PhotoAlbum *m_photoAlbum = nullptr;
};
