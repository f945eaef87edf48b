#pragma once

#include "app/modules/shared/page_controller.h"
#include "platform/scanner/barcode_scanner.h"
#include "platform/scanner/scanned_code.h"

#include <functional>
#include <optional>

class UserService;

// The scan page: pickup (mode 0) or packaging (mode 1) of the order whose
// receipt barcode the camera reads. One code is handled at a time: from its
// acceptance until its answer, or the user's choice in the success dialog,
// every detection is dropped. The same code is taken again only once more
// than `repeatWindowMs` have passed since it was accepted.
class CodeScanController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool isPackagedEnable READ isPackagedEnable NOTIFY isPackagedEnableChanged)
    // The back camera; its detections come to onDetect.
    Q_PROPERTY(BarcodeScanner *scanner READ scanner CONSTANT)

public:
    static constexpr auto shopInfoPath = "/shop/get_info";
    static constexpr auto takeOrderPath = "/shop/manager/take_order";
    static constexpr auto packageOrderPath = "/task/package_order";
    static constexpr qint64 repeatWindowMs = 2000;

    // Epoch milliseconds.
    using Clock = std::function<qint64()>;

    explicit CodeScanController(QObject *parent = nullptr);

    [[nodiscard]] int mode() const { return m_mode; }
    void setMode(int mode);
    [[nodiscard]] bool isPackagedEnable() const { return m_isPackagedEnable; }
    // Takes the next scan: none is being sent, and no dialog of one is open.
    [[nodiscard]] bool isReady() const { return !m_scanning.isBusy(); }
    [[nodiscard]] BarcodeScanner *scanner() const { return m_scanner; }

    // The time source of the repeat window (the device clock by default).
    void setClock(Clock clock);

    // The request an accepted code becomes in `mode`: the code's text is
    // the "serial" field exactly as the code holds it.
    struct OrderRequest
    {
        QString path;
        QVariantMap fields;
    };
    [[nodiscard]] static OrderRequest orderRequest(const ScannedCode &code, int mode);

    // Every code the camera reports, repeats included.
    Q_INVOKABLE void onDetect(const ScannedCode &code);
    Q_INVOKABLE void toggleLight();
    // The sheet leading to the code page in the same mode.
    Q_INVOKABLE void moreAction();

Q_SIGNALS:
    void modeChanged();
    void isPackagedEnableChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void fetchShopConfig();
    void commitOrder(const ScannedCode &code);
    void showPickupDialog();
    void showPackagingDialog(const QString &title);

    BarcodeScanner *m_scanner = nullptr;
    Clock m_clock;
    int m_mode = 0;
    bool m_isPackagedEnable = false;
    BusyGuard m_scanning;
    std::optional<ScannedCode> m_lastBarcode;
    qint64 m_lastScanTime = 0;

    STATION_SERVICE(UserService, userService, setUserService)
};
