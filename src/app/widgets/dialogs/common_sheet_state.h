#pragma once

#include "dialog_handle.h"

#include <QStringList>

#include <functional>

// The action sheet: one row per text and a separate "取消" row. A tap on a row
// closes the sheet and then reports the row's index.
class CommonSheetState : public DialogHandle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    CommonSheetState(const QStringList &texts, std::function<void(int)> onTap, QObject *parent = nullptr);

    [[nodiscard]] QStringList texts() const { return m_texts; }

    Q_INVOKABLE void choose(int index);

private:
    QStringList m_texts;
    std::function<void(int)> m_onTap;
};
