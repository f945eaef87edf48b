#include "app_pages.h"

#include "container.h"

#include "app/modules/account_deletion/bindings/account_deletion_binding.h"
#include "app/modules/butler/bindings/butler_binding.h"
#include "app/modules/dev_env_config/bindings/dev_env_config_binding.h"
#include "app/modules/home/bindings/home_binding.h"
#include "app/modules/inreview_page/bindings/inreview_page_binding.h"
#include "app/modules/loader/bindings/loader_binding.h"
#include "app/modules/login/bindings/login_binding.h"
#include "app/modules/main_tab/bindings/main_tab_binding.h"
#include "app/modules/ranking_data/bindings/ranking_data_binding.h"
#include "app/modules/rider/bindings/rider_binding.h"
#include "app/modules/setting_page/bindings/setting_page_binding.h"
#include "app/modules/shop_switch/bindings/shop_switch_binding.h"
#include "app/modules/slide_photo/bindings/slide_photo_binding.h"
#include "app/modules/splash_view/bindings/splash_view_binding.h"
#include "app/modules/statistics/bindings/statistics_binding.h"
#include "app/modules/vehicle/bindings/vehicle_binding.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

// Each page adds its entry here, in the table's order.
namespace {

QList<AppPages::Route> buildRoutes()
{
    return {
        {u"/home"_s, u"HomeView"_s, &HomeBinding::dependencies},
        {u"/login"_s, u"LoginView"_s, &LoginBinding::dependencies},
        // The splash page registers a new controller of its own when it is built.
        {u"/splash-view"_s, u"SplashViewView"_s, &SplashViewBinding::dependencies},
        {u"/main-tab"_s, u"MainTabView"_s, &MainTabBinding::dependencies},
        {u"/statistics"_s, u"StatisticsView"_s, &StatisticsBinding::dependencies},
        {u"/vehicle"_s, u"VehicleView"_s, &VehicleBinding::dependencies},
        {u"/master"_s, u"ButlerView"_s, &ButlerBinding::dependencies},
        {u"/ridder"_s, u"RiderView"_s, &RiderBinding::dependencies},
        {u"/setting_page"_s, u"SettingPageView"_s, &SettingPageBinding::dependencies},
        {u"/loader"_s, u"LoaderView"_s, &LoaderBinding::dependencies},
        {u"/ranking-data"_s, u"RankingDataView"_s, &RankingDataBinding::dependencies},
        {u"/shop-switch"_s, u"ShopSwitchView"_s, &ShopSwitchBinding::dependencies},
        {u"/slide-photo"_s, u"SlidePhotoView"_s, &SlidePhotoBinding::dependencies},
        {u"/dev-env-config"_s, u"DevEnvConfigView"_s, &DevEnvConfigBinding::dependencies},
        {u"/inreview-page"_s, u"InreviewPageView"_s, &InreviewPageBinding::dependencies},
        {u"/account-deletion"_s, u"AccountDeletionView"_s, &AccountDeletionBinding::dependencies},
    };
}

QHash<QString, QUrl> scanComponents()
{
    QHash<QString, QUrl> components;
    QDirIterator it(u":/qt/qml/Station"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        components.insert(QFileInfo(path).completeBaseName(), QUrl(u"qrc"_s + path));
    }
    return components;
}

} // namespace

namespace AppPages {

const QList<Route> &routes()
{
    static const QList<Route> table = buildRoutes();
    return table;
}

const Route *find(const QString &name)
{
    for (const Route &route : routes()) {
        if (route.name == name)
            return &route;
    }
    return nullptr;
}

QUrl urlFor(const QString &view)
{
    static const QHash<QString, QUrl> components = scanComponents();
    return components.value(view);
}

Navigator::Resolver resolver()
{
    return [](const QString &page) { return urlFor(page); };
}

void openInitialRoute(Navigator &navigator, Container &container)
{
    const Route *route = find(QString::fromLatin1(initialRoute));
    if (!route)
        return;
    if (route->binding)
        route->binding(container);
    navigator.offAll(route->view, {}, false);
}

} // namespace AppPages
