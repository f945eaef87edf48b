#pragma once

#include "app/widgets/worker_card.h"

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

// The rows of a staff or vehicle list. Each row is a shared record: a detail
// page receives the same record (as the "record" handle) and may change it in
// place; refresh() then redraws the rows without a reload.
class StatusListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the list controllers")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { RecordRole = Qt::UserRole + 1, HandleRole };

    // Turns a row's handle into the value its delegate reads as `record`: a
    // value type composed from the record (WorkerCard for people).
    using View = std::function<QVariant(const QVariant &handle)>;

    explicit StatusListModel(View view, QObject *parent = nullptr);

    void replace(QList<QVariant> handles);
    [[nodiscard]] QVariant handle(int row) const { return m_rows.value(row); }
    [[nodiscard]] const QList<QVariant> &handles() const { return m_rows; }
    // Redraws every row from its record.
    Q_INVOKABLE void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    View m_view;
    QList<QVariant> m_rows;
};

// The one app-wide request to redraw: a page that changed a shared record in
// place calls redrawAll(), and every list redraws its rows from their records.
class RecordRedraw : public QObject
{
    Q_OBJECT

public:
    static RecordRedraw *instance();
    static void redrawAll() { Q_EMIT instance()->redraw(); }

Q_SIGNALS:
    void redraw();
};

// A record shared between a list and the pages it opens.
template<class R> using SharedRecord = std::shared_ptr<R>;

template<class R> [[nodiscard]] SharedRecord<R> sharedRecord(const QVariant &handle)
{
    return handle.value<SharedRecord<R>>();
}

// A row of shared people (or vehicles) as its delegate reads it.
template<class R> [[nodiscard]] QVariant workerView(const QVariant &handle)
{
    const SharedRecord<R> record = sharedRecord<R>(handle);
    return QVariant::fromValue(record ? WorkerCard::of(*record) : WorkerCard());
}
