#pragma once

#include "app/modules/shared/page_controller.h"

#include <QStringList>

// The full-screen photo viewer: the photos of the "images" argument, starting
// at "index", and saving the photo on screen to the photo album.
class SlidePhotoController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList images READ images NOTIFY imagesChanged)
    Q_PROPERTY(int initialIndex READ initialIndex NOTIFY imagesChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)

public:
    explicit SlidePhotoController(QObject *parent = nullptr);

    [[nodiscard]] QStringList images() const { return m_images; }
    // The first page shown: "index" clamped into the list.
    [[nodiscard]] int initialIndex() const { return m_initialIndex; }
    [[nodiscard]] int index() const { return m_index; }
    void setIndex(int index);

    // Whether the photo on screen can be saved (an http(s) address).
    Q_INVOKABLE bool canSave() const;
    // Saves the photo on screen; false when there is none to save.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void imagesChanged();
    void indexChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    QStringList m_images;
    int m_initialIndex = 0;
    int m_index = 0;
};
