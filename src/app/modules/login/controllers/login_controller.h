#pragma once

#include "app/modules/login/controllers/phone_formatter.h"
#include "app/modules/shared/page_controller.h"
#include "app/utils/http_answer.h"
#include "app/widgets/count_down_widget.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class CrashReporter;
class Launcher;
class Session;
class ShakeDetector;
class StatusBar;
class UserService;

// Signs a user in with a mobile number and a verification code. A successful
// login stores the session, starts the live channel and replaces the stack
// with the user's first page.
class LoginController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // Keeps the signed-in user.
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    // Opens the user's first page.
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY servicesChanged)
    Q_PROPERTY(StatusBar *statusBar READ statusBar WRITE setStatusBar NOTIFY servicesChanged)
    // Opens the privacy and agreement pages.
    Q_PROPERTY(Launcher *launcher READ launcher WRITE setLauncher NOTIFY servicesChanged)
    Q_PROPERTY(CrashReporter *crashReporter READ crashReporter WRITE setCrashReporter NOTIFY servicesChanged)
    // Development builds open the environment page on a shake.
    Q_PROPERTY(ShakeDetector *shakeDetector READ shakeDetector WRITE setShakeDetector NOTIFY servicesChanged)
    Q_PROPERTY(QString phoneNum READ phoneNum WRITE setPhoneNum NOTIFY phoneNumChanged)
    Q_PROPERTY(QString verifyCode READ verifyCode WRITE setVerifyCode NOTIFY verifyCodeChanged)
    Q_PROPERTY(bool isPhoneValid READ isPhoneValid NOTIFY isPhoneValidChanged)
    Q_PROPERTY(bool canLogin READ canLogin NOTIFY canLoginChanged)
    Q_PROPERTY(bool loggingIn READ isLoggingIn NOTIFY loggingInChanged)
    Q_PROPERTY(QUrl privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QUrl agreementUrl READ agreementUrl CONSTANT)

public:
    static constexpr auto verifyCodePath = "/login/get_verify_code_with_phone";
    static constexpr auto loginPath = "/login/login_with_verify_code";
    static constexpr auto privacyPath = "/static/app/web/privacy.html";
    static constexpr auto agreementPath = "/static/app/web/greement.html";

    using CodeCallback = std::function<void(bool ok, const QString &bizId)>;

    explicit LoginController(QObject *parent = nullptr);
    ~LoginController() override;

    [[nodiscard]] QString phoneNum() const { return m_phoneNum; }
    // The phone field as shown (blanks included); updates both flags.
    void setPhoneNum(const QString &text);
    [[nodiscard]] QString verifyCode() const { return m_verifyCode; }
    void setVerifyCode(const QString &code);
    [[nodiscard]] bool isPhoneValid() const { return m_isPhoneValid; }
    [[nodiscard]] bool canLogin() const { return m_canLogin; }
    // The identifier the last code request returned, while the field holds
    // the number it was sent to; empty for another number.
    [[nodiscard]] QString bizId() const;
    [[nodiscard]] bool isLoggingIn() const { return m_loggingIn.isBusy(); }

    [[nodiscard]] static QUrl privacyUrl();
    [[nodiscard]] static QUrl agreementUrl();

    // The grouped phone text for an edit of the field.
    Q_INVOKABLE static PhoneFormatter::Edit formatPhone(const QString &text, int caret);

    // Asks the server to send a code to the number; `done` runs once, when
    // the request has ended, with the identifier the login must send back.
    void getVerifyCode(CodeCallback done);
    // The code button's tap: the countdown starts only once a code was sent;
    // after a failure the button is ready again at once.
    Q_INVOKABLE void requestCode(CodeCountdownStarter *starter);
    // The login; a tap while one is in flight, or a double tap's second after a refusal, is ignored.
    Q_INVOKABLE void doLoginWithVerifyCode();
    // Opens a web page through the platform; one that cannot be opened is
    // reported to the crash reporter.
    Q_INVOKABLE void launchUrl(const QUrl &url);
    // Development builds open the environment page on a shake while a login
    // page is on top. Its ready step; once is enough, later calls do nothing.
    void configEnv();

Q_SIGNALS:
    void phoneNumChanged();
    void verifyCodeChanged();
    void isPhoneValidChanged();
    void canLoginChanged();
    void loggingInChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    void onReady() override { configEnv(); }

private:
    void setPhoneValid(bool valid);
    void setCanLogin(bool can);
    void loginAnswered(const std::optional<HttpAnswer> &answer);
    // The answer's user record, as parsed.
    void signedIn(const QJsonObject &json);
    void followTopPage();

    QString m_phoneNum;
    QString m_verifyCode;
    bool m_isPhoneValid = false;
    bool m_canLogin = false;
    QString m_bizId;
    // The number (without blanks) the code of m_bizId went to.
    QString m_bizMobile;
    BusyGuard m_loggingIn{[this] { Q_EMIT loggingInChanged(); }, BusyGuard::AndDoubleTaps};
    // The login led away from this page: later taps send nothing.
    bool m_ledAway = false;
    QPointer<ShakeDetector> m_listening;

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(Session, session, setSession)
    STATION_SERVICE(StatusBar, statusBar, setStatusBar)
    STATION_SERVICE(Launcher, launcher, setLauncher)
    STATION_SERVICE(CrashReporter, crashReporter, setCrashReporter)
    STATION_SERVICE(ShakeDetector, shakeDetector, setShakeDetector)
};
