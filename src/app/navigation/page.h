#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Every page of the app, in the order of the page table (app_pages.cpp), which
// names each one once: its route name, its view and its binding. C++ opens a
// page by this id (`navigator.to(Page::OrderDetail, ...)`); QML reads the same
// ids as `Page.OrderDetail`.
namespace Pages {
Q_NAMESPACE
QML_NAMED_ELEMENT(Page)

enum class Page {
    Home,
    Login,
    SplashView,
    MainTab,
    Statistics,
    RealTimeOrders,
    DispatchOrder,
    Vehicle,
    Butler,
    Rider,
    OrderListPage,
    OrderDetail,
    SettingPage,
    VehicleDetail,
    VehicleLocationMap,
    Communities,
    OfflineQrcode,
    RiderDetail,
    ButlerDetail,
    Loader,
    LoaderDetail,
    CorrectLocation,
    RankingData,
    ShopSwitch,
    SlidePhoto,
    SearchPage,
    DeliveryDetail,
    OrderLocationMap,
    RiderDetailWithMap,
    CodeScan,
    CommunityManage,
    DevEnvConfig,
    SelectButler,
    CodeTake,
    RecordTransfer,
    TransferTaskModify,
    DispatcherSelect,
    ArrangementList,
    AttendanceRecord,
    InreviewPage,
    AccountDeletion,
    ThirdVehicleList,
    ThirdVehicleInfo,
    VehicleControl,
    VehicleTaskEdit,
    TravelStationSelect,
    VehiclePasswordEdit,
};
Q_ENUM_NS(Page)

} // namespace Pages

using Page = Pages::Page;
