#pragma once

#include "app/data/models/order_detail.h"
#include "app/data/models/task_model.h"
#include "app/modules/order_detail/controllers/order_detail_layout.h"
#include "app/modules/shared/page_controller.h"
#include "app/widgets/order_card.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

class UrlUtil;

// One order in full, with the actions its state allows. Arguments:
// "taskModel" (required), "showRepair", "abnormal", "cancelThird" (false when
// absent) and "orderDetail" (a detail the opener already has: nothing is loaded).
// An action that changes the order closes the page with true.
class OrderDetailController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // Calls the receiver and the people of the delivery steps.
    Q_PROPERTY(UrlUtil *urlUtil READ urlUtil WRITE setUrlUtil NOTIFY servicesChanged)
    // What the order's card shows.
    Q_PROPERTY(OrderCardContent card READ card NOTIFY detailChanged)
    Q_PROPERTY(bool boxOrder READ isBoxOrder NOTIFY detailChanged)
    Q_PROPERTY(QList<OrderDetailLayout::Item> rows READ rows NOTIFY detailChanged)
    Q_PROPERTY(QList<OrderDetailLayout::Action> actions READ actions NOTIFY detailChanged)
    Q_PROPERTY(bool goodsCollapsed READ goodsCollapsed WRITE setGoodsCollapsed NOTIFY goodsChanged)
    Q_PROPERTY(QList<OrderDetailLayout::GoodsLine> goodsLines READ goodsLines NOTIFY goodsChanged)
    Q_PROPERTY(QString goodsToggleText READ goodsToggleText NOTIFY goodsChanged)

public:
    static constexpr auto cancelExternalPath = "/order/cancel_external";
    static constexpr auto abnormalCancelPath = "/order/abnormal_cancel";
    static constexpr auto selfTakenPath = "/order/self_taken";

    explicit OrderDetailController(QObject *parent = nullptr);

    [[nodiscard]] const TaskModel &taskModel() const { return m_taskModel; }
    [[nodiscard]] const OrderDetail &detail() const { return m_detail; }
    [[nodiscard]] bool showRepair() const { return m_showRepair; }
    [[nodiscard]] bool abnormal() const { return m_abnormal; }
    [[nodiscard]] bool cancelThird() const { return m_cancelThird; }

    [[nodiscard]] const OrderCardContent &card() const { return m_card; }
    [[nodiscard]] bool isBoxOrder() const;
    [[nodiscard]] QList<OrderDetailLayout::Item> rows() const;
    [[nodiscard]] QList<OrderDetailLayout::Action> actions() const;
    [[nodiscard]] bool goodsCollapsed() const { return m_goodsCollapsed; }
    void setGoodsCollapsed(bool collapsed);
    [[nodiscard]] QList<OrderDetailLayout::GoodsLine> goodsLines() const;
    [[nodiscard]] QString goodsToggleText() const;

    Q_INVOKABLE void getDetailData();
    // Runs the operation of a button of `actions`.
    Q_INVOKABLE void runAction(OrderDetailOperation::Operation operation);
    Q_INVOKABLE void cancelThirdAssign();
    Q_INVOKABLE void goCorrectLocationMap();
    Q_INVOKABLE void dispatchOrder();
    Q_INVOKABLE void cancelOrder();
    Q_INVOKABLE void selfPickFinish();
    Q_INVOKABLE void goLocationMap();
    Q_INVOKABLE void goDeliveryLog();
    Q_INVOKABLE void toggleGoods() { setGoodsCollapsed(!m_goodsCollapsed); }
    // The viewer on `images`, at the first entry equal to `image`.
    Q_INVOKABLE void openPhoto(const QStringList &images, const QString &image);
    // Asks to confirm, then calls; nothing without a number.
    Q_INVOKABLE void call(const QString &name, const QString &number);
    // Puts `text` on the clipboard; nothing to copy, nothing done.
    Q_INVOKABLE void copyText(const QString &text);
    // A header's whole content in a dialog with one button.
    Q_INVOKABLE void showContent(const QString &title, const QString &content);

Q_SIGNALS:
    void detailChanged();
    void goodsChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    // Sends one of the three requests that change the order after its dialog.
    void confirmThen(const QString &question, const QString &path);
    void sendChange(const QString &path);
    // The order and, composed once from it, its card.
    void setTaskModel(TaskModel task);

    TaskModel m_taskModel;
    OrderCardContent m_card;
    OrderDetail m_detail;
    bool m_showRepair = false;
    bool m_abnormal = false;
    bool m_cancelThird = false;
    bool m_goodsCollapsed = true;
    BusyGuard m_changing;

    STATION_SERVICE(UrlUtil, urlUtil, setUrlUtil)
};
