/*
 * Runs the butler detail page. onInit adopts the list's own RiderModel, or a copy built from the
 * argument. That record is handed to StaffConfig, whose change callback redraws the card and the
 * list rows. After the first frame, fetchDetail loads the detail, places the butler's position
 * marker and moves the camera. Only after that does it request the mission plan. applyPlans then
 * draws the route up to the first pick-up, labels its legs, and adds numbered delivery pins and
 * pick-up pins that show the count of stops after them. Tapping an order pin opens that order, and
 * the sheet actions forward to StaffConfig and RoleSwitch.
 */
#include "butler_detail_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/status_list/status_list_model.h"
#include "app/navigation/navigator.h"
#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/staff_requests.h"
#include "app/utils/http_util.h"
#include "app/utils/order_detail_opener.h"
#include "app/utils/marker_images.h"
#include "app/utils/ui_util.h"
#include "app/modules/shared/url_util.h"
#include "app/widgets/theme.h"

#include <QJsonObject>
#include <QMap>

using namespace Qt::StringLiterals;

namespace {

// Both strings are compared with MissionPlan::missionPlanType to tell pick-ups from deliveries.
const QString pick = u"PICK"_s;
const QString delivery = u"DELIVERY"_s;

// A plan needs both coordinates. Without them it adds no route point, no marker and no leg label.
std::optional<LatLng> pointOf(const MissionPlan &plan)
{
    if (!plan.lat || !plan.lon)
        return std::nullopt;
    return LatLng{*plan.lat, *plan.lon};
}

// Returns the index of the first pick-up, or -1 when there is none. The route and the order pins
// stop at this index.
qsizetype firstPick(const QList<MissionPlan> &plans)
{
    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (plans[i].missionPlanType == pick)
            return i;
    }
    return -1;
}

} // namespace

ButlerDetailController::ButlerDetailController(QObject *parent)
    : PageController(parent), m_config(new StaffConfig(this, [this] {
          Q_EMIT butlerChanged();
          Q_EMIT recordChanged();
          // The butler list shows the same record: it redraws.
          RecordRedraw::redrawAll();
      }))
{
    connect(&m_mask, &MapMaskDelay::changed, this, &ButlerDetailController::showMaskChanged);
    // Gives the config the default empty record until onInit supplies the real one.
    m_config->setRecord(m_butler);
}

void ButlerDetailController::onInit(const QVariantMap &arguments)
{
    const QVariant argument = arguments.value(u"butler"_s);
    // The list's own record, so that its row shows what changes here.
    if (auto shared = sharedRecord<RiderModel>(argument))
        m_butler = std::move(shared);
    else
        m_butler = std::make_shared<RiderModel>(recordArgument<RiderModel>(argument).value_or(RiderModel{}));
    // The record was replaced, so the config is pointed at it again. Without this, limit and type
    // changes would edit the discarded default record.
    m_config->setRecord(m_butler);
    Q_EMIT butlerChanged();
}

QVariant ButlerDetailController::userId() const
{
    // A butler without an id is sent as an invalid QVariant in the userId field.
    return m_butler->id ? QVariant(*m_butler->id) : QVariant();
}

void ButlerDetailController::onMapCreated(MapController *controller)
{
    // A null controller, or the one already held, is ignored, so the frame rate and the mask are
    // not set up twice.
    if (!controller || m_mapController == controller)
        return;
    m_mapController = controller;
    m_mapController->setRenderFps(60);
    m_mask.start();
    // A detail that came first still brings the camera to the butler.
    updateCamera();
}

void ButlerDetailController::updateCamera()
{
    // The camera moves only when both the map and the location exist, so whichever arrives second
    // triggers the move.
    if (!m_mapController || !m_location)
        return;
    m_mapController->moveCamera(
        {MarkerImages::cameraTarget(*m_location, UIUtil::devicePixelRatio()), cameraZoom, 0, 0}, true,
        cameraMs);
}

void ButlerDetailController::fetchDetail()
{
    // A new ticket per load. take accepts only the newest load, and the nested plan answer later
    // checks isShown with the same ticket.
    const AnswerTickets::Ticket load = m_tickets.issue(Detail);
    HttpUtil(api()).post(
        QString::fromLatin1(StaffRequests::detailPath), {{u"userId"_s, userId()}}, this,
        [this, load](const HttpUtil::Answer &answer) {
            // A refresh that fails leaves the load before it shown.
            if (!HttpUtil::succeeded(answer) || !m_tickets.take(Detail, load))
                return;
            // The map is cleared only once a current detail has succeeded.
            m_map->clear();
            m_userDetail = UserDetail::fromJson(answer->object());
            Q_EMIT userDetailChanged();
            const std::optional<Location> where = Location::fromArgument(answer->value(u"location"_s));
            // The old location is dropped, so a detail without coordinates leaves no camera
            // target, draws no marker and never requests the plan.
            m_location.reset();
            if (where && where->lat && where->lng)
                m_location = LatLng{*where->lat, *where->lng};
            if (!m_location)
                return;
            // The butler's own pin is centred on the point and titled with the butler's name, or
            // "管家位置" when the name is missing.
            MapMarker self;
            self.id = u"position"_s;
            self.position = *m_location;
            self.iconPath = UIUtil::assetPath(u"assets/public/location_icon.png"_s);
            self.anchorX = 0.5;
            self.anchorY = 0.5;
            self.title = m_butler->name.value_or(u"管家位置"_s);
            // This replaces every marker, and applyPlans later builds on this list.
            m_map->setMarkers({self});
            updateCamera();
            // The plan is requested only after the position marker is placed, so applyPlans always
            // finds that marker first.
            HttpUtil(api()).post(QString::fromLatin1(StaffRequests::missionPlanPath),
                                 {{u"userId"_s, userId()}}, this,
                                 [this, load](const HttpUtil::Answer &plans) {
                                     if (!m_tickets.isShown(Detail, load))
                                         return;
                                     // A failed plan request passes nothing, which leaves
                                     // m_missionPlans as it was before.
                                     applyPlans(HttpUtil::succeeded(plans) ? plans : std::nullopt);
                                 },
                                 {.useLoading = true});
        },
        {.useLoading = true});
}

void ButlerDetailController::applyPlans(const std::optional<HttpAnswer> &answer)
{
    // After the butler's own marker; the lines are drawn in the order of their ids.
    QList<MapMarker> markers = m_map->markers();
    QMap<QString, MapPolyline> polylines;
    if (answer) {
        m_missionPlans = Records::listFrom<MissionPlan>(answer->json(u"missionPlanVOS"_s));
        const qsizetype stop = firstPick(m_missionPlans);
        MapPolyline route;
        route.id = QString::fromLatin1(routeId);
        // The route runs through the plans up to and including the first pick-up, or through all
        // plans when there is none. For [DELIVERY, DELIVERY, PICK, DELIVERY], stop is 2 and the
        // route uses indices 0 to 2.
        for (qsizetype i = 0; i < m_missionPlans.size() && (stop < 0 || i <= stop); ++i) {
            if (const auto at = pointOf(m_missionPlans[i]))
                route.points.append(*at);
        }
        route.width = 7;
        route.color = QColor::fromRgba(0xFF8EB0F5u);
        polylines.insert(route.id, route);
        addMarkers(markers, stop);
    }
    // The first leg joins the butler to the first plan. Its label id "distance:0" cannot clash
    // with addMarkers' labels, which start at 1.
    if (!m_missionPlans.isEmpty() && m_location) {
        const std::optional<LatLng> first = pointOf(m_missionPlans.first());
        if (first) {
            MapPolyline leg;
            leg.id = QString::fromLatin1(firstLegId);
            leg.points = {*m_location, *first};
            leg.width = 7;
            leg.color = Theme::primary();
            polylines.insert(leg.id, leg);
            // The first leg is labelled with the first plan's distance, or 0 when it has none.
            markers.append(MarkerImages::legLabelMarker(u"distance:0"_s, *m_location, *first,
                                                        m_missionPlans.first().distance.value_or(0),
                                                        UIUtil::devicePixelRatio(), 0.5));
        }
    }
    // Both the lines and the markers are replaced as a whole.
    m_map->setPolylines(polylines);
    m_map->setMarkers(std::move(markers));
}

void ButlerDetailController::addMarkers(QList<MapMarker> &markers, qsizetype stop) const
{
    const qreal ratio = UIUtil::devicePixelRatio();
    const qsizetype count = m_missionPlans.size();
    // Deliveries are numbered 1, 2, … in plan order, counting those without coordinates. A plan
    // that is neither a pick-up nor a delivery gets 0.
    int deliveries = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const MissionPlan &p = m_missionPlans[i];
        const bool isDelivery = p.missionPlanType == delivery;
        const int number = isDelivery ? ++deliveries : 0;
        const std::optional<LatLng> at = pointOf(p);
        // Every leg up to the pick-up carries the length of the stop it ends at.
        if (stop >= 0 && i < stop && i + 1 < count) {
            // For stop 2 this adds "distance:1" on the leg 0→1 and "distance:2" on the leg 1→2,
            // each with the distance of the plan it ends at.
            const std::optional<LatLng> next = pointOf(m_missionPlans[i + 1]);
            if (at && next)
                markers.append(MarkerImages::legLabelMarker(u"distance:%1"_s.arg(i + 1), *at, *next,
                                                            m_missionPlans[i + 1].distance.value_or(0),
                                                            ratio));
        }
        // A plan without coordinates gets no pin but has already advanced the delivery count.
        if (!at)
            continue;
        MapMarker m;
        m.position = *at;
        m.anchorX = 0.5;
        m.anchorY = 1.0;
        m.title = p.title.value_or(QString());
        if (p.missionPlanType == pick) {
            // Counts the plans up to the next pick-up or the end. For [PICK, DELIVERY, DELIVERY,
            // PICK, DELIVERY], index 0 gives 2 and index 3 gives 1.
            qsizetype next = count;
            for (qsizetype j = i + 1; j < count; ++j) {
                if (m_missionPlans[j].missionPlanType == pick) {
                    next = j;
                    break;
                }
            }
            const int stops = int(next - i - 1);
            // A "station:" id lacks the order prefix, so tapping a pick-up pin does nothing.
            m.id = u"station:%1"_s.arg(i);
            m.iconPng = MarkerImages::png(
                generateImage(stops, u"assets/public/red_marker_bg.png"_s, 35, ratio, 15, u"单"_s));
            markers.append(m);
        } else if (stop < 0 || i <= stop) {
            // The id has the form "order:<orderId>:<index>". The index keeps ids distinct when an
            // order appears twice, and onMarkerTapped reads the order id back. A missing orderId
            // gives 0, which taps ignore.
            m.id = QString::fromLatin1(orderMarkerPrefix) + QString::number(p.orderId.value_or(0)) + u':' +
                   QString::number(i);
            // The pin's background depends on the plan's scheduleType.
            const QString background = MarkerImages::stopBackground(p.scheduleType);
            m.iconPng = MarkerImages::png(generateImage(number, background, 25, ratio));
            markers.append(m);
        }
    }
}

QString ButlerDetailController::getDistance(qint64 metres)
{
    return MarkerImages::distanceText(metres);
}

QPointF ButlerDetailController::textOrigin(int number, int size, qreal ratio)
{
    // A single digit starts at a quarter of the scaled size; longer numbers start at x 0.2. For
    // number 7, size 25 and ratio 2, the origin is (12.5, 5).
    return {number < 10 ? 0.25 * size * ratio : 0.2, 0.1 * size * ratio};
}

QImage ButlerDetailController::generateImage(int number, const QString &background, int size, qreal ratio,
                                             std::optional<int> fontSize, const QString &unit)
{
    // The background image is loaded at the pin size scaled by the pixel ratio.
    const QImage image = UIUtil::getImage(background, size, ratio);
    // A number with its unit is wider than a digit: it is centred on the pin, not started at a quarter.
    if (!unit.isEmpty())
        return MarkerImages::centredOnBackground(image, size, ratio, QString::number(number) + unit,
                                                 0.1 * size * ratio, fontSize.value_or(14));
    // Without a unit the font size defaults to 14; pin numbers from addMarkers use this path.
    const QPointF origin = textOrigin(number, size, ratio);
    return MarkerImages::numbered(image, size, ratio, QString::number(number), origin, fontSize.value_or(14));
}

QImage ButlerDetailController::distanceImage(qint64 metres, qreal ratio)
{
    return MarkerImages::legLabel(getDistance(metres), ratio);
}

void ButlerDetailController::onMarkerTapped(const QString &markerId)
{
    const QString prefix = QString::fromLatin1(orderMarkerPrefix);
    if (!markerId.startsWith(prefix) || !navigator())
        return;
    // "order:123:4" becomes "123:4" and then "123". Text that does not parse gives 0, and the tap
    // is then ignored.
    const qint64 orderId = markerId.mid(prefix.size()).section(u':', 0, 0).toLongLong();
    if (orderId == 0)
        return;
    OrderDetailOpener::open(api(), navigator(), this, orderId);
}

void ButlerDetailController::callButler()
{
    // Calls only when the url service is set and the butler has a mobile number. A missing name is
    // passed as an empty string.
    if (urlUtil() && m_butler->mobile)
        urlUtil()->callWithNum(m_butler->name.value_or(QString()), *m_butler->mobile);
}

void ButlerDetailController::addMaxTakeCount()
{
    // StaffConfig applies the step, and its change callback refreshes the card and the list rows.
    m_config->stepOrderLimit(+1);
}

void ButlerDetailController::reduceMaxTakeCount()
{
    m_config->stepOrderLimit(-1);
}

void ButlerDetailController::switchUserType()
{
    // Index 1 ("兼职") sets part-time and any other index sets full-time. The QPointer ignores a
    // choice made after the page is gone.
    DialogUtil::showCommonSheet(navigator(), {u"全职"_s, u"兼职"_s}, [self = QPointer(this)](int index) {
        if (self)
            self->m_config->setPartTime(index == 1);
    });
}

void ButlerDetailController::showRoleDrop(QPointF, QSizeF)
{
    // Without an id the role menu is not shown.
    if (m_butler->id)
        m_roleSwitch.showRoleDrop(*m_butler->id, m_butler->name.value_or(QString()));
}

void ButlerDetailController::switchRole(int userType)
{
    // Without an id the switch is not attempted.
    if (m_butler->id)
        m_roleSwitch.switchRole(*m_butler->id, m_butler->name.value_or(QString()), userType);
}

void ButlerDetailController::openCommunities()
{
    // The communities page receives a copy of the record, not the shared one.
    if (navigator())
        navigator()->to(Page::Communities, {{u"butler"_s, QVariant::fromValue(*m_butler)}});
}
