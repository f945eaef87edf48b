/*
 * Edits a vehicle's password. Both fields filter typed text through acceptable. savePwd checks
 * that the two fields match and are long enough, then posts once and closes the page on success.
 * The vehicle comes from the page arguments at init.
 */
#include "vehicle_password_edit_controller.h"

#include "app/data/models/record_argument.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

void VehiclePasswordEditController::onInit(const QVariantMap &arguments)
{
    m_vehicle = recordArgument<VehicleModel>(arguments.value(u"vehicle"_s)).value_or(VehicleModel{});
    Q_EMIT vehicleChanged();
}

bool VehiclePasswordEditController::acceptable(const QString &text)
{
    // Length is checked first, so seven digits are refused without looking at the characters.
    if (text.size() > maxLength)
        return false;
    for (const QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && c != u'.')
            return false;
    }
    return true;
}

void VehiclePasswordEditController::setNewPwd(const QString &text)
{
    // Rejected or unchanged text leaves the stored value and emits no signal.
    if (m_newPwd == text || !acceptable(text))
        return;
    m_newPwd = text;
    Q_EMIT fieldsChanged();
}

void VehiclePasswordEditController::setConfirmPwd(const QString &text)
{
    if (m_confirmPwd == text || !acceptable(text))
        return;
    m_confirmPwd = text;
    Q_EMIT fieldsChanged();
}

void VehiclePasswordEditController::savePwd()
{
    if (m_newPwd != m_confirmPwd) {
        toast(u"密码验证不一致,请重新输入"_s);
        return;
    }
    // This runs after the match check, so two equal entries of up to three characters, empty ones
    // included, get the length toast.
    if (m_newPwd.size() < minLength) {
        toast(u"密码为4-6位数字"_s);
        return;
    }
    // take fails while a save is in flight, so repeated taps send only one request.
    if (!m_saving.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(savePath),
                         {{u"vehicleId"_s, idVariant(m_vehicle.id)}, {u"pwd"_s, m_newPwd.trimmed()}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             // Released before the success check, so a failed save can be tried
                             // again.
                             m_saving.release();
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             toast(u"修改成功, 请稍等一分钟生效"_s);
                             close();
                         },
                         {.useLoading = true});
}
