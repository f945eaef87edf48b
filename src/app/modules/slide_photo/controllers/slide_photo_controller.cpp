/*
 * Reads the viewer's photo list and start index from the page arguments, keeps the index on screen
 * inside the list, and offers saving only for a photo whose address is an http or https URL with a
 * host. Saving hands the current address to the common utility and reports whether it was passed
 * on.
 */
#include "slide_photo_controller.h"

#include "app/utils/common_util.h"

#include <QUrl>

using namespace Qt::StringLiterals;

SlidePhotoController::SlidePhotoController(QObject *parent) : PageController(parent) {}

void SlidePhotoController::onInit(const QVariantMap &arguments)
{
    m_images.clear();
    for (const QVariant &image : arguments.value(u"images"_s).toList())
        m_images.append(image.toString());
    const int requested = arguments.value(u"index"_s).toInt();
    // A missing index reads as 0. With 3 images, a requested 7 becomes 2 and -1 becomes 0. An
    // empty list gives 0.
    m_initialIndex = m_images.isEmpty() ? 0 : qBound(0, requested, int(m_images.size()) - 1);
    m_index = m_initialIndex;
    Q_EMIT imagesChanged();
    Q_EMIT indexChanged();
}

void SlidePhotoController::setIndex(int index)
{
    // Out-of-range indexes are ignored rather than clamped. Setting the current index again emits
    // nothing.
    if (m_images.isEmpty() || index < 0 || index >= m_images.size() || index == m_index)
        return;
    m_index = index;
    Q_EMIT indexChanged();
}

bool SlidePhotoController::canSave() const
{
    if (m_index < 0 || m_index >= m_images.size())
        return false;
    const QUrl url(m_images.at(m_index));
    return url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s) &&
           !url.host().isEmpty();
}

bool SlidePhotoController::save()
{
    CommonUtil *common = commonUtil();
    if (!canSave() || !common)
        return false;
    common->saveNetworkImage(m_images.at(m_index), this, {});
    return true;
}
