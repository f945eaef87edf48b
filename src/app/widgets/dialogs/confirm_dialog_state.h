#pragma once

#include "dialog_handle.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// The confirm dialog: a title, an optional message (text or a view of its own)
// and one or two buttons. Each button acts at most once; confirming closes the
// dialog's own entry before the action runs, so whatever the action later
// closes lies beneath the dialog.
class ConfirmDialogState : public DialogHandle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    Q_PROPERTY(bool hasContent READ hasContent CONSTANT)
    Q_PROPERTY(QUrl contentWidgetUrl READ contentWidgetUrl CONSTANT)
    Q_PROPERTY(QVariantMap contentWidgetProperties READ contentWidgetProperties CONSTANT)
    Q_PROPERTY(QString confirmBtnTitle READ confirmBtnTitle CONSTANT)
    Q_PROPERTY(QString cancelBtnTitle READ cancelBtnTitle CONSTANT)
    Q_PROPERTY(bool showCancel READ showCancel CONSTANT)

public:
    // A view shown as the message: a QML type of the module and its properties.
    // QObject values without a parent are adopted by the dialog and die with it.
    struct ContentWidget
    {
        QString view{};
        QVariantMap properties{};
    };

    struct Options
    {
        // Every member has an initialiser, so callers name only what they set.
        std::optional<QString> content{};
        std::optional<ContentWidget> contentWidget{};
        std::function<void()> onConfirm{};
        std::function<void()> onCancel{};
        QString confirmBtnTitle = QStringLiteral("确认");
        QString cancelBtnTitle = QStringLiteral("取消");
        bool showCancel = true;
    };

    explicit ConfirmDialogState(const QString &title, Options options, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    // The text message; empty when a content widget replaces it.
    [[nodiscard]] QString content() const;
    [[nodiscard]] bool hasContent() const { return m_options.content || m_options.contentWidget; }
    [[nodiscard]] QUrl contentWidgetUrl() const { return m_contentWidgetUrl; }
    [[nodiscard]] QVariantMap contentWidgetProperties() const;
    [[nodiscard]] QString confirmBtnTitle() const { return m_options.confirmBtnTitle; }
    [[nodiscard]] QString cancelBtnTitle() const { return m_options.cancelBtnTitle; }
    [[nodiscard]] bool showCancel() const { return m_options.showCancel; }

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

private:
    QString m_title;
    Options m_options;
    QUrl m_contentWidgetUrl;
    bool m_confirmed = false;
    bool m_cancelled = false;
};
