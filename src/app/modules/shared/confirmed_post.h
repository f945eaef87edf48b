#pragma once

#include "app/data/models/abnormal_type.h"
#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/page_controller.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

struct TaskModel;

// The one way the dispatch and transfer pages change an order or a task: the
// confirm dialog, then a form POST with the loading overlay, then, on success,
// the reason sheet beneath the dialog (when there is one) and the page close
// with true, each by its own entry and only while it is still open. While the
// request runs nothing new opens: the overlay does not stop taps, and a second
// confirmation would send the change twice.
class ConfirmedPost : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString path;
        QVariantMap fields;
    };
    using RequestSource = std::function<Request()>;
    // A reason chosen on the sheet and the remark ("" when none); the sheet stays open.
    using ReasonCallback = std::function<void(const AbnormalType &reason, const QString &remark)>;

    explicit ConfirmedPost(PageController *page);

    [[nodiscard]] bool isBusy() const { return m_busy.isBusy(); }

    // The reason sheet for giving `order` to `targetName`.
    void chooseReason(const TaskModel &order, const QString &targetName, ReasonCallback onReason);
    // The confirm dialog; its confirmation sends what `request` gives at that
    // moment. After a chooseReason the open reason sheet closes with the page.
    void confirm(const QString &title, DialogUtil::Options dialog, RequestSource request);

private:
    void send(const Request &request, int sheet);

    PageController *m_page;
    int m_reasonSheet = 0;
    BusyGuard m_busy;
};
