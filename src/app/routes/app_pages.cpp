/*
 * Holds the page table as one lazily built static list indexed by Page, and offers lookups by id
 * and by route name into it. resolve turns a Page into its view type name, that view's URL from
 * ComponentFinder, and its transition; install hands this lookup, plus the finder's name-to-URL
 * lookup, to a navigator. openInitialRoute is the one lookup by name: it finds the initial route,
 * runs that entry's binding against the container, and then makes its page the entire stack.
 */
#include "app_pages.h"

#include "app/navigation/component_finder.h"
#include "app/navigation/container.h"

#include "app/modules/account_deletion/bindings/account_deletion_binding.h"
#include "app/modules/arrangement_list/bindings/arrangement_list_binding.h"
#include "app/modules/attendance_record/bindings/attendance_record_binding.h"
#include "app/modules/butler/bindings/butler_binding.h"
#include "app/modules/butler_detail/bindings/butler_detail_binding.h"
#include "app/modules/code_scan/bindings/code_scan_binding.h"
#include "app/modules/code_take/bindings/code_take_binding.h"
#include "app/modules/communities/bindings/communities_binding.h"
#include "app/modules/community_manage/bindings/community_manage_binding.h"
#include "app/modules/correct_location/bindings/correct_location_binding.h"
#include "app/modules/delivery_detail/bindings/delivery_detail_binding.h"
#include "app/modules/dev_env_config/bindings/dev_env_config_binding.h"
#include "app/modules/dispatch_order/bindings/dispath_order_binding.h"
#include "app/modules/dispatcher_select/bindings/dispatcher_select_binding.h"
#include "app/modules/home/bindings/home_binding.h"
#include "app/modules/inreview_page/bindings/inreview_page_binding.h"
#include "app/modules/loader/bindings/loader_binding.h"
#include "app/modules/loader_detail/bindings/loader_detail_binding.h"
#include "app/modules/login/bindings/login_binding.h"
#include "app/modules/main_tab/bindings/main_tab_binding.h"
#include "app/modules/offline_qrcode/bindings/offline_qrcode_binding.h"
#include "app/modules/order_detail/bindings/order_detail_binding.h"
#include "app/modules/order_list_page/bindings/order_list_page_binding.h"
#include "app/modules/order_location_map/bindings/order_location_map_binding.h"
#include "app/modules/ranking_data/bindings/ranking_data_binding.h"
#include "app/modules/real_time_orders/bindings/real_time_orders_binding.h"
#include "app/modules/record_transfer/bindings/record_transfer_binding.h"
#include "app/modules/rider/bindings/rider_binding.h"
#include "app/modules/rider_detail/bindings/rider_detail_binding.h"
#include "app/modules/rider_detail/bindings/rider_detail_with_map_binding.h"
#include "app/modules/search_page/bindings/search_page_binding.h"
#include "app/modules/select_butler/bindings/select_butler_binding.h"
#include "app/modules/setting_page/bindings/setting_page_binding.h"
#include "app/modules/shop_switch/bindings/shop_switch_binding.h"
#include "app/modules/slide_photo/bindings/slide_photo_binding.h"
#include "app/modules/splash_view/bindings/splash_view_binding.h"
#include "app/modules/statistics/bindings/statistics_binding.h"
#include "app/modules/third_vehicle_info/bindings/third_vehicle_info_binding.h"
#include "app/modules/third_vehicle_list/bindings/third_vehicle_list_binding.h"
#include "app/modules/transfer_task_modify/bindings/transfer_task_modify_binding.h"
#include "app/modules/travel_station_select/bindings/travel_station_select_binding.h"
#include "app/modules/vehicle/bindings/vehicle_binding.h"
#include "app/modules/vehicle_control/bindings/vehicle_control_binding.h"
#include "app/modules/vehicle_detail/bindings/vehicle_detail_binding.h"
#include "app/modules/vehicle_location_map/bindings/vehicle_location_map_binding.h"
#include "app/modules/vehicle_password_edit/bindings/vehicle_password_edit_binding.h"
#include "app/modules/vehicle_task_edit/bindings/vehicle_task_edit_binding.h"

using namespace Qt::StringLiterals;

namespace {

// One entry per Page, in its order. A page that is built names its binding;
// nullptr until then.
QList<AppPages::Route> buildRoutes()
{
    // Each brace is one Route: page id, route name, view type name, binding function, and
    // optionally a transition that otherwise defaults to FromRight. route() relies on position i
    // holding the entry whose Page has the integer value i, so adding a Page means adding its line
    // at the same place in this list; a line out of place would make route() hand back another
    // page's entry with no error. Three entries here override the transition to FromBottom.
    return {
        {Page::Home, u"/home"_s, u"HomeView"_s, &HomeBinding::dependencies},
        // Pushed only by the environment page's back arrow, as a dialog-style page: up from the
        // bottom (every other way to it replaces the stack, which slides nothing in).
        {Page::Login, u"/login"_s, u"LoginView"_s, &LoginBinding::dependencies,
         Navigator::Transition::FromBottom},
        {Page::SplashView, u"/splash-view"_s, u"SplashViewView"_s, &SplashViewBinding::dependencies},
        {Page::MainTab, u"/main-tab"_s, u"MainTabView"_s, &MainTabBinding::dependencies},
        {Page::Statistics, u"/statistics"_s, u"StatisticsView"_s, &StatisticsBinding::dependencies},
        {Page::RealTimeOrders, u"/real-time-orders"_s, u"RealTimeOrdersView"_s,
         &RealTimeOrdersBinding::dependencies},
        {Page::DispatchOrder, u"/dispath-order"_s, u"DispatchOrderView"_s,
         &DispathOrderBinding::dependencies},
        {Page::Vehicle, u"/vehicle"_s, u"VehicleView"_s, &VehicleBinding::dependencies},
        {Page::Butler, u"/master"_s, u"ButlerView"_s, &ButlerBinding::dependencies},
        {Page::Rider, u"/ridder"_s, u"RiderView"_s, &RiderBinding::dependencies},
        {Page::OrderListPage, u"/order-list-page"_s, u"OrderListPageView"_s,
         &OrderListPageBinding::dependencies},
        {Page::OrderDetail, u"/order-list-page"_s, u"OrderDetailView"_s, &OrderDetailBinding::dependencies},
        {Page::SettingPage, u"/setting_page"_s, u"SettingPageView"_s, &SettingPageBinding::dependencies},
        {Page::VehicleDetail, u"/vehicle-detail"_s, u"VehicleDetailView"_s,
         &VehicleDetailBinding::dependencies},
        {Page::VehicleLocationMap, u"/vehicle-location-map"_s, u"VehicleLocationMapView"_s,
         &VehicleLocationMapBinding::dependencies},
        {Page::Communities, u"/communities"_s, u"CommunitiesView"_s, &CommunitiesBinding::dependencies},
        {Page::OfflineQrcode, u"/offline-qrcode"_s, u"OfflineQrcodeView"_s,
         &OfflineQrcodeBinding::dependencies},
        {Page::RiderDetail, u"/rider-detail"_s, u"RiderDetailView"_s, &RiderDetailBinding::dependencies},
        {Page::ButlerDetail, u"/butler-detail"_s, u"ButlerDetailView"_s, &ButlerDetailBinding::dependencies},
        {Page::Loader, u"/loader"_s, u"LoaderView"_s, &LoaderBinding::dependencies},
        {Page::LoaderDetail, u"/loader-detail"_s, u"LoaderDetailView"_s, &LoaderDetailBinding::dependencies},
        {Page::CorrectLocation, u"/correct-location"_s, u"CorrectLocationView"_s,
         &CorrectLocationBinding::dependencies},
        {Page::RankingData, u"/ranking-data"_s, u"RankingDataView"_s, &RankingDataBinding::dependencies},
        {Page::ShopSwitch, u"/shop-switch"_s, u"ShopSwitchView"_s, &ShopSwitchBinding::dependencies},
        {Page::SlidePhoto, u"/slide-photo"_s, u"SlidePhotoView"_s, &SlidePhotoBinding::dependencies},
        {Page::SearchPage, u"/search-page"_s, u"SearchPageView"_s, &SearchPageBinding::dependencies},
        {Page::DeliveryDetail, u"/delivery-detail"_s, u"DeliveryDetailView"_s,
         &DeliveryDetailBinding::dependencies},
        {Page::OrderLocationMap, u"/order-location-map"_s, u"OrderLocationMapView"_s,
         &OrderLocationMapBinding::dependencies},
        {Page::RiderDetailWithMap, u"/rider-detail-with-map"_s, u"RiderDetailWithMapView"_s,
         &RiderDetailWithMapBinding::dependencies},
        {Page::CodeScan, u"/code-scan"_s, u"CodeScanView"_s, &CodeScanBinding::dependencies},
        {Page::CommunityManage, u"/community-manage"_s, u"CommunityManageView"_s,
         &CommunityManageBinding::dependencies},
        // A dialog-style page over the login page that a shake opens it from.
        {Page::DevEnvConfig, u"/dev-env-config"_s, u"DevEnvConfigView"_s, &DevEnvConfigBinding::dependencies,
         Navigator::Transition::FromBottom},
        {Page::SelectButler, u"/select-butler"_s, u"SelectButlerView"_s, &SelectButlerBinding::dependencies},
        {Page::CodeTake, u"/code-take"_s, u"CodeTakeView"_s, &CodeTakeBinding::dependencies},
        {Page::RecordTransfer, u"/record-transfer"_s, u"RecordTransferView"_s,
         &RecordTransferBinding::dependencies},
        {Page::TransferTaskModify, u"/transfer-task-modify"_s, u"TransferTaskModifyView"_s,
         &TransferTaskModifyBinding::dependencies},
        {Page::DispatcherSelect, u"/dispatcher-select"_s, u"DispatcherSelectView"_s,
         &DispatcherSelectBinding::dependencies},
        {Page::ArrangementList, u"/arrangement-list"_s, u"ArrangementListView"_s,
         &ArrangementListBinding::dependencies},
        {Page::AttendanceRecord, u"/attendance-record"_s, u"AttendanceRecordView"_s,
         &AttendanceRecordBinding::dependencies},
        {Page::InreviewPage, u"/inreview-page"_s, u"InreviewPageView"_s, &InreviewPageBinding::dependencies},
        {Page::AccountDeletion, u"/account-deletion"_s, u"AccountDeletionView"_s,
         &AccountDeletionBinding::dependencies},
        {Page::ThirdVehicleList, u"/third-vehicle-list"_s, u"ThirdVehicleListView"_s,
         &ThirdVehicleListBinding::dependencies},
        {Page::ThirdVehicleInfo, u"/third-vehicle-info"_s, u"ThirdVehicleInfoView"_s,
         &ThirdVehicleInfoBinding::dependencies},
        {Page::VehicleControl, u"/vehicle-control"_s, u"VehicleControlView"_s,
         &VehicleControlBinding::dependencies},
        {Page::VehicleTaskEdit, u"/vehicle-task-edit"_s, u"VehicleTaskEditView"_s,
         &VehicleTaskEditBinding::dependencies},
        // A picker over the plan it edits: it rises from the bottom.
        {Page::TravelStationSelect, u"/travel-station-select"_s, u"TravelStationSelectView"_s,
         &TravelStationSelectBinding::dependencies, Navigator::Transition::FromBottom},
        {Page::VehiclePasswordEdit, u"/vehicle-password-edit"_s, u"VehiclePasswordEditView"_s,
         &VehiclePasswordEditBinding::dependencies},
    };
}

} // namespace

namespace AppPages {

// Built on the first call and kept until program exit; C++ initializes a function-local static
// exactly once, even if first calls race on several threads.
const QList<Route> &routes()
{
    // Every reference and pointer the functions below hand out points into this table, so callers
    // may keep them for the program's lifetime.
    static const QList<Route> table = buildRoutes();
    return table;
}

const Route &route(Page page)
{
    // The cast assumes the table order described above; QList::at checks the index only in debug
    // builds, so the page must be one the table holds.
    return routes().at(int(page));
}

const Route *find(const QString &name)
{
    // A linear scan in table order with an exact, case-sensitive comparison of route names; when
    // two entries carry the same name, the earlier one is returned and the later one is never
    // reached by name.
    for (const Route &entry : routes()) {
        if (entry.name == name)
            return &entry;
    }
    // No entry has that name; callers must check for nullptr before using the result.
    return nullptr;
}

// Looks the entry up by id, then asks ComponentFinder for the URL of its view type name on every
// call; the URL is not stored in the table, so it reflects what the module provides at the time of
// the call.
Navigator::Resolved resolve(Page page)
{
    const Route &entry = route(page);
    // The three values fill Navigator::Resolved in order: view type name, URL, transition.
    return {entry.view, ComponentFinder::urlFor(entry.view), entry.transition};
}

// Gives the navigator two lookups: resolve for pages opened by their Page id, and
// ComponentFinder::urlFor for views opened by their type name alone.
void install(Navigator &navigator)
{
    // Both are plain function pointers, so nothing is captured and no object here has to outlive
    // the navigator.
    navigator.setPageResolver(&resolve);
    navigator.setViewResolver(&ComponentFinder::urlFor);
}

void openInitialRoute(Navigator &navigator, Container &container)
{
    // initialRoute is a Latin-1 C string, converted before comparing it with the table's route
    // names.
    const Route *entry = find(QString::fromLatin1(initialRoute));
    // When no entry has the initial route's name the function returns without touching the stack
    // or the container.
    if (!entry)
        return;
    // The binding runs before offAll so that whatever it registers in the container is already
    // there when the navigator brings up the page's view.
    if (entry->binding)
        entry->binding(container);
    // Replaces whatever the stack holds with this single page, passing empty arguments and false
    // as the last parameter.
    navigator.offAll(entry->page, {}, false);
}

} // namespace AppPages
