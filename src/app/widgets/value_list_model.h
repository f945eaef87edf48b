#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A list of values (a card's chips) as a model whose rows a Repeater keeps:
// a new list inserts or removes only the rows by which it is longer or
// shorter and reports the rows that changed, so that a reused card taking
// another row rebinds its chips in place. A list given to a Repeater as its
// model directly builds every chip anew each time it changes.
//
//     ValueListModel { id: chipRows; values: root.card.headerChips }
//     Repeater { model: chipRows; delegate: Chip { required property orderHeaderChip value } }
class ValueListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Any sequence QVariant can iterate (a list of gadgets, a JS array).
    Q_PROPERTY(QVariant values READ values WRITE setValues NOTIFY valuesChanged)

public:
    enum Role { ValueRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QVariant values() const { return m_source; }
    void setValues(const QVariant &values);

Q_SIGNALS:
    void valuesChanged();

private:
    QVariant m_source;
    QVariantList m_rows;
};
