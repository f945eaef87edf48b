/*
 * Builds tel:, store and map-app URLs and opens them through the Launcher, first asking through
 * dialogs on the Navigator. Each dialog callback holds a QPointer to this object and does nothing
 * once it is gone. makePhoneCall is the shared opener for calls and store links, while
 * navigateWith falls back to a "未安装该地图" dialog when a map URL cannot be launched.
 */
#include "app/modules/shared/url_util.h"

#include "app/modules/shared/dialog_util.h"
#include "app/navigation/navigator.h"
#include "app/utils/num_util.h"
#include "platform/launcher/launcher.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QUrl>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUrl, "station.url")

UrlUtil::UrlUtil(Navigator *navigator, Launcher *launcher, QObject *parent)
    : QObject(parent), m_navigator(navigator), m_launcher(launcher)
{}

void UrlUtil::callWithNum(const QString &name, const QString &number)
{
    QPointer<UrlUtil> self(this);
    DialogUtil::showDialog(m_navigator, u"提示"_s,
                           {.content = u"拨打电话给"_s + name, .onConfirm = [self, number] {
                                // The console says nothing of the number: anyone with
                                // the phone and a cable can read it.
                                if (self && !self->makePhoneCall(telUrl(number)))
                                    qCInfo(lcUrl).noquote() << "Could not launch a tel: link";
                            }});
}

bool UrlUtil::isStoreLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"itms-apps"_s || scheme == u"itms-appss"_s)
        return true;
    // Any https link with a host passes, not only the store's.
    return scheme == u"https"_s && !url.host().isEmpty();
}

bool UrlUtil::openStoreLink(const QString &url)
{
    if (!isStoreLink(QUrl(url))) {
        qCWarning(lcUrl).noquote() << "not opening a store link that is not https:" << QUrl(url).scheme();
        return false;
    }
    QString error;
    // Store links reuse makePhoneCall as the common launch path; its error text goes to the
    // console only.
    if (makePhoneCall(url, &error))
        return true;
    qCInfo(lcUrl).noquote() << error;
    return false;
}

void UrlUtil::openNav(double latitude, double longitude)
{
    QPointer<UrlUtil> self(this);
    DialogUtil::showMapSheetWith(m_navigator, [self, latitude, longitude](MapType type) {
        if (self)
            self->navigateWith(type, latitude, longitude);
    });
}

void UrlUtil::navigateWith(MapType type, double latitude, double longitude)
{
    Launcher *platform = m_launcher;
    const QUrl target(navUrl(type, latitude, longitude));
    // canLaunch is asked first, so a missing app leads to the dialog instead of a failed launch.
    if (platform && platform->canLaunch(target) && platform->launch(target))
        return;
    // Both buttons only close the dialog.
    DialogUtil::showDialog(m_navigator, u"提示"_s, {.content = u"未安装该地图"_s});
}

bool UrlUtil::makePhoneCall(const QString &url, QString *error)
{
    Launcher *platform = m_launcher;
    const QUrl target(url);
    // An empty URL, as telUrl returns for a number without digits, fails without reaching the
    // launcher.
    if (!url.isEmpty() && platform && platform->canLaunch(target) && platform->launch(target))
        return true;
    if (error)
        *error = u"Could not launch "_s + url;
    return false;
}

QString UrlUtil::telUrl(const QString &number)
{
    // Only the number itself: it ends at the first pause, wait, extension or
    // "*"/"#" code, since digits joined across one dial a wrong number.
    QString typed = NumDisplayUtil::getPhoneNum(number).trimmed();
    const qsizetype ext = typed.indexOf(u"ext"_s, 0, Qt::CaseInsensitive);
    if (ext >= 0)
        typed.truncate(ext);
    QString digits;
    // For the text "+1 (555) 010-2000,9" the loop keeps "+15550102000" and stops at the comma.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (QStringView(u",;pPwW#*").contains(c))
            break;
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == u'+' && digits.isEmpty() && i == 0)
            digits += c;
    }
    // A lone plus has no digit, so it also yields an empty URL.
    if (digits.isEmpty() || digits == u"+"_s)
        return {};
    return u"tel:"_s + digits;
}

QString UrlUtil::navUrl(MapType type, double latitude, double longitude)
{
    const QString lat = coordinateText(latitude);
    const QString lon = coordinateText(longitude);
    // Any type other than Amap gets the Baidu direction URL.
    if (type == MapType::Amap)
        return u"amapuri://openFeature?featureName=OnRideNavi&rideType=elebike&sourceApplication=brisvane&lat="_s +
               lat + u"&lon="_s + lon + u"&dev=0"_s;
    return u"baidumap://map/direction?destination="_s + lat + u',' + lon +
           u"&coord_type=gcj02&title=aaaaaaa&content=aaaaaaa&mode=riding&src=ios.baidu.openAPIdemo"_s;
}

QString UrlUtil::coordinateText(double degrees)
{
    QString text = QString::number(degrees, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 30 is "30", which becomes "30.0"; 30.5 stays "30.5".
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}
