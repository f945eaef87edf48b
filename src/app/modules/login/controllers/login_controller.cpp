/*
 * Runs the phone and code login. The setters keep the phone-valid and can-login flags in step with
 * the text. getVerifyCode asks the server for a code and remembers its bizId together with the
 * number it was sent to. doLoginWithVerifyCode posts the login, and loginAnswered routes the
 * answer to a session, the review page or a toast. A BusyGuard keeps one login in flight, and
 * m_ledAway blocks further sends once the page has led away. When the user service reports dev
 * mode, configEnv lets a shake open the environment page while a login page is on top.
 */
#include "login_controller.h"

#include "app/data/models/user_model.h"
#include "app/modules/login/controllers/phone_formatter.h"
#include "app/navigation/navigator.h"
#include "app/services/session.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"
#include "app/utils/num_util.h"
#include "app/utils/reg_util.h"
#include "app/widgets/count_down_widget.h"
#include "build_config.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "platform/launcher/launcher.h"

#include <QJsonObject>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLogin, "station.login")

namespace {
// A code needs exactly 4 characters; a shorter or longer code keeps login off.
constexpr int codeLength = 4;
} // namespace

LoginController::LoginController(QObject *parent) : PageController(parent) {}

LoginController::~LoginController()
{
    // The login page has left the stack: shakes no longer open anything.
    if (m_listening)
        m_listening->stop();
}

void LoginController::onInit(const QVariantMap &)
{
    // The login page uses the light style; signedIn switches to dark once a user is stored.
    if (statusBar())
        statusBar()->setStyle(StatusBar::Style::Light);
}

QUrl LoginController::privacyUrl()
{
    // Built on each call from the build-time host and the page path, always over https.
    return QUrl(u"https://"_s + QString::fromUtf8(BuildConfig::privacyHost) +
                QString::fromLatin1(privacyPath));
}

QUrl LoginController::agreementUrl()
{
    return QUrl(u"https://"_s + QString::fromUtf8(BuildConfig::privacyHost) +
                QString::fromLatin1(agreementPath));
}

PhoneFormatter::Edit LoginController::formatPhone(const QString &text, int caret)
{
    return PhoneFormatter::format(text, caret);
}

void LoginController::setPhoneNum(const QString &text)
{
    if (m_phoneNum != text) {
        m_phoneNum = text;
        Q_EMIT phoneNumChanged();
    }
    // Both flags are recomputed on every call, even when the text is unchanged. A phone counts as
    // valid only at the full formatted length and when RegUtil accepts it.
    const bool phone = RegUtil::isPhone(m_phoneNum);
    setPhoneValid(m_phoneNum.size() == PhoneFormatter::maxLength && phone);
    setCanLogin(m_isPhoneValid && phone && m_verifyCode.size() == codeLength);
}

void LoginController::setVerifyCode(const QString &code)
{
    if (m_verifyCode != code) {
        m_verifyCode = code;
        Q_EMIT verifyCodeChanged();
    }
    setCanLogin(RegUtil::isPhone(m_phoneNum) && m_verifyCode.size() == codeLength);
}

void LoginController::setPhoneValid(bool valid)
{
    if (m_isPhoneValid == valid)
        return;
    m_isPhoneValid = valid;
    Q_EMIT isPhoneValidChanged();
}

void LoginController::setCanLogin(bool can)
{
    if (m_canLogin == can)
        return;
    m_canLogin = can;
    Q_EMIT canLoginChanged();
}

QString LoginController::bizId() const
{
    // Compares the normalised current number with the number the code was sent to. If the user
    // changed the phone since, the login goes out with an empty bizId.
    return NumDisplayUtil::getPhoneNum(m_phoneNum) == m_bizMobile ? m_bizId : QString();
}

void LoginController::getVerifyCode(CodeCallback done)
{
    // Normalising here stores the number in the same form that bizId() compares against.
    const QString mobile = NumDisplayUtil::getPhoneNum(m_phoneNum);
    HttpUtil(api()).post(QString::fromLatin1(verifyCodePath), {{u"mobile"_s, mobile}}, this,
                         [this, mobile, done = std::move(done)](const HttpUtil::Answer &answer) {
                             if (HttpUtil::succeeded(answer)) {
                                 // Only a success stores the pair; a failure keeps the previous
                                 // bizId and number.
                                 m_bizId = answer->value(u"bizId"_s).toString();
                                 m_bizMobile = mobile;
                                 if (done)
                                     done(true, m_bizId);
                                 return;
                             }
                             if (done)
                                 done(false, {});
                         },
                         {.useLoading = true});
}

void LoginController::requestCode(CodeCountdownStarter *starter)
{
    // The QPointer becomes null if the button is destroyed before the answer arrives, and the
    // callback then does nothing.
    QPointer<CodeCountdownStarter> button(starter);
    getVerifyCode([button](bool ok, const QString &) {
        if (!button)
            return;
        // A failed request sent no code: counting down would only lock the user out.
        if (ok)
            button->start();
        else
            button->cancel();
    });
}

void LoginController::doLoginWithVerifyCode()
{
    // A tap while the login runs, or after it led away from this page (a
    // session, or the review page with the fields emptied), sends nothing.
    if (m_ledAway || !m_loggingIn.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(loginPath),
                         {{u"mobile"_s, NumDisplayUtil::getPhoneNum(m_phoneNum)},
                          {u"bizId"_s, bizId()},
                          {u"code"_s, m_verifyCode}},
                         this, [this](const HttpUtil::Answer &answer) { loginAnswered(answer); },
                         {.useLoading = true});
}

void LoginController::loginAnswered(const std::optional<HttpAnswer> &answer)
{
    // The guard is released before anything else, so every answer, failed or not, allows another
    // try unless the page has led away.
    m_loggingIn.release();
    if (!answer)
        return;
    // Success starts the session, in-review leads to the review page, and any other status only
    // shows the server's message.
    const int status = answer->status();
    if (status == ResultCode::success) {
        signedIn(answer->json(u"userInfo"_s).toObject());
        return;
    }
    if (status == ResultCode::inReview) {
        // Taps are blocked and the fields emptied before the whole stack is replaced with the
        // review page; the server's message is still shown.
        m_ledAway = true;
        setPhoneNum({});
        setVerifyCode({});
        if (navigator())
            navigator()->offAll(Page::InreviewPage);
        toast(answer->value(u"msg"_s).toString());
        return;
    }
    toast(answer->value(u"msg"_s).toString());
}

void LoginController::signedIn(const QJsonObject &json)
{
    QString error;
    const std::optional<UserModel> user = UserModel::fromJson(json, &error);
    // Without a user and a token there is no session to keep.
    if (!user || !user->token || !user->id || !userService()) {
        qCWarning(lcLogin) << "login answer without a usable user" << error;
        toast(u"服务器错误"_s);
        return;
    }

    // Set before the session starts, so no later tap can send a second login.
    m_ledAway = true;
    userService()->setCurrentUser(*user);
    if (statusBar())
        statusBar()->setStyle(StatusBar::Style::Dark);
    const QJsonValue reviewFlag = json.value(u"isInReview"_s);
    // Only a JSON true means review; a missing or non-bool value means not in review.
    const bool inReview = reviewFlag.isBool() && reviewFlag.toBool();
    // Stored, so that a cold start or a shop switch leads back to the review page.
    userService()->setInReview(inReview);
    // Without Session the user is stored, but no page follows.
    if (!session())
        return;
    // The session runs (channel and flag); its first page waits for the review.
    if (inReview)
        session()->awaitReview(*user, Session::Review::Answered);
    else
        session()->begin(*user);
}

void LoginController::launchUrl(const QUrl &url)
{
    // Each step must succeed; if any step fails, the URL is logged and reported to the crash
    // reporter.
    if (launcher() && launcher()->canLaunch(url) && launcher()->launch(url))
        return;
    const QString error = u"Could not launch "_s + url.toString();
    qCWarning(lcLogin).noquote() << error;
    if (crashReporter())
        crashReporter()->captureMessage(error);
}

void LoginController::configEnv()
{
    // Runs once. It returns if already listening, or if the user service, dev mode or the detector
    // is missing.
    if (m_listening || !userService() || !userService()->isDev() || !shakeDetector())
        return;
    // Kept so that the destructor and followTopPage can stop the same detector.
    m_listening = shakeDetector();
    connect(m_listening, &ShakeDetector::shaken, this, [this] {
        if (navigator())
            navigator()->to(Page::DevEnvConfig);
    });
    // Every stack change re-checks the top page, and the call below sets the state for the current
    // top page right away.
    if (navigator())
        connect(navigator(), &Navigator::stackChanged, this, &LoginController::followTopPage);
    followTopPage();
}

void LoginController::followTopPage()
{
    if (!m_listening)
        return;
    // Listening only while a login page is on top keeps shakes over the
    // environment page from stacking more environment pages.
    if (navigator() && navigator()->topPage() == navigator()->viewOf(Page::Login))
        m_listening->start();
    else
        m_listening->stop();
}
