#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppContext;

// Base of every page's controller. The view creates one, hands it to the
// container (which may keep an older one instead) and starts it with the
// page's arguments; onInit runs once per controller, whoever starts it.
class PageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page controller is made by its page")
    Q_PROPERTY(AppContext *context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY entryIdChanged)

public:
    explicit PageController(QObject *parent = nullptr);

    [[nodiscard]] AppContext *context() const { return m_context; }
    void setContext(AppContext *context);

    // The navigator entry of the page that owns this controller.
    [[nodiscard]] int entryId() const { return m_entryId; }
    void setEntryId(int id);

    Q_INVOKABLE void start(const QVariantMap &arguments = {});
    [[nodiscard]] bool isStarted() const { return m_started; }

Q_SIGNALS:
    void contextChanged();
    void entryIdChanged();

protected:
    // The page's context, or the app's when the view has not handed one in.
    [[nodiscard]] AppContext *app() const;

    virtual void onInit(const QVariantMap &arguments) { Q_UNUSED(arguments) }

private:
    void forgetWhenPageCloses();

    AppContext *m_context = nullptr;
    int m_entryId = 0;
    bool m_started = false;
};
