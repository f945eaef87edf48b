/*
 * Drives the barcode scan page. On init it loads the shop's isPackagedEnable flag. Each detection
 * from BarcodeScanner passes a repeat filter, then must take the m_scanning guard. An accepted
 * code is posted as a pickup or packaging request. The guard is released on failure, on a QR code,
 * or when the user answers the success dialog. The clock behind the repeat window can be replaced
 * through setClock.
 */
#include "app/modules/code_scan/controllers/code_scan_controller.h"

#include "app/modules/shared/dialog_util.h"
#include "app/navigation/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"
#include "platform/scanner/barcode_scanner.h"

#include <QDateTime>
#include <QPointer>

using namespace Qt::StringLiterals;

CodeScanController::CodeScanController(QObject *parent)
    : PageController(parent), m_scanner(new BarcodeScanner(this)),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // This start time matters only once a code has been accepted, because the repeat check needs
    // m_lastBarcode.
    m_lastScanTime = m_clock();
    connect(m_scanner, &BarcodeScanner::detected, this, &CodeScanController::onDetect);
}

void CodeScanController::setMode(int mode)
{
    // Setting the same mode emits nothing.
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void CodeScanController::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void CodeScanController::onInit(const QVariantMap &)
{
    fetchShopConfig();
}

void CodeScanController::fetchShopConfig()
{
    QVariantMap query;
    // The shop id is added only when there is a user service and a current user with a shop id.
    // Otherwise the query is empty.
    if (userService()) {
        if (const auto user = userService()->currentUser(); user && user->shopId)
            query.insert(u"innerShopId"_s, *user->shopId);
    }
    HttpUtil(api()).get(
        QString::fromLatin1(shopInfoPath), query, this,
        [this](const HttpUtil::Answer &answer) {
            if (!HttpUtil::succeeded(answer))
                return;
            const bool enabled = answer->value(u"isPackagedEnable"_s).toBool();
            // The signal fires only when the flag actually changes. A failed request keeps the old
            // value.
            if (enabled == m_isPackagedEnable)
                return;
            m_isPackagedEnable = enabled;
            Q_EMIT isPackagedEnableChanged();
        },
        true);
}

void CodeScanController::onDetect(const ScannedCode &code)
{
    const qint64 now = m_clock();
    // With code "A" accepted at 1000 ms, "A" at 2900 ms is dropped (1900 ≤ 2000), but at 3001 ms
    // it passes. A different code always passes this check.
    if (m_lastBarcode && m_lastBarcode->rawText() == code.rawText() && now - m_lastScanTime <= repeatWindowMs)
        return;
    // While a code is in flight or its dialog is open, detections are dropped without touching the
    // last code or time.
    if (!m_scanning.take())
        return;
    // Time and code are recorded only for accepted scans, so the repeat window is measured from
    // acceptance.
    m_lastScanTime = now;
    m_lastBarcode = code;
    // A QR code releases the guard at once so the next scan can be taken, but the same QR code is
    // still muted for the repeat window.
    if (code.isQrCode()) {
        toast(u"请扫描条形码"_s);
        m_scanning.release();
        return;
    }
    commitOrder(code);
}

CodeScanController::OrderRequest CodeScanController::orderRequest(const ScannedCode &code, int mode)
{
    // Mode 0 is pickup; any other mode is packaging.
    const bool pickup = mode == 0;
    OrderRequest request{QString::fromLatin1(pickup ? takeOrderPath : packageOrderPath),
                         {{u"serial"_s, code.rawText()}}};
    // Only pickup adds isScan. Mode 0 with code "123" posts to takeOrderPath with serial "123" and
    // isScan true.
    if (pickup)
        request.fields.insert(u"isScan"_s, true);
    return request;
}

void CodeScanController::commitOrder(const ScannedCode &code)
{
    // Captured when the request is sent, so changing the mode before the answer does not change
    // which dialog opens.
    const bool pickup = m_mode == 0;
    const OrderRequest request = orderRequest(code, m_mode);
    HttpUtil(api()).post(request.path, request.fields, this,
                         [this, pickup](const HttpUtil::Answer &answer) {
                             // On failure or without a navigator the guard is released at once. On
                             // success it stays held until the user answers the dialog.
                             if (!HttpUtil::succeeded(answer) || !navigator()) {
                                 m_scanning.release();
                                 return;
                             }
                             if (pickup)
                                 showPickupDialog();
                             else
                                 showPackagingDialog(answer->value(u"title"_s).toString());
                         },
                         {.useLoading = true});
}

void CodeScanController::showPickupDialog()
{
    // "继续扫码" closes the dialog itself, by the id it gets once it is open.
    auto dialogId = std::make_shared<int>(0);
    // QPointers let the dialog callbacks tell whether the page or the navigator is gone before
    // they touch either.
    const QPointer<CodeScanController> self(this);
    const QPointer<Navigator> stack(navigator());
    *dialogId = DialogUtil::showDialog(navigator(), u"提示"_s,
                                       {.content = u"取货成功"_s,
                                        .onConfirm =
                                            [self, stack] {
                                                // "返回" frees the guard and clears the stack back to
                                                // the main tab.
                                                if (self)
                                                    self->m_scanning.release();
                                                if (stack)
                                                    stack->offAll(Page::MainTab);
                                            },
                                        .onCancel =
                                            [self, stack, dialogId] {
                                                // The id is shared through a pointer because the
                                                // lambda is built before showDialog returns the id.
                                                if (self)
                                                    self->m_scanning.release();
                                                if (stack)
                                                    stack->remove(*dialogId);
                                            },
                                        .confirmBtnTitle = u"返回"_s,
                                        .cancelBtnTitle = u"继续扫码"_s});
}

void CodeScanController::showPackagingDialog(const QString &title)
{
    const QPointer<CodeScanController> self(this);
    // The answer's title is the dialog text. There is no cancel button, so only confirming frees
    // the guard for the next scan.
    DialogUtil::showDialog(navigator(), u"扫码成功"_s,
                           {.content = title,
                            .onConfirm =
                                [self] {
                                    if (self)
                                        self->m_scanning.release();
                                },
                            .confirmBtnTitle = u"确认并继续"_s,
                            .showCancel = false});
}

void CodeScanController::toggleLight()
{
    m_scanner->toggleTorch();
}

void CodeScanController::moreAction()
{
    const QPointer<CodeScanController> self(this);
    // The sheet has a single option, so any index opens the manual entry page with the current
    // mode.
    DialogUtil::showCommonSheet(navigator(), {u"识别不到,手动输入"_s}, [self](int) {
        if (self && self->navigator())
            self->navigator()->to(Page::CodeTake, {{u"modeIndex"_s, self->m_mode}});
    });
}
