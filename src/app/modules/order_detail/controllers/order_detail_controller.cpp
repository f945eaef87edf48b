/*
 * Runs the order detail page. It holds the task, the fetched detail and the page's flags, and
 * leaves rows, actions and goods lines to OrderDetailLayout. onInit takes the task and an optional
 * prefetched detail from the arguments, and fetches only when no detail was handed in. Some
 * actions confirm first, then post a change that closes the page with true on success. Others open
 * another page through the navigator, and some of those report back to close or reload this one.
 */
#include "order_detail_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/order_detail/controllers/order_detail_layout.h"
#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/url_util.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/utils/common_util.h"
#include "app/utils/http_util.h"
#include "app/utils/order_detail_opener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QVariant locationArgument(const std::optional<Location> &location)
{
    // An absent location becomes an invalid QVariant, so the map page still gets the key but with
    // a null value.
    return location ? QVariant::fromValue(*location) : QVariant();
}

} // namespace

OrderDetailController::OrderDetailController(QObject *parent) : PageController(parent) {}

void OrderDetailController::onInit(const QVariantMap &arguments)
{
    // When recordArgument yields nothing, a default TaskModel is used.
    setTaskModel(recordArgument<TaskModel>(arguments.value(u"taskModel"_s)).value_or(TaskModel()));
    m_showRepair = arguments.value(u"showRepair"_s).toBool();
    m_abnormal = arguments.value(u"abnormal"_s).toBool();
    m_cancelThird = arguments.value(u"cancelThird"_s).toBool();
    const std::optional<OrderDetail> prefetched =
        recordArgument<OrderDetail>(arguments.value(u"orderDetail"_s));
    m_detail = prefetched.value_or(OrderDetail());
    // Both signals fire even for an empty detail, so bound rows and goods redraw from the new
    // state before any fetch answers.
    Q_EMIT detailChanged();
    Q_EMIT goodsChanged();
    if (!prefetched)
        getDetailData();
}

void OrderDetailController::setTaskModel(TaskModel task)
{
    // Every change of the task goes through here, so m_card keeps matching m_taskModel.
    m_taskModel = std::move(task);
    m_card = OrderCard::contentOf(m_taskModel);
}

bool OrderDetailController::isBoxOrder() const
{
    return OrderDetailLayout::isBoxOrder(m_taskModel);
}

QList<OrderDetailLayout::Item> OrderDetailController::rows() const
{
    return OrderDetailLayout::rows(m_taskModel, m_detail);
}

QList<OrderDetailLayout::Action> OrderDetailController::actions() const
{
    return OrderDetailLayout::actions(m_taskModel, m_detail, m_cancelThird, m_showRepair, m_abnormal);
}

void OrderDetailController::setGoodsCollapsed(bool collapsed)
{
    if (m_goodsCollapsed == collapsed)
        return;
    m_goodsCollapsed = collapsed;
    Q_EMIT goodsChanged();
}

QList<OrderDetailLayout::GoodsLine> OrderDetailController::goodsLines() const
{
    return OrderDetailLayout::goodsLines(m_detail, m_goodsCollapsed);
}

QString OrderDetailController::goodsToggleText() const
{
    return OrderDetailLayout::goodsToggleText(m_detail, m_goodsCollapsed);
}

void OrderDetailController::getDetailData()
{
    // An order without an id is requested as orderId 0.
    HttpUtil(api()).post(QString::fromLatin1(OrderDetailOpener::path),
                         {{u"orderId"_s, m_taskModel.id.value_or(0)}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             // A failed answer leaves the task and detail as they were.
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             const QJsonObject json = answer->object();
                             // The task and the detail are both rebuilt from the same answer
                             // object.
                             setTaskModel(TaskModel::fromJson(json));
                             m_detail = OrderDetail::fromJson(json);
                             Q_EMIT detailChanged();
                             Q_EMIT goodsChanged();
                         },
                         {.useLoading = true});
}

void OrderDetailController::runAction(OrderDetailOperation::Operation operation)
{
    // CancelThirdAssign, CancelOrder and SelfPickFinish confirm and then post; the other two open
    // pages.
    switch (operation) {
    case OrderDetailOperation::CancelThirdAssign:
        cancelThirdAssign();
        break;
    case OrderDetailOperation::CorrectLocation:
        goCorrectLocationMap();
        break;
    case OrderDetailOperation::DispatchOrder:
        dispatchOrder();
        break;
    case OrderDetailOperation::CancelOrder:
        cancelOrder();
        break;
    case OrderDetailOperation::SelfPickFinish:
        selfPickFinish();
        break;
    }
}

void OrderDetailController::cancelThirdAssign()
{
    confirmThen(u"确认取消分配给第三方?"_s, QString::fromLatin1(cancelExternalPath));
}

void OrderDetailController::cancelOrder()
{
    confirmThen(u"确认取消"_s + m_taskModel.title.value_or(QString()) + u"?"_s,
                QString::fromLatin1(abnormalCancelPath));
}

void OrderDetailController::selfPickFinish()
{
    confirmThen(u"确认商品已经被用户自提?"_s, QString::fromLatin1(selfTakenPath));
}

void OrderDetailController::confirmThen(const QString &question, const QString &path)
{
    DialogUtil::showDialog(navigator(), u"提示"_s,
                           {.content = question, .onConfirm = [self = QPointer(this), path] {
                                if (self)
                                    self->sendChange(path);
                            }});
}

void OrderDetailController::sendChange(const QString &path)
{
    // take fails while a change is in flight, so a second confirmation posts nothing.
    if (!m_changing.take())
        return;
    HttpUtil(api()).post(path, {{u"orderId"_s, m_taskModel.id.value_or(0)}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             // The guard is released before success is checked, so a failed post
                             // allows another try.
                             m_changing.release();
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             toast(u"操作完成"_s);
                             close(true);
                         },
                         {.useLoading = true});
}

void OrderDetailController::dispatchOrder()
{
    if (!navigator())
        return;
    // A dispatch page still registered from before would show its old order.
    if (container())
        container()->remove(u"DispatchOrderController"_s);
    navigator()->to(Page::DispatchOrder, {{u"model"_s, QVariant::fromValue(m_taskModel)}},
                    [self = QPointer(this)](const QVariant &result) {
                        // A true result from the dispatch page closes this page as well, passing
                        // true on.
                        if (self && Navigator::isTrue(result))
                            self->close(true);
                    });
}

void OrderDetailController::goCorrectLocationMap()
{
    // A correction needs a delivery location to start from; without one, nothing opens.
    if (!navigator() || !m_detail.deliveryLocation)
        return;
    navigator()->to(Page::CorrectLocation,
                    {{u"location"_s, QVariant::fromValue(*m_detail.deliveryLocation)},
                     {u"taskModel"_s, QVariant::fromValue(m_taskModel)}},
                    [self = QPointer(this)](const QVariant &result) {
                        // After a correction the detail is fetched again, so the new location
                        // shows.
                        if (self && Navigator::isTrue(result))
                            self->getDetailData();
                    });
}

void OrderDetailController::goLocationMap()
{
    // Only the order location is required; the finished and delivery locations may be null.
    if (!navigator() || !m_detail.orderLocation)
        return;
    navigator()->to(Page::OrderLocationMap,
                    {{u"location"_s, locationArgument(m_detail.orderLocation)},
                     {u"finishedLocation"_s, locationArgument(m_detail.finishedLocation)},
                     {u"finalLocation"_s, locationArgument(m_detail.deliveryLocation)}});
}

void OrderDetailController::goDeliveryLog()
{
    if (navigator())
        navigator()->to(Page::DeliveryDetail, {{u"model"_s, QVariant::fromValue(m_taskModel)}});
}

void OrderDetailController::openPhoto(const QStringList &images, const QString &image)
{
    if (!navigator())
        return;
    // An image not in the list gives indexOf -1, which is clamped to start at 0.
    navigator()->to(Page::SlidePhoto, {{u"images"_s, images},
                                       {u"index"_s, int(std::max<qsizetype>(0, images.indexOf(image)))}});
}

void OrderDetailController::call(const QString &name, const QString &number)
{
    // Nothing is called without a number or the URL helper.
    if (urlUtil() && !number.isEmpty())
        urlUtil()->callWithNum(name, number);
}

void OrderDetailController::copyText(const QString &text)
{
    // Empty text neither touches the clipboard nor shows the toast.
    if (text.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    toast(u"拷贝成功"_s);
}

void OrderDetailController::showContent(const QString &title, const QString &content)
{
    // Shows the text with a single confirm button, because showCancel is off.
    DialogUtil::showDialog(navigator(), title, {.content = content, .showCancel = false});
}
