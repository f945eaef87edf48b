#pragma once

#include "app/data/models/vehicle_model.h"
#include "app/modules/shared/page_controller.h"

// Sets the password of a vehicle's cabinet door. The current one is shown
// masked until revealed; it is never logged.
class VehiclePasswordEditController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString newPwd READ newPwd WRITE setNewPwd NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmPwd READ confirmPwd WRITE setConfirmPwd NOTIFY fieldsChanged)
    // The current password; empty when there is none.
    Q_PROPERTY(QString currentPwd READ currentPwd NOTIFY vehicleChanged)
    // Shown in place of the current password when there is none.
    Q_PROPERTY(QString noPwdHint READ noPwdHint CONSTANT)

public:
    static constexpr auto savePath = "/veh_manager/save_vehicle_pwd";

    using PageController::PageController;

    static constexpr int maxLength = 6;
    static constexpr int minLength = 4;

    [[nodiscard]] QString newPwd() const { return m_newPwd; }
    [[nodiscard]] QString confirmPwd() const { return m_confirmPwd; }
    void setNewPwd(const QString &text);
    void setConfirmPwd(const QString &text);
    [[nodiscard]] QString currentPwd() const { return m_vehicle.pwd.value_or(QString()); }
    [[nodiscard]] static QString noPwdHint() { return QString::fromUtf16(noCabinetValueHint); }

    // What a field keeps of typed text: at most six characters, each a digit or ".".
    [[nodiscard]] Q_INVOKABLE static bool acceptable(const QString &text);

    Q_INVOKABLE void savePwd();

Q_SIGNALS:
    void fieldsChanged();
    void vehicleChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    QString m_newPwd;
    QString m_confirmPwd;
    VehicleModel m_vehicle;
    BusyGuard m_saving;
};
